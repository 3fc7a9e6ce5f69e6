#include "engine/services/TextureCache.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/backend/Backend.h"
#include "engine/services/Threads.h"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace engine {
namespace {

// The pixel sets the build makes, smallest first: scale and folder.
struct PixelSet {
    float scale;
    const char* name;
};
constexpr PixelSet kPixelSets[] = {{1.0f, "1x"}, {1.5f, "1.5x"}, {2.0f, "2x"}, {3.0f, "3x"}};

// A window a hair above a set's scale (a size rounded to whole pixels) takes that set.
constexpr float kScaleSlack = 1.01f;

std::string indexPath(const std::string& set) { return "scaled/" + set + "/index.txt"; }

// Atlas pages are named for their folder: the screens after the first share them.
bool isAtlasPage(const std::string& file) { return file.find("/atlas/") != std::string::npos; }

// The atlas a page belongs to: "scaled/2x/atlas/play-2.png" is a page of "play".
std::string atlasOf(const std::string& page)
{
    std::string name = page.substr(page.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    const size_t dash = name.rfind('-');
    if (dash != std::string::npos && name.find_first_not_of("0123456789", dash + 1) == std::string::npos) name.resize(dash);
    return name;
}

} // namespace

Rect SpriteFrame::textureRect() const
{
    if (!source) return rect;
    const float dx = source->densityX(), dy = source->densityY();
    return Rect(source->texels.origin.x + rect.origin.x * dx, source->texels.origin.y + rect.origin.y * dy,
                rect.size.width * dx, rect.size.height * dy);
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path, const Rect& rect)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    frame->source = TextureCache::getInstance().source(path);
    frame->rect = rect;
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const std::string& path)
{
    auto frame = std::make_shared<SpriteFrame>();
    frame->path = path;
    frame->source = TextureCache::getInstance().source(path);
    if (frame->texture()) frame->rect = Rect(0, 0, frame->source->points.width, frame->source->points.height);
    return frame;
}

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() { stopPreload(); }

std::string TextureCache::pixelSetFor(float pixelsPerPoint)
{
    for (const PixelSet& set : kPixelSets)
        if (pixelsPerPoint <= set.scale * kScaleSlack) return set.name;
    return std::end(kPixelSets)[-1].name;
}

std::string TextureCache::pixelSetThereFor(float pixelsPerPoint)
{
    auto there = [this](const char* set) {
        auto [it, fresh] = m_setThere.try_emplace(set, false);
        if (fresh) it->second = FileUtils::getInstance().isFileExist(indexPath(set));
        return it->second;
    };
    const char* largest = nullptr;
    for (const PixelSet& set : kPixelSets) {
        if (!there(set.name)) continue;
        if (pixelsPerPoint <= set.scale * kScaleSlack) return set.name;
        largest = set.name;
    }
    return largest ? largest : pixelSetFor(pixelsPerPoint);
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& file)
{
    if (file.empty()) return nullptr;
    if (auto it = m_textures.find(file); it != m_textures.end()) return it->second;
    std::shared_ptr<Texture> texture = takePreloaded(file);
    if (!texture) {
        std::string full = FileUtils::getInstance().fullPathForFilename(file);
        texture = full.empty() ? nullptr : backend::loadImageFile(full);
    }
    if (!texture) {
        if (m_reported.insert(file).second) log("image: cannot load %s", file.c_str());
        return nullptr;
    }
    m_anyLoaded = true;
    m_textures[file] = texture;
    return texture;
}

TextureCache::Index TextureCache::readIndex(const std::string& set) const
{
    // Lines of: image texture x y w h ox oy fw fh pw ph opaque(0|1)
    Index index;
    std::istringstream in(FileUtils::getInstance().getStringFromFile(indexPath(set)));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        Entry entry;
        float x, y, w, h, ox, oy, fw, fh, pw, ph;
        int opaque = 0;
        if (!(fields >> path >> entry.file >> x >> y >> w >> h >> ox >> oy >> fw >> fh >> pw >> ph >> opaque) || pw <= 0 || ph <= 0 ||
            fw <= 0 || fh <= 0)
            continue;
        // x y w h is the image's inked part, at (ox, oy) in the whole image, which is in the
        // texture around it. A part that does not lie in the whole (a hand-edited line) is
        // taken as the whole: nothing is left out of the drawing then.
        entry.texels = Rect(x - ox, y - oy, fw, fh);
        const bool partInWhole = w > 0 && h > 0 && ox >= 0 && oy >= 0 && ox + w <= fw && oy + h <= fh;
        entry.inked = partInWhole ? Rect(x, y, w, h) : entry.texels;
        entry.points = Size(pw, ph);
        entry.opaque = opaque != 0;
        index[path] = entry;
    }
    return index;
}

