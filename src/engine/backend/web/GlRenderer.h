#pragma once
// The web page's renderer, over WebGL 1 (the GLES2 API): quads are batched into one draw
// call for as long as the texture and the clip stay the same, in the engine's own vertex
// layout with positions turned into canvas pixels. Design points map to pixels as on the
// desktop: the design area fitted into the canvas, centred, with bars beside it.
#include "engine/core/Renderer.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::backend {

// A picture in WebGL. The pixels are uploaded when the texture is first drawn; an image from
// a file then lets them go (a pixel asked for later decodes the file again), a picture made
// in memory (a label's text) keeps them.
class GlTexture : public Texture {
public:
    GlTexture(int width, int height, std::vector<uint8_t> rgba, const std::string& path);
    ~GlTexture() override;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    Color4B pixelAt(int x, int y) const override;
    // Binds it to the current unit, uploading it the first time.
    void bind() const;
    // A picture made in memory may be drawn on after it is made (the glyph atlases are):
    // its pixels, and the rectangle of them to hand to WebGL again.
    std::vector<uint8_t>& pixels() { return m_pixels; }
    void refreshRegion(int x, int y, int w, int h);

private:
    mutable GLuint m_id = 0;
    mutable std::vector<uint8_t> m_pixels;
};

// A texture given up while a frame is being drawn (a glyph atlas that grew into a bigger
// one) may still be in that frame's batch: it is kept until the next frame begins.
void keepUntilNextFrame(std::shared_ptr<const Texture> texture);

class GlRenderer : public Renderer {
public:
    GlRenderer(Size design);
    ~GlRenderer() override;
    bool ok() const { return m_program != 0; }
    void setOutputSize(int width, int height);
    // Canvas pixels per design point.
    float pixelsPerPoint() const { return m_scale; }
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const Vertex quad[4], bool opaqueTexels = false, const Rect* inkedTexels = nullptr) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    int drawCallsLastFrame() const override { return m_lastCalls; }
    // Canvas pixels (top-left origin) to design points, and back.
    Vec2 toDesign(float px, float py) const;
    Vec2 toPixels(Vec2 design) const;
    // The frame's pixels as RGBA rows, top row first (read before the browser shows it).
    std::vector<uint8_t> readPixels(int& width, int& height) const;

private:
    struct ClipRect {
        int x, y, w, h; // canvas pixels, top-left origin
    };
    void flush();
    void applyClip();

    Size m_design;
    int m_outW = 720, m_outH = 1280;
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    GLuint m_program = 0, m_vertexBuffer = 0, m_indexBuffer = 0, m_white = 0;
    GLint m_outSizeAt = -1;
    std::vector<Vertex> m_vertices;
    const Texture* m_batchTexture = nullptr;
    std::vector<ClipRect> m_clips;
    int m_calls = 0, m_lastCalls = 0;
};

} // namespace engine::backend
