#include "engine/services/TextureCache.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/backend/Backend.h"

#include <algorithm>
#include <chrono>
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
    frame->oneColour = region.oneColour;
    frame->colour = region.colour;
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
    frame->oneColour = region.oneColour;
    frame->colour = region.colour;
    if (frame->texture) frame->rect = Rect(0, 0, region.size.width, region.size.height);
    return frame;
}

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() { stopPreload(); }

std::shared_ptr<Texture> TextureCache::addImage(const std::string& path)
{
    if (path.empty()) return nullptr;
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
    std::shared_ptr<Texture> texture = takePreloaded(path);
    if (!texture) {
        std::string full = FileUtils::getInstance().fullPathForFilename(path);
        texture = full.empty() ? nullptr : backend::loadImageFile(full);
    }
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
            // A small image of one colour (black_50.png) is drawn without its texture. The
            // packer repeats every image's edge around it, so its filtered samples in the
            // atlas are that colour too. Its own file tells, read once.
            constexpr int kMostPixelsAsked = 64 * 64;
            if (entry->width * entry->height <= kMostPixelsAsked) {
                auto known = m_oneColour.find(path);
                if (known == m_oneColour.end()) {
                    Color4B colour;
                    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
                    const bool alike = !full.empty() && backend::imageFileColour(full, colour);
                    known = m_oneColour.emplace(path, std::make_pair(alike, colour)).first;
                }
                region.oneColour = known->second.first;
                region.colour = known->second.second;
            }
            return region;
        }
    }
    region.texture = addImage(path);
    if (region.texture) {
        region.size = region.texture->getContentSize();
        region.opaque = region.texture->isOpaque();
        region.oneColour = region.texture->isOneColour();
        region.colour = region.texture->oneColour();
    }
    return region;
}

void TextureCache::preload(const std::vector<std::string>& paths)
{
    stopPreload();
    std::vector<std::unique_ptr<Pending>> pending;
    for (const auto& path : paths) {
        if (path.empty() || m_textures.count(path)) continue;
        std::string full = FileUtils::getInstance().fullPathForFilename(path);
        if (full.empty()) continue;  // reported when something asks for it
        auto item = std::make_unique<Pending>();
        item->path = path;
        item->fullPath = full;
        pending.push_back(std::move(item));
    }
    if (pending.empty()) return;
    std::vector<Pending*> order;
    for (auto& item : pending) order.push_back(item.get());
    {
        std::lock_guard<std::mutex> lock(m_preloadMutex);
        m_pending = std::move(pending);
        m_stopPreload = false;
    }
    m_worker = std::thread([this, order] {
        for (size_t i = 0; i < order.size(); ++i) {
            Pending* item = order[i];
            {
                // One image ahead of the main thread at most: decoded pixels waiting for
                // their upload are memory held twice.
                std::unique_lock<std::mutex> lock(m_preloadMutex);
                m_preloadDone.wait(lock, [&] { return m_stopPreload || i == 0 || order[i - 1]->path.empty(); });
                if (m_stopPreload) return;
                if (item->claimed) continue;  // taken before its turn
                item->decoding = true;
            }
            // The items stay alive until the worker is joined; only `image` and `decoded`
            // change hands, under the lock.
            auto image = backend::decodeImageFile(item->fullPath);
            std::lock_guard<std::mutex> lock(m_preloadMutex);
            item->image = std::move(image);
            item->decoded = true;
            m_preloadDone.notify_all();
        }
    });
}

std::vector<std::string> TextureCache::atlasPaths()
{
    if (!m_indexLoaded) loadIndex();
    std::set<std::string> atlases;
    for (const auto& [path, entry] : m_atlasIndex) atlases.insert(entry.atlas);
    return std::vector<std::string>(atlases.begin(), atlases.end());
}

std::shared_ptr<Texture> TextureCache::takePreloaded(const std::string& path)
{
    std::unique_lock<std::mutex> lock(m_preloadMutex);
    for (auto& item : m_pending) {
        if (!item || item->path != path) continue;
        // Not waited for: the worker may be held back until the images before this one are
        // taken. Not decoded yet, it is decoded here and the worker passes over it. The
        // worker decodes the next image only once this one is a texture, so no more than one
        // image's pixels wait at a time.
        Pending* taken = item.get();
        // Being decoded already, it is waited for: a second decoding would hold its pixels twice.
        m_preloadDone.wait(lock, [&] { return taken->decoded || !taken->decoding; });
        taken->claimed = true;
        const bool decoded = taken->decoded;
        auto image = std::move(taken->image);
        const std::string full = taken->fullPath;
        lock.unlock();
        std::shared_ptr<Texture> texture = decoded ? backend::textureFromDecoded(std::move(image), full) : nullptr;
        // Not decoded yet, or a file that would not decode on the worker: loaded here, so it
        // logs as usual.
        if (!texture) texture = backend::loadImageFile(full);
        lock.lock();
        taken->path.clear();  // the worker still holds the item itself
        m_preloadDone.notify_all();
        return texture;
    }
    return nullptr;
}

void TextureCache::pumpPreloads(double budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    bool finished = false;
    while (true) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(m_preloadMutex);
            auto next = std::find_if(m_pending.begin(), m_pending.end(), [](const auto& item) { return !item->path.empty(); });
            if (next == m_pending.end()) {
                finished = !m_pending.empty();
                break;
            }
            if (!(*next)->decoded) break;
            path = (*next)->path;
        }
        addImage(path);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs) break;
    }
    if (finished) stopPreload();
}

bool TextureCache::preloading() const
{
    std::lock_guard<std::mutex> lock(m_preloadMutex);
    return !m_pending.empty();
}

void TextureCache::stopPreload()
{
    {
        std::lock_guard<std::mutex> lock(m_preloadMutex);
        m_stopPreload = true;
        m_preloadDone.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
    std::lock_guard<std::mutex> lock(m_preloadMutex);
    m_pending.clear();
    m_stopPreload = false;
}

void TextureCache::removeAll()
{
    stopPreload();
    m_textures.clear();
    m_reported.clear();
    m_atlasIndex.clear();
    m_indexLoaded = false;
    m_oneColour.clear();
}

} // namespace engine
