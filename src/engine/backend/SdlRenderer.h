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
    bool beginHeldPicture(std::unique_ptr<HeldPicture>& slot) override;
    bool untexturedMatchesTexels() const override { return !m_software; }
    void endHeldPicture() override;
    int drawCallsLastFrame() const override { return m_lastCalls; }
    // Of those, the calls drawn with blending.
    int blendedCallsLastFrame() const { return m_lastBlendedCalls; }
    // The area of the triangles handed to SDL in the last frame, in output pixels.
    double pixelsLastFrame() const { return m_lastPixels; }
    // Whether quads hidden under a later opaque rectangle are left out, and a large hidden
    // part of one clipped away. The frame is then handed to SDL at its end. The picture is
    // the same, pixel for pixel.
    void setSkipHidden(bool skip) { m_skipHidden = skip; }
    // Whether a picture asked to be held is kept in a render target of the output's size and
    // copied from it 1:1 (on by default), or its quads drawn every frame: the picture is the
    // same, pixel for pixel. Tests and benchmarks compare the two.
    void setHoldPictures(bool hold) { m_holdPictures = hold; }
    // Whether a held picture that changes (at a new size, or in a new pixel set's art) is
    // made anew a band of rows a frame, the old one showing until then (stretched to a new
    // size), rather than all in the frame it changes: a window's, where that frame would
    // stall on a whole screen's sky and mountains drawn twice (off by default).
    void setHeldInSteps(bool steps) { m_heldInSteps = steps; }
    // Whether a frame whose first quad on the screen is an opaque rectangle over the whole
    // design area (or, in a held frame, which has such a rectangle hiding all before it)
    // leaves out the clear and the background's fill, which it paints over (on by default).
    void setSkipCoveredBackground(bool skip) { m_skipCoveredBackground = skip; }
    // How many frames have left their background out.
    int backgroundsSkipped() const { return m_backgroundsSkipped; }
    // The pixel format of held pictures' targets: the output's own, since the software
    // rasteriser blends each format by code of its own, rounding differently.
    void setTargetFormat(Uint32 format) { m_targetFormat = format; }
    // How many times a held picture has been drawn into its target.
    int heldPicturesDrawn() const { return m_heldDrawn; }

    // Window pixels to design points (for the mouse), and back.
    Vec2 toDesign(float px, float py) const;
    Vec2 toPixels(Vec2 design) const;
    // Output pixels per design point.
    float pixelsPerPoint() const { return m_scale; }
    SDL_Renderer* sdl() const { return m_renderer; }

private:
    struct Piece {
        SDL_Vertex v[4];
        const Texture* texture;
        bool blended;
        bool upright;
        SDL_Rect clip{};  // in effect where it is drawn (frames held to their end)
        SDL_Texture* copy = nullptr;  // a held picture's target, copied 1:1 over the quad
    };
    class Held;
    struct Cover {
        size_t index;
        SDL_Rect rect;
    };
    void route(const Piece& piece);
    void emit(const Piece& piece);
    bool drawHeld(Held& held);
    void drawHeldStep(Held& held);
    // The pieces drawn into a held picture's target (only the rows of `band`, when given).
    bool drawPiecesInto(SDL_Texture* target, const std::vector<Piece>& pieces, const SDL_Rect* band);
    // The pixels of a held picture made in one frame when it is made in steps.
    static constexpr int kHeldStepPixels = 512 * 1024;
    void fillBackground();
    SDL_Rect designArea() const;
    bool coversDesignArea(const SDL_Rect& shown) const;
    void settleBackground(bool covered);
    static bool samePieces(const std::vector<Piece>& a, const std::vector<Piece>& b);
    void drawDeferred();
    void flush();
    void applyClip();

    SDL_Renderer* m_renderer;
    Size m_design;
    int m_outW = static_cast<int>(DESIGN_SIZE.width), m_outH = static_cast<int>(DESIGN_SIZE.height);
    float m_scale = 1, m_offsetX = 0, m_offsetY = 0;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    const Texture* m_batchTexture = nullptr;
    bool m_batchBlended = true;
    bool m_batchOpen = false;
    std::vector<SDL_Rect> m_clips;
    int m_calls = 0, m_lastCalls = 0;
    int m_blendedCalls = 0, m_lastBlendedCalls = 0;
    double m_pixels = 0, m_lastPixels = 0;
    bool m_skipHidden = false;
    bool m_frameOpen = false;
    std::vector<Piece> m_frame;
    SDL_Rect m_applied{};  // the clip SDL has, while a held frame is drawn
    std::vector<Cover> m_covers;
    Color4B m_clear{0, 0, 0, 255};
    bool m_holdPictures = true;
    bool m_heldInSteps = false;
    bool m_software = false;  // SDL's own rasteriser (headless, or a window without OpenGL)
    Uint32 m_targetFormat = SDL_PIXELFORMAT_ARGB8888;
    Held* m_holding = nullptr;  // the held picture whose quads are being taken
    size_t m_piecesThisFrame = 0;
    int m_heldDrawn = 0;
    bool m_intoHeld = false;  // drawing into a held picture's target
    bool m_skipCoveredBackground = true;
    bool m_backgroundPending = false;
    int m_backgroundsSkipped = 0;
};

} // namespace engine::backend
