#pragma once
// The engine with no window: a software renderer drawing into a memory surface (no video
// driver needed), silent audio keeping a journal, and time that moves only when stepped.
#include "engine/backend/Screens.h"
#include "engine/backend/SdlHandles.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>

namespace engine::backend {

class SdlRenderer;

class Headless : public Offscreen {
public:
    // `pixels`: the size of the picture a screenshot makes.
    explicit Headless(Size pixels = DESIGN_SIZE);
    ~Headless() override;
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    bool ok() const override { return m_renderer != nullptr; }
    bool resize(Size pixels) override;
    // Draws the running scene into the surface.
    void drawFrame();
    bool saveScreenshot(const std::string& path) override;
    // A pixel of the last frame drawn (x right, y down, in surface pixels).
    Color4B pixelAt(int x, int y) const;
    Size size() const { return m_size; }
    // Window pixels (top-left origin) to design points, as a mouse would give them.
    Vec2 toDesign(float px, float py) const;
    SdlRenderer* renderer() const { return m_renderer.get(); }

private:
    bool open(Size pixels);
    void close();

    Size m_size;
    // Declared in this order so the renderer goes before the surface it draws into.
    SurfacePtr m_surface;
    RendererPtr m_sdl;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine::backend
