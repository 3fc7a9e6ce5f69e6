#include "engine/backend/Headless.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine::backend {

Headless::Headless(Size pixels) : m_size(pixels)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.width), static_cast<int>(pixels.height), 32,
                                               SDL_PIXELFORMAT_RGBA32);
    if (m_surface) m_sdl = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_sdl) {
        log("headless: cannot make a software renderer: %s", SDL_GetError());
        return;
    }
    setCurrentRenderer(m_sdl);
    auto& director = Director::getInstance();
    m_renderer = std::make_unique<SdlRenderer>(m_sdl, director.getDesignResolutionSize());
    m_renderer->setTargetFormat(m_surface->format->format);
    director.setRenderer(m_renderer.get());
    director.setDrawEachFrame(false);
    AudioEngine::useSilentBackend();
    Clock::setStepped(true);
}

Headless::~Headless()
{
    auto& director = Director::getInstance();
    if (director.getRenderer() == m_renderer.get()) director.setRenderer(nullptr);
    m_renderer.reset();
    if (m_sdl) {
        SDL_DestroyRenderer(m_sdl);
        setCurrentRenderer(nullptr);
    }
    if (m_surface) SDL_FreeSurface(m_surface);
    Clock::setStepped(false);
}

void Headless::drawFrame()
{
    if (!m_renderer) return;
    Director::getInstance().drawScene();
}

bool Headless::saveScreenshot(const std::string& path)
{
    if (!m_surface) return false;
    drawFrame();
    // A screen has no transparency: the picture is saved opaque, whatever blending left
    // in the surface's alpha.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGB24, 0);
    bool ok = opaque && IMG_SavePNG(opaque, path.c_str()) == 0;
    if (opaque) SDL_FreeSurface(opaque);
    if (!ok) log("screenshot: cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

Color4B Headless::pixelAt(int x, int y) const { return surfacePixel(m_surface, x, y); }

Vec2 Headless::toDesign(float px, float py) const { return m_renderer ? m_renderer->toDesign(px, py) : Vec2(px, py); }

} // namespace engine::backend
