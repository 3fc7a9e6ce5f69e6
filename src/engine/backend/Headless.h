#pragma once
// The engine with no window: a software renderer drawing into a memory surface (no video
// driver needed), silent audio keeping a journal, and time that moves only when stepped.
#include "engine/core/Types.h"

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine::backend {

class SdlRenderer;

class Headless {
public:
    // `pixels`: the size of the picture a screenshot makes.
    explicit Headless(Size pixels = DESIGN_SIZE);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    bool ok() const { return m_renderer != nullptr; }
    // Draws the running scene into the surface.
    void drawFrame();
    bool saveScreenshot(const std::string& path);
    // A pixel of the last frame drawn (x right, y down, in surface pixels).
    Color4B pixelAt(int x, int y) const;
    Size size() const { return m_size; }
    // Window pixels (top-left origin) to design points, as a mouse would give them.
    Vec2 toDesign(float px, float py) const;
    SdlRenderer* renderer() const { return m_renderer.get(); }

private:
    Size m_size;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine::backend