const TextureCache::Index& TextureCache::index()
{
    if (!m_indexLoaded) {
        m_indexLoaded = true;
        m_index = readIndex(m_set);
        if (m_index.empty() && m_reported.insert(indexPath(m_set)).second)
            log("image: no pixel set %s (%s); images are drawn from their own files", m_set.c_str(), indexPath(m_set).c_str());
    }
    return m_index;
}

TextureCache::Entry TextureCache::entryFor(const Index& in, const std::string& path)
{
    if (auto it = in.find(path); it != in.end()) return it->second;
    // Not in the set (an image the build made from something else): its own file, as it is.
    Entry own;
    own.file = path;
    if (auto texture = addImage(path)) {
        own.texels = Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
        own.inked = own.texels;
        own.points = texture->getContentSize();
        own.opaque = texture->isOpaque();
    }
    return own;
}

void TextureCache::point(ImageSource& source, const Entry& entry, std::shared_ptr<Texture> texture)
{
    source.texture = std::move(texture);
    source.texels = entry.texels;
    source.inked = entry.inked;
    source.points = entry.points;
    source.opaque = entry.opaque;
    source.file = entry.file;
}

// A small image of one colour (black_50.png) is drawn without its texture. The packer
// repeats every image's edge around it, so its filtered samples in an atlas are that colour
// too; an image in an atlas is told by its own file, read once.
void TextureCache::findOneColour(const std::string& path, ImageSource& source)
{
    source.oneColour = false;
    if (!source.texture) return;
    if (source.file == path) {
        source.oneColour = source.texture->isOneColour();
        source.colour = source.texture->oneColour();
        return;
    }
    constexpr float kMostPixelsAsked = 64 * 64;
    if (source.points.width * source.points.height > kMostPixelsAsked) return;
    auto known = m_oneColour.find(path);
    if (known == m_oneColour.end()) {
        Color4B colour;
        const std::string full = FileUtils::getInstance().fullPathForFilename(path);
        const bool alike = !full.empty() && backend::imageFileColour(full, colour);
        known = m_oneColour.emplace(path, std::make_pair(alike, colour)).first;
    }
    source.oneColour = known->second.first;
    source.colour = known->second.second;
}

std::shared_ptr<const ImageSource> TextureCache::source(const std::string& path)
{
    if (path.empty()) return std::make_shared<ImageSource>();
    auto& held = m_sources[path];
    if (held && held->texture) return held;
    if (!held) held = std::make_shared<ImageSource>();
    Entry entry = entryFor(index(), path);
    std::shared_ptr<Texture> texture = addImage(entry.file);
    if (!texture && entry.file != path) {
        // An atlas page that cannot load is reported under its own path; the image's own
        // file still shows the image, at its own size.
        Index none;
        entry = entryFor(none, path);
        texture = addImage(entry.file);
    }
    point(*held, entry, texture);
    findOneColour(path, *held);
    // Moving to another set: this one is needed there too.
    if (texture && !m_nextSet.empty()) queueFile(entryFor(m_nextIndex, path).file);
    return held;
}

void TextureCache::setPixelScale(float pixelsPerPoint)
{
    const std::string wanted = pixelSetThereFor(pixelsPerPoint);
    if (wanted == m_set) {
        m_nextSet.clear();  // back before the other set was there: nothing changes
        m_nextIndex.clear();
        return;
    }
    if (!m_anyLoaded) {
        m_set = wanted;
        m_indexLoaded = false;
        return;
    }
    if (wanted == m_nextSet) return;
    Index next = readIndex(wanted);
    if (next.empty()) {
        if (m_reported.insert(indexPath(wanted)).second) log("image: no pixel set %s; the images stay as they are", wanted.c_str());
        return;
    }
    log("image: the window takes pixel set %s (%.2f pixels a point); loading it", wanted.c_str(), pixelsPerPoint);
    m_switchBegan = std::chrono::steady_clock::now();
    m_switchFrames = 0;
    m_switchLongestMs = 0;
    m_nextSet = wanted;
    m_nextIndex = std::move(next);
    // What is on the screen now, and the atlas pages already loaded, come first.
    for (const auto& [path, source] : m_sources)
        if (source.use_count() > 1 && source->texture) queueFile(entryFor(m_nextIndex, path).file);
    std::set<std::string> loadedAtlases;
    for (const auto& [file, texture] : m_textures)
        if (isAtlasPage(file)) loadedAtlases.insert(atlasOf(file));
    for (const auto& [path, entry] : m_nextIndex)
        if (isAtlasPage(entry.file) && loadedAtlases.count(atlasOf(entry.file))) queueFile(entry.file);
}

