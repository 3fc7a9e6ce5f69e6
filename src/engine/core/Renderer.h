#pragma once
// What the nodes draw with: textured, coloured triangles in design points, and a clip
// rectangle stack. One implementation over SDL's renderer serves both the window and the
// headless surface.
#include "engine/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// An image in memory, owned by the texture cache (or by a label for its rendered text).
class Texture {
public:
    virtual ~Texture() = default;
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    const std::string& getPath() const { return m_path; }
    // True when no pixel has alpha below 255: drawn at full opacity it needs no blending.
    bool isOpaque() const { return m_opaque; }
    // True when every pixel is the same colour (white.png): drawn, it may be a quad of
    // that colour without a texture.
    bool isOneColour() const { return m_oneColour; }
    Color4B oneColour() const { return m_colour; }
    // RGBA of one pixel (x right, y down from the top-left), for tests and tools.
    virtual Color4B pixelAt(int x, int y) const = 0;
    // A tool done reading pixels: those pixelAt had to make again are let go.
    virtual void forgetPixelsRead() const {}

protected:
    int m_width = 0, m_height = 0;
    std::string m_path;
    bool m_opaque = false;
    bool m_oneColour = false;
    Color4B m_colour{0, 0, 0, 0};
};

struct Vertex {
    float x, y;          // design points
    uint8_t r, g, b, a;  // colour multiplied into the texture
    float u, v;          // texture coordinates 0..1
};

// A picture of quads that seldom change (the sky and the mountains behind the street),
// which a renderer may keep drawn and show again as one opaque copy. The node that asks for
// it holds it; what is kept inside is the renderer's own.
class HeldPicture {
public:
    virtual ~HeldPicture() = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    // Adds a quad: v[0] top-left, v[1] top-right, v[2] bottom-right, v[3] bottom-left.
    // `opaqueTexels`: every texel the quad shows has alpha 255 (an opaque image, or an
    // opaque image's rectangle of an atlas), so at full opacity it may skip blending.
    // `inkedTexels`: a rectangle of the texture (texels) outside which every texel the quad
    // shows is fully transparent, so a pixel whose filtered sample touches none of it is
    // left as it was: a renderer may leave such pixels out (null: not known).
    virtual void drawQuad(const Texture* texture, const Vertex quad[4], bool opaqueTexels = false,
                          const Rect* inkedTexels = nullptr) = 0;
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // The quads added until endHeldPicture() make one picture, kept in `slot` (made there
    // the first time): drawn anew only when they differ from the last time, else the kept
    // picture is shown. False when this renderer keeps no pictures: the quads are then
    // drawn as ever and endHeldPicture() is not called.
    virtual bool beginHeldPicture(std::unique_ptr<HeldPicture>& slot)
    {
        (void)slot;
        return false;
    }
    virtual void endHeldPicture() {}
    // Whether a quad of colour alone gives the same pixels as a texel of one colour times
    // that quad's colour, where the product is exact in eight bits (a texel or colour
    // channel of 0 or 255). OpenGL multiplies and blends both alike; SDL's own software
    // rasteriser blends a texture and a colour by code of their own, a level apart.
    virtual bool untexturedMatchesTexels() const { return false; }
    // Triangles and draw calls of the last frame, for benchmarks and tests.
    virtual int drawCallsLastFrame() const = 0;
};

} // namespace engine
