#include "engine/backend/Headless.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine::backend {

Headless::Headless(Size pixels) : m_size(pixels)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!open(pixels)) return;
    auto& director = Director::getInstance();
    director.setDrawEachFrame(false);
    AudioEngine::useSilentBackend();
    Clock::setStepped(true);
}

bool Headless::open(Size pixels)
{
    m_size = pixels;
    m_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.width), static_cast<int>(pixels.height), 32,
                                                   SDL_PIXELFORMAT_RGBA32));
    if (m_surface) m_sdl.reset(SDL_CreateSoftwareRenderer(m_surface.get()));
    if (!m_sdl) {
        log("headless: cannot make a software renderer: %s", SDL_GetError());
        return false;
    }
    setCurrentRenderer(m_sdl.get());
    auto& director = Director::getInstance();
    m_renderer = std::make_unique<SdlRenderer>(m_sdl.get(), director.getDesignResolutionSize());
    // A held picture is made in the surface's own format, so copying it back changes no pixel.
    m_renderer->setTargetFormat(m_surface->format->format);
    director.setRenderer(m_renderer.get());
    director.setPixelsPerPoint(m_renderer->pixelsPerPoint());
    return true;
}

void Headless::close()
{
    auto& director = Director::getInstance();
    if (director.getRenderer() == m_renderer.get()) director.setRenderer(nullptr);
    m_renderer.reset();
    // The renderer goes before the surface it draws into.
    if (m_sdl) {
        m_sdl.reset();
        setCurrentRenderer(nullptr);
    }
    m_surface.reset();
}

Headless::~Headless()
{
    close();
    Clock::setStepped(false);
}

bool Headless::resize(Size pixels)
{
    if (pixels == m_size && m_renderer) return true;
    // The software renderer draws into one surface for good: a picture of another size is a
    // new surface with a renderer of its own. The textures go with the old renderer and are
    // made again for the new one as they are drawn; the images and text for the new size
    // follow as in a window.
    close();
    if (!open(pixels)) return false;
    TextureCache::getInstance().settlePixelSet();
    return true;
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
    SurfacePtr opaque(SDL_ConvertSurfaceFormat(m_surface.get(), SDL_PIXELFORMAT_RGB24, 0));
    bool ok = opaque && IMG_SavePNG(opaque.get(), path.c_str()) == 0;
    if (!ok) log("screenshot: cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

Color4B Headless::pixelAt(int x, int y) const { return surfacePixel(m_surface.get(), x, y); }

Vec2 Headless::toDesign(float px, float py) const { return m_renderer ? m_renderer->toDesign(px, py) : Vec2(px, py); }

} // namespace engine::backend
