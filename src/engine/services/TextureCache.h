#pragma once
// Images by asset path, loaded once and shared. A missing or broken image logs one line
// with its path (once) and yields no texture; whatever shows it draws nothing.
//
// Images that are drawn together are packed at build time into a few atlases (big PNGs
// under atlas/ with an index, atlas/index.txt). A sprite still names its image by its own
// path; the cache hands it the atlas's texture and the image's place in it, so one draw
// call covers many images. Images outside every atlas load from their own file.
#include "engine/core/Renderer.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

namespace backend {
class DecodedImage;
}

// A rectangle of an image (in pixels, from the image's top-left) shown by a sprite. The
// image may sit in a bigger texture (an atlas) at `origin`.
class SpriteFrame {
public:
    static std::shared_ptr<SpriteFrame> create(const std::string& path, const Rect& rect);
    static std::shared_ptr<SpriteFrame> create(const std::string& path);
    std::shared_ptr<Texture> texture;
    Rect rect;
    std::string path;
    Vec2 origin;          // the image's top-left in the texture
    bool opaque = false;  // the image has no pixel with alpha below 255
    bool oneColour = false;  // every pixel of the image is `colour`
    Color4B colour{0, 0, 0, 0};
    // `rect` in the texture's pixels.
    Rect textureRect() const { return Rect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width, rect.size.height); }
};

// Where an image is found: its texture (an atlas or its own), its place and size there.
struct ImageRegion {
    std::shared_ptr<Texture> texture;
    Vec2 origin;
    Size size;
    bool opaque = false;
    bool oneColour = false;
    Color4B colour{0, 0, 0, 0};
};

class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();
    // The image's own file, decoded as it is (tools and tests that read an image's pixels).
    std::shared_ptr<Texture> addImage(const std::string& path);
    // The image as sprites draw it: from its atlas when it is in one. No texture when it cannot load.
    ImageRegion region(const std::string& path);
    // The atlas entry of an image, if it has one: atlas file, place and size.
    struct AtlasEntry {
        std::string atlas;
        int x = 0, y = 0, width = 0, height = 0;
        bool opaque = false;
    };
    const AtlasEntry* atlasEntry(const std::string& path);

    // Loading ahead: the images are decoded on a worker thread, in order, and become
    // textures on the main thread in pumpPreloads(), a few milliseconds' worth each frame.
    // An image asked for before its turn is finished at once; what a frame shows never
    // depends on how far the preload has come.
    void preload(const std::vector<std::string>& paths);
    // Every atlas of the index: the big images the screens after the first one share.
    std::vector<std::string> atlasPaths();
    // Makes textures of decoded images until `budgetMs` is spent (at least one, if ready).
    void pumpPreloads(double budgetMs);
    bool preloading() const;

    void removeAll();
    size_t size() const { return m_textures.size(); }

private:
    struct Pending {
        std::string path, fullPath;
        std::unique_ptr<backend::DecodedImage> image;
        bool decoded = false;
        bool decoding = false;  // the worker is at it
        bool claimed = false;   // the main thread is making its texture
    };
    void loadIndex();
    void stopPreload();
    // Takes the image out of the preload if it is in it, waiting for its decoding; null if absent.
    std::shared_ptr<Texture> takePreloaded(const std::string& path);

    mutable std::mutex m_preloadMutex;
    std::condition_variable m_preloadDone;
    std::vector<std::unique_ptr<Pending>> m_pending;  // in the worker's order
    bool m_stopPreload = false;
    std::thread m_worker;

    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::set<std::string> m_reported;
    std::map<std::string, AtlasEntry> m_atlasIndex;
    bool m_indexLoaded = false;
    // Small images of an atlas told one colour or not, by path (read from their own files once).
    std::map<std::string, std::pair<bool, Color4B>> m_oneColour;
};

} // namespace engine
