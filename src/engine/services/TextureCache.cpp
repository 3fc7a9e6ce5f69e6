#include "engine/services/TextureCache.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/backend/Backend.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path, const Rect& rect)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    frame->texture = TextureCache::getInstance().addImage(path);
    frame->rect = rect;
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    frame->texture = TextureCache::getInstance().addImage(path);
    if (frame->texture) frame->rect = Rect(0, 0, frame->texture->getContentSize().width, frame->texture->getContentSize().height);
    return frame;
}

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    std::shared_ptr<Texture> texture = full.empty() ? nullptr : backend::loadImageFile(full);
    if (!texture) {
        if (m_reported.insert(path).second) log("image: cannot load %s", path.c_str());
        return nullptr;
    }
    m_textures[path] = texture;
    return texture;
}

void TextureCache::removeAll()
{
    m_textures.clear();
    m_reported.clear();
}

} // namespace engine
