#pragma once
// Images by asset path, loaded once and shared. A missing or broken image logs one line
// with its path (once) and yields no texture; whatever shows it draws nothing.
//
// Images that are drawn together are packed at build time into a few atlases (big PNGs
// under atlas/ with an index, atlas/index.txt). A sprite still names its image by its own
// path; the cache hands it the atlas's texture and the image's place in it, so one draw
// call covers many images. Images outside every atlas load from their own file.
#include "engine/core/Renderer.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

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
    // `rect` in the texture's pixels.
    Rect textureRect() const { return Rect(rect.origin.x + origin.x, rect.origin.y + origin.y, rect.size.width, rect.size.height); }
};

// Where an image is found: its texture (an atlas or its own), its place and size there.
struct ImageRegion {
    std::shared_ptr<Texture> texture;
    Vec2 origin;
    Size size;
    bool opaque = false;
};

class TextureCache {
public:
    static TextureCache& getInstance();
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
    void removeAll();
    size_t size() const { return m_textures.size(); }

private:
    void loadIndex();

    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::set<std::string> m_reported;
    std::map<std::string, AtlasEntry> m_atlasIndex;
    bool m_indexLoaded = false;
};

} // namespace engine
