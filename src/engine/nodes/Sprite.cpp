/*
 * Draws a frame of a texture as a quad in the node's own space. The ways of setting a picture all
 * end in setSpriteFrame(), which also resets the content size, and draw() hands frame and size to
 * drawTexturedQuad(). That function chooses between a plain coloured quad and a textured one,
 * transforms the four corners and passes them to the renderer.
 */
#include "engine/nodes/Sprite.h"

#include <cmath>

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return make<Sprite>(); }

Sprite* Sprite::create(const std::string& path)
{
    auto* sprite = make<Sprite>();
    sprite->setTexture(path);
    return sprite;
}

Sprite* Sprite::create(const std::string& path, const Rect& rect)
{
    auto* sprite = make<Sprite>();
    sprite->setSpriteFrame(SpriteFrame::create(path, rect));
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame)
{
    auto* sprite = make<Sprite>();
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

void Sprite::setTexture(const std::string& path) { setSpriteFrame(SpriteFrame::create(path)); }

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame)
{
    m_frame = std::move(frame);
    setContentSize(m_frame && m_frame->texture() ? m_frame->rect.size : Size());
}

void Sprite::setTextureRect(const Rect& rect)
{
    if (!m_frame) return;
    // The frame is shared, so the rectangle is changed on a copy; editing it in place would alter
    // other holders of the same frame.
    auto frame = std::make_shared<SpriteFrame>(*m_frame);
    frame->rect = rect;
    setSpriteFrame(frame);
}

namespace {

// The texture coordinate of a texel edge. SDL's software renderer turns it back into a texel
// as (int)(u * size): for an image deep in an atlas x / size may round to a hair below, and
// the image would start a texel early. The smallest u that comes back whole is taken.
float texCoord(float texel, float size)
{
    float u = texel / size;
    while (u * size < texel) u = std::nextafter(u, 2.0f);
    return u;
}

} // namespace

void drawTexturedQuad(Renderer& renderer, const AffineTransform& world, const Texture* texture, const Rect& texRect,
                      Vec2 o, Size size, uint8_t opacity, Color3B color, bool flipX, bool flipY, bool opaqueTexels,
                      const Color4B* oneColour, const Rect* inkedTexels)
{
    if (!texture || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    // An image of one colour is a quad of that colour: no texel to fetch or filter.
    Color4B product;
    // The shortcut is taken only when the tinted colour needs no rounding; otherwise the quad goes
    // on to the textured path.
    if (oneColour && renderer.untexturedMatchesTexels() && exactProduct(*oneColour, color, opacity, product)) {
        const Vec2 corners[4] = {{o.x, o.y + size.height}, {o.x + size.width, o.y + size.height}, {o.x + size.width, o.y}, o};
        Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = world.apply(corners[i]);
            quad[i] = Vertex{p.x, p.y, product.r, product.g, product.b, product.a, 0, 0};
        }
        renderer.drawQuad(nullptr, quad);
        return;
    }
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    float u0 = texCoord(texRect.origin.x, tw), u1 = texCoord(texRect.origin.x + texRect.size.width, tw);
    float v0 = texCoord(texRect.origin.y, th), v1 = texCoord(texRect.origin.y + texRect.size.height, th);
    // Swapping the coordinates mirrors the picture while the corners, and so the area covered,
    // stay the same.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Corners run top left, top right, bottom right, bottom left with y growing upward, and us and
    // vs must keep that order. v0, the rectangle's first row, belongs to the top edge.
    const Vec2 corners[4] = {{o.x, o.y + size.height}, {o.x + size.width, o.y + size.height}, {o.x + size.width, o.y}, o};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        quad[i] = Vertex{p.x, p.y, color.r, color.g, color.b, opacity, us[i], vs[i]};
    }
    renderer.drawQuad(texture, quad, opaqueTexels, inkedTexels);
}

// Multiplies a texel by tint and opacity only where each pair holds a 0 or a 255. A red of 255
// times 128 gives 128; 200 times 128 makes the result false and leaves 0 in that channel, so out
// is meaningful only when this returns true.
bool exactProduct(Color4B texel, Color3B color, uint8_t opacity, Color4B& out)
{
    bool exact = true;
    auto times = [&exact](uint8_t t, uint8_t v) -> uint8_t {
        if (t == 0 || v == 0) return 0;
        if (t == 255) return v;
        if (v == 255) return t;
        exact = false;
        return 0;
    };
    out = Color4B(times(texel.r, color.r), times(texel.g, color.g), times(texel.b, color.b), times(texel.a, opacity));
    return exact;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    if (!m_frame || !m_frame->texture()) return;
    // The quad fills the content size, not the frame's rectangle, so a different size stretches
    // the picture.
    drawTexturedQuad(renderer, world, m_frame->texture(), m_frame->textureRect(), {0, 0}, getContentSize(), opacity, color,
                     isFlippedX(), isFlippedY(), m_frame->opaque(),
                     m_frame->oneColour() && s_oneColourUntextured ? &m_frame->source->colour : nullptr, m_frame->inkedTexels());
}

// Shared by all sprites: while false, draw() passes no single colour and the textured path is
// used.
bool Sprite::s_oneColourUntextured = true;

} // namespace engine