bool TextureCache::uploaded(const std::string& file) const
{
    const auto it = m_textures.find(file);
    return it != m_textures.end() && std::find(m_uploading.begin(), m_uploading.end(), it->second) == m_uploading.end();
}

bool TextureCache::switchReady()
{
    for (const auto& [path, source] : m_sources) {
        if (source.use_count() <= 1 || !source->texture) continue;
        const std::string file = entryFor(m_nextIndex, path).file;
        if (!uploaded(file)) {
            queueFile(file);
            return false;
        }
    }
    return true;
}

void TextureCache::finishSwitch()
{
    for (auto& [path, source] : m_sources) {
        const Entry entry = entryFor(m_nextIndex, path);
        auto loaded = m_textures.find(entry.file);
        // One nothing shows loads again when it is next asked for.
        point(*source, entry, loaded == m_textures.end() ? nullptr : loaded->second);
    }
    m_set = m_nextSet;
    m_index = std::move(m_nextIndex);
    m_indexLoaded = true;
    m_nextSet.clear();
    m_nextIndex.clear();
    // The last set's textures are held by nothing now but this cache.
    std::erase_if(m_textures, [](const auto& item) { return item.second.use_count() == 1; });
}

void TextureCache::settlePixelSet()
{
    if (m_nextSet.empty()) return;
    for (const auto& [path, source] : m_sources)
        if (source.use_count() > 1 && source->texture) addImage(entryFor(m_nextIndex, path).file);
    finishSwitch();
    log("image: pixel set %s in use", m_set.c_str());
}

void TextureCache::startWorker()
{
    // Without a worker the files wait in order and pumpPreloads decodes them, a few a frame.
    if (!kWorkerThreads || m_worker.joinable()) return;
    m_stopPreload = false;
    m_worker = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_preloadMutex);
        while (true) {
            // One image ahead of the main thread at most: decoded pixels waiting for their
            // upload are memory held twice.
            Pending* next = nullptr;
            m_preloadChanged.wait(lock, [&] {
                if (m_stopPreload) return true;
                next = nullptr;
                for (auto& item : m_pending) {
                    if (item->claimed) continue;
                    if (item->decoded || item->decoding) return false;
                    next = item.get();
                    break;
                }
                return next != nullptr;
            });
            if (m_stopPreload) return;
            next->decoding = true;
            const std::string full = next->fullPath;
            lock.unlock();
            // The item stays alive while it is being decoded: only the main thread removes
            // items, and it waits for one being decoded.
            auto image = backend::decodeImageFile(full);
            lock.lock();
            next->image = std::move(image);
            next->decoded = true;
            next->decoding = false;
            m_preloadChanged.notify_all();
        }
    });
}

void TextureCache::queueFile(const std::string& file)
{
    if (file.empty() || m_textures.count(file)) return;
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) return;  // reported when something asks for it
    {
        std::lock_guard<std::mutex> lock(m_preloadMutex);
        for (const auto& item : m_pending)
            if (item->file == file) return;
        auto item = std::make_unique<Pending>();
        item->file = file;
        item->fullPath = full;
        m_pending.push_back(std::move(item));
        m_preloadChanged.notify_all();
    }
    startWorker();
}

void TextureCache::preload(const std::vector<std::string>& paths)
{
    // An image's path stands for its texture in the set in use; anything else is a file.
    for (const auto& path : paths) {
        if (auto held = m_sources.find(path); held != m_sources.end() && held->second->texture) continue;
        auto it = index().find(path);
        queueFile(it == index().end() ? path : it->second.file);
    }
}

std::vector<std::string> TextureCache::atlasPaths()
{
    std::set<std::string> atlases;
    for (const auto& [path, entry] : index())
        if (isAtlasPage(entry.file)) atlases.insert(entry.file);
    return std::vector<std::string>(atlases.begin(), atlases.end());
}

