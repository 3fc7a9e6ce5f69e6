#pragma once
// Images by asset path, loaded once and shared. A missing or broken image logs one line
// with its path (once) and yields no texture; whatever shows it draws nothing.
//
// An image's size in design points is its own file's size. What a window draws it from is
// a pixel set: the build rasterises the art again for a few scales (scaled/1x, 1.5x, 2x,
// 3x, each with an index, scaled/SET/index.txt) at the largest size each image is drawn,
// and packs the images drawn together into atlases there. The cache loads the set made for
// the nearest scale at or above the window's pixels per point, and moves to another set
// when the window's size changes: the new set's textures load in the background and take
// over all at once, the old ones showing until then. A sprite still names its image by its
// own path; the cache hands it an ImageSource, which says where the image's pixels are now.
#include "engine/core/Renderer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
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

// Where an image's pixels are in the pixel set in use: its texture (an atlas page or its
// own file), the part of the texture it takes, and how many texels a design point has.
// The cache owns it and points it at another set's texture when the window changes size;
// frames that show the image share it and follow.
struct ImageSource {
    std::shared_ptr<Texture> texture;
    Rect texels;          // the image's place in the texture
    // The part of `texels` holding every pixel with alpha above 0 and a ring of one around
    // them: outside it the image is fully transparent (empty when not known).
    Rect inked;
    Size points;          // the image's size in design points
    bool opaque = false;  // no pixel with alpha below 255
    bool oneColour = false;  // every pixel of the image is `colour`
    Color4B colour{0, 0, 0, 0};
    std::string file;     // the texture's file, "" once it is to be loaded again
    float densityX() const { return points.width > 0 ? texels.size.width / points.width : 1; }
    float densityY() const { return points.height > 0 ? texels.size.height / points.height : 1; }
};

// A rectangle of an image (in design points, from the image's top-left) shown by a sprite.
class SpriteFrame {
public:
    static std::shared_ptr<SpriteFrame> create(const std::string& path, const Rect& rect);
    static std::shared_ptr<SpriteFrame> create(const std::string& path);
    std::shared_ptr<const ImageSource> source;
    Rect rect;
    std::string path;
    const Texture* texture() const { return source ? source->texture.get() : nullptr; }
    bool opaque() const { return source && source->opaque; }
    // The image's inked part in the texture's texels (see ImageSource), null when unknown.
    const Rect* inkedTexels() const { return source && source->inked.size.width > 0 ? &source->inked : nullptr; }
    bool oneColour() const { return source && source->oneColour; }
    // `rect` in the texture's texels.
    Rect textureRect() const;
    // Texels of the texture per design point, across and down.
    Vec2 density() const { return source ? Vec2(source->densityX(), source->densityY()) : Vec2(1, 1); }
};

