#pragma once
// Images by asset path, loaded once and shared. A missing or broken image logs one line
// with its path (once) and yields no texture; whatever shows it draws nothing.
#include "engine/core/Renderer.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

// A rectangle of a texture (in pixels, from the texture's top-left) shown by a sprite.
class SpriteFrame {
public:
    static std::shared_ptr<SpriteFrame> create(const std::string& path, const Rect& rect);
    static std::shared_ptr<SpriteFrame> create(const std::string& path);
    std::shared_ptr<Texture> texture;
    Rect rect;
    std::string path;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    std::shared_ptr<Texture> addImage(const std::string& path);
    void removeAll();
    size_t size() const { return m_textures.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::set<std::string> m_reported;
};

} // namespace engine
