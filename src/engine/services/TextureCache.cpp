#include "engine/services/TextureCache.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/backend/Backend.h"

#include <sstream>

namespace engine {
namespace {
// Written by the atlas packer next to the atlases it makes.
constexpr const char* kAtlasIndex = "atlas/index.txt";
} // namespace

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path, const Rect& rect)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    ImageRegion region = TextureCache::getInstance().region(path);
    frame->texture = region.texture;
    frame->origin = region.origin;
    frame->opaque = region.opaque;
    frame->rect = rect;
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    ImageRegion region = TextureCache::getInstance().region(path);
    frame->texture = region.texture;
    frame->origin = region.origin;
    frame->opaque = region.opaque;
    if (frame->texture) frame->rect = Rect(0, 0, region.size.width, region.size.height);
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

void TextureCache::loadIndex()
{
    m_indexLoaded = true;
    // Lines of: image-path atlas-path x y width height opaque(0|1)
    std::istringstream in(FileUtils::getInstance().getStringFromFile(kAtlasIndex));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        AtlasEntry entry;
        int opaque = 0;
        if (fields >> path >> entry.atlas >> entry.x >> entry.y >> entry.width >> entry.height >> opaque) {
            entry.opaque = opaque != 0;
            m_atlasIndex[path] = entry;
        }
    }
}

const TextureCache::AtlasEntry* TextureCache::atlasEntry(const std::string& path)
{
    if (!m_indexLoaded) loadIndex();
    auto it = m_atlasIndex.find(path);
    return it == m_atlasIndex.end() ? nullptr : &it->second;
}

ImageRegion TextureCache::region(const std::string& path)
{
    ImageRegion region;
    if (path.empty()) return region;
    if (const AtlasEntry* entry = atlasEntry(path)) {
        // An atlas that cannot load is reported under its own path; the image's own file
        // still shows the image.
        if (auto atlas = addImage(entry->atlas)) {
            region.texture = atlas;
            region.origin = Vec2(static_cast<float>(entry->x), static_cast<float>(entry->y));
            region.size = Size(static_cast<float>(entry->width), static_cast<float>(entry->height));
            region.opaque = entry->opaque;
            return region;
        }
    }
    region.texture = addImage(path);
    if (region.texture) {
        region.size = region.texture->getContentSize();
        region.opaque = region.texture->isOpaque();
    }
    return region;
}

void TextureCache::removeAll()
{
    m_textures.clear();
    m_reported.clear();
    m_atlasIndex.clear();
    m_indexLoaded = false;
}

} // namespace engine