class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();
    // A file of the asset tree decoded as it is: an image at its own size, or a set's atlas
    // page (tools and tests that read pixels, and the cache itself).
    std::shared_ptr<Texture> addImage(const std::string& file);
    // The image as sprites draw it, from the pixel set in use. Its texture is null when it
    // cannot load.
    std::shared_ptr<const ImageSource> source(const std::string& path);

    // The window's pixels per design point: the set made for it is loaded, and takes over
    // once its textures are there (made a slice each frame, as a preload). The first call
    // before any image is loaded takes effect at once.
    void setPixelScale(float pixelsPerPoint);
    // The set in use ("1x", "1.5x", ...) and the one being loaded ("" when none is).
    const std::string& pixelSet() const { return m_set; }
    const std::string& loadingPixelSet() const { return m_nextSet; }
    // The set for a scale: the smallest at or above it, else the largest.
    static std::string pixelSetFor(float pixelsPerPoint);
    // The same among the sets the asset tree has (a web page carries only some): the
    // smallest there at or above the scale, else the largest there.
    std::string pixelSetThereFor(float pixelsPerPoint);
    // Loads what the screen needs of the set being loaded now and moves to it (headless,
    // where frames do not run in real time and a picture must not depend on how fast the
    // machine decodes).
    void settlePixelSet();

    // Loading ahead: the images (or atlas pages) are decoded on a worker thread, in order,
    // and become textures on the main thread in pumpPreloads(), a few milliseconds' worth
    // each frame. An image asked for before its turn is finished at once; what a frame
    // shows never depends on how far the preload has come.
    void preload(const std::vector<std::string>& paths);
    // Every atlas page of the set in use: the big images the screens after the first share.
    std::vector<std::string> atlasPaths();
    // Makes textures of decoded images until `budgetMs` is spent (at least one, if ready),
    // and moves to a new pixel set once all it needs is there.
    void pumpPreloads(double budgetMs);
    // Whether anything is still decoding or going up to the renderer.
    bool preloading() const;

    // Gives back the textures of images nothing shows any more (a screen that is gone): an
    // image asked for again loads again. What was loaded ahead and not yet shown stays for
    // the next scene change, and nothing goes while the window moves to another pixel set.
    // Returns the textures freed.
    size_t releaseUnshown();

    void removeAll();
    size_t size() const { return m_textures.size(); }
    // Whether the texture of that file (an atlas page, an image's own file) is loaded.
    bool holds(const std::string& file) const { return m_textures.count(file) != 0; }

private:
    struct Entry {
        std::string file;
        Rect texels, inked;
        Size points;
        bool opaque = false;
    };
    struct Pending {
        std::string file, fullPath;
        std::unique_ptr<backend::DecodedImage> image;
        bool decoding = false;  // the worker is at it
        bool decoded = false;
        bool claimed = false;   // taken by the main thread
    };
    using Index = std::map<std::string, Entry>;
    Index readIndex(const std::string& set) const;
    const Index& index();
    // The entry of an image in `index`, or its own file at its own size when it has none.
    Entry entryFor(const Index& index, const std::string& path);
    void findOneColour(const std::string& path, ImageSource& source);
    void point(ImageSource& source, const Entry& entry, std::shared_ptr<Texture> texture);
    void startWorker();
    void stopPreload();
    void queueFile(const std::string& file);
    // Takes the file out of the preload if it is in it, waiting for its decoding; null if absent.
    // With `uploadNow` false the texture's upload is left to the pump (uploadSome).
    std::shared_ptr<Texture> takePreloaded(const std::string& file, bool uploadNow = true);
    // Whether the file's texture is loaded and wholly uploaded.
    bool uploaded(const std::string& file) const;
    bool switchReady();
    void finishSwitch();

    mutable std::mutex m_preloadMutex;
    std::condition_variable m_preloadChanged;
    std::deque<std::unique_ptr<Pending>> m_pending;  // in the worker's order
    bool m_stopPreload = false;
    std::thread m_worker;

    std::map<std::string, std::shared_ptr<Texture>> m_textures;  // by file
    // Preloaded textures whose upload goes on over frames, oldest first.
    std::deque<std::shared_ptr<Texture>> m_uploading;
    std::map<std::string, std::shared_ptr<ImageSource>> m_sources;  // by image path
    std::set<std::string> m_reported;
    std::map<std::string, bool> m_setThere;  // whether the tree has each set
    std::string m_set = "1x", m_nextSet;
    bool m_indexLoaded = false;
    Index m_index, m_nextIndex;
    bool m_anyLoaded = false;
    // When the move to m_nextSet began, and the frames it has taken so far (for the log).
    std::chrono::steady_clock::time_point m_switchBegan;
    int m_switchFrames = 0;
    double m_switchLongestMs = 0;  // the most one frame spent on it
    // Files loaded ahead since the last release (kept through it though nothing shows them).
    std::set<std::string> m_loadedAhead;
    // Small images of an atlas told one colour or not, by path (read from their own files once).
    std::map<std::string, std::pair<bool, Color4B>> m_oneColour;
};

} // namespace engine
