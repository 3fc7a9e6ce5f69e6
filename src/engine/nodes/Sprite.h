#pragma once
#include "engine/core/Node.h"
#include "engine/services/TextureCache.h"

namespace engine {

// An image, or a rectangle of one, drawn with the node's colour and opacity.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);

    void setTexture(const std::string& path);
    void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    void setTextureRect(const Rect& rect);
    std::shared_ptr<SpriteFrame> getSpriteFrame() const { return m_frame; }
    const Texture* getTexture() const { return m_frame ? m_frame->texture() : nullptr; }
    const Rect& getTextureRect() const { return m_frame ? m_frame->rect : m_emptyRect; }
    // The asset path of the image shown ("" for none).
    const std::string& getImagePath() const { return m_frame ? m_frame->path : m_emptyPath; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "Sprite"; }

    Sprite();

private:
    std::shared_ptr<SpriteFrame> m_frame;
    Rect m_emptyRect;
    std::string m_emptyPath;
};

// Emits the quad of a texture rectangle stretched over `size` in local space.
void drawTexturedQuad(Renderer& renderer, const AffineTransform& world, const Texture* texture, const Rect& texRect,
                      Vec2 localOrigin, Size size, uint8_t opacity, Color3B color, bool flipX = false, bool flipY = false,
                      bool opaqueTexels = false);

} // namespace engine
