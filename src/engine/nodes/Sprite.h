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

    // Whether images of one colour are drawn as quads of their colour, without the texture
    // (on by default; the picture is the same). Tests and benchmarks compare the two.
    static void setOneColourUntextured(bool untextured) { s_oneColourUntextured = untextured; }

private:
    static bool s_oneColourUntextured;
    std::shared_ptr<SpriteFrame> m_frame;
    Rect m_emptyRect;
    std::string m_emptyPath;
};

// Emits the quad of a texture rectangle stretched over `size` in local space.
void drawTexturedQuad(Renderer& renderer, const AffineTransform& world, const Texture* texture, const Rect& texRect,
                      Vec2 localOrigin, Size size, uint8_t opacity, Color3B color, bool flipX = false, bool flipY = false,
                      bool opaqueTexels = false, const Color4B* oneColour = nullptr, const Rect* inkedTexels = nullptr);
// Whether a texel of one colour times the quad's colour is a colour exact in eight bits
// (each channel's texel or quad value 0 or 255): the quad is then that colour, untextured,
// and the same pixels. The product in `out`.
bool exactProduct(Color4B texel, Color3B color, uint8_t opacity, Color4B& out);

} // namespace engine
