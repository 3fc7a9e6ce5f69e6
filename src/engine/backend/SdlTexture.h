#pragma once
// A texture kept as an RGBA surface and uploaded to the current SDL renderer on first use.
// Destroying a renderer frees its textures, so each upload remembers which renderer it was
// made for and is made again for a new one.
#include "engine/core/Renderer.h"

#include <SDL.h>

namespace engine::backend {

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Surface* rgbaSurface, const std::string& path);
    ~SdlTexture() override;
    Color4B pixelAt(int x, int y) const override;
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    SDL_Surface* surface() const { return m_surface; }

private:
    SDL_Surface* m_surface;
    mutable SDL_Texture* m_texture = nullptr;
    mutable unsigned m_epoch = 0;
};

// One pixel of an RGBA surface (x right, y down); transparent black outside it.
Color4B surfacePixel(const SDL_Surface* surface, int x, int y);

// Every new renderer gets a new epoch; textures of older epochs are gone with their renderer.
void setCurrentRenderer(SDL_Renderer* renderer);
SDL_Renderer* currentRenderer();
unsigned currentRendererEpoch();

} // namespace engine::backend