std::shared_ptr<Texture> TextureCache::takePreloaded(const std::string& file, bool uploadNow)
{
    std::unique_lock<std::mutex> lock(m_preloadMutex);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        Pending* taken = it->get();
        if (taken->file != file || taken->claimed) continue;
        // Not decoded yet, it is decoded here and the worker passes over it. Being decoded
        // already, it is waited for: a second decoding would hold its pixels twice.
        m_preloadChanged.wait(lock, [&] { return !taken->decoding; });
        taken->claimed = true;
        auto image = std::move(taken->image);
        const bool decoded = taken->decoded;
        const std::string full = taken->fullPath;
        m_pending.erase(std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& p) { return p.get() == taken; }));
        m_preloadChanged.notify_all();
        lock.unlock();
        std::shared_ptr<Texture> texture = decoded ? backend::textureFromDecoded(std::move(image), full, uploadNow) : nullptr;
        // Not decoded yet, or a file that would not decode on the worker: loaded here, so it
        // logs as usual.
        if (!texture) texture = backend::loadImageFile(full);
        return texture;
    }
    return nullptr;
}

void TextureCache::pumpPreloads(double budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    auto left = [&] { return budgetMs - std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    // Whether this frame made or uploaded a texture.
    bool uploaded = false;
    // Uploads under way go on first: a big atlas page goes up a band at a time.
    while (!m_uploading.empty() && left() > 0) {
        uploaded = true;
        if (!backend::uploadSome(*m_uploading.front(), left())) break;
        m_uploading.pop_front();
    }
    while (m_uploading.empty() && left() > 0) {
        std::string file;
        {
            std::lock_guard<std::mutex> lock(m_preloadMutex);
            auto next = std::find_if(m_pending.begin(), m_pending.end(), [](const auto& item) { return !item->claimed; });
            if (next == m_pending.end() || (!(*next)->decoded && kWorkerThreads)) break;
            file = (*next)->file;
        }
        std::shared_ptr<Texture> texture = takePreloaded(file, false);
        uploaded = true;
        if (!texture) {
            if (m_reported.insert(file).second) log("image: cannot load %s", file.c_str());
            continue;
        }
        m_anyLoaded = true;
        m_textures[file] = texture;
        m_loadedAhead.insert(file);
        if (!backend::uploadSome(*texture, left())) m_uploading.push_back(texture);
    }
    if (m_nextSet.empty()) return;
    ++m_switchFrames;
    // The new set takes over in a frame that uploads nothing: that frame draws the screen's
    // pictures anew from the new textures (the sky's held picture too) and frees the old.
    const bool ready = switchReady() && !uploaded;
    if (ready) finishSwitch();
    const auto now = std::chrono::steady_clock::now();
    m_switchLongestMs = std::max(m_switchLongestMs, std::chrono::duration<double, std::milli>(now - start).count());
    // What a move costs, for whoever tunes it: its time, its frames, the most of one frame.
    if (ready)
        log("image: pixel set %s in use, %.0f ms and %d frames after the resize (at most %.1f ms of a frame)", m_set.c_str(),
            std::chrono::duration<double, std::milli>(now - m_switchBegan).count(), m_switchFrames, m_switchLongestMs);
}

bool TextureCache::preloading() const
{
    std::lock_guard<std::mutex> lock(m_preloadMutex);
    return !m_pending.empty() || !m_uploading.empty();
}

void TextureCache::stopPreload()
{
    {
        std::lock_guard<std::mutex> lock(m_preloadMutex);
        m_stopPreload = true;
        m_preloadChanged.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
    std::lock_guard<std::mutex> lock(m_preloadMutex);
    m_pending.clear();
    m_stopPreload = false;
}

size_t TextureCache::releaseUnshown()
{
    if (!m_nextSet.empty()) return 0;
    // An image's source is held by the sprites that show it; the cache's own is the last.
    for (auto& [path, source] : m_sources)
        if (source.use_count() == 1 && source->texture) source->texture.reset();
    size_t freed = 0;
    double megabytes = 0;
    std::erase_if(m_textures, [&](const auto& item) {
        const auto& [file, texture] = item;
        if (texture.use_count() != 1 || m_loadedAhead.count(file)) return false;
        ++freed;
        megabytes += texture->getContentSize().width * texture->getContentSize().height * 4 / 1e6;
        return true;
    });
    m_loadedAhead.clear();
    if (freed) log("image: %zu textures nothing shows given back (%.1f MB)", freed, megabytes);
    return freed;
}

void TextureCache::removeAll()
{
    m_loadedAhead.clear();
    stopPreload();
    m_uploading.clear();
    m_textures.clear();
    m_sources.clear();
    m_reported.clear();
    m_setThere.clear();
    m_index.clear();
    m_nextIndex.clear();
    m_nextSet.clear();
    m_indexLoaded = false;
    m_anyLoaded = false;
    m_oneColour.clear();
}

} // namespace engine
