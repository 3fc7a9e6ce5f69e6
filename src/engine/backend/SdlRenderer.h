#pragma once
// The renderer over SDL's: quads are batched into one SDL_RenderGeometry call for as long
// as the texture, the blend mode and the clip stay the same. Quads wholly outside the clip
// are dropped before they reach SDL, and opaque texels at full opacity are copied without
// blending (the CPU rasterisers pay most for blended pixels). Design points map to the target's pixels
// with the fixed-height policy, centred across.
#include "engine/core/Renderer.h"

#include <SDL.h>
#include <vector>

namespace engine::backend {

// Design points of a quad to output pixels: x' = offsetX + x * scale, y' = height - (offsetY
// + y * scale). Upright quads get whole-pixel corners: SDL's software rasteriser leaves a
// one-pixel gap between two quads that meet on a fractional edge (the parts of a nine-slice).
void mapQuadToPixels(const Vertex quad[4], float scale, float offsetX, float offsetY, float outputHeight, SDL_Vertex out[4]);

class SdlRenderer : public Renderer {
public:
    // `visibleWidth` x `designHeight` design points are fitted into the output.
    SdlRenderer(SDL_Renderer* renderer, Size design);
    void setOutputSize(int width, int height);
    void beginFrame(Color4B clear) override;
    void drawQuad(const Texture* texture, const Vertex quad[4], bool opaqueTexels = false) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    int drawCallsLastFrame() const override { return m_lastCalls; }
    // Of those, the calls drawn with blending.
    int blendedCallsLastFrame() const { return m_lastBlendedCalls; }

    // Window pixels to design points (for the mouse).
    Vec2 toDesign(float px, float py) const;
    SDL_Renderer* sdl() const { return m_renderer; }

private:
    void flush();
    void applyClip();

    SDL_Renderer* m_renderer;
    Size m_design;
    int m_outW = 720, m_outH = 1280;
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    const Texture* m_batchTexture = nullptr;
    bool m_batchBlended = true;
    bool m_batchOpen = false;
    std::vector<SDL_Rect> m_clips;
    int m_calls = 0, m_lastCalls = 0;
    int m_blendedCalls = 0, m_lastBlendedCalls = 0;
};

} // namespace engine::backend
