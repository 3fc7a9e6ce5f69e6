#pragma once
// A texture made from an RGBA surface for the current SDL renderer. An image from a file
// keeps no decoded copy once its texture exists (the renderer has its own: the software
// one inside the SDL texture, OpenGL in the driver); should a new renderer need the
// texture again, or a tool ask for a pixel, the file is decoded anew. A picture made in
// memory that can be drawn again (a label's text) keeps none either and is drawn anew
// then; so does one drawn on after it is made (a glyph atlas, drawn anew from the byte of
// coverage a pixel its maker keeps).
// Destroying a renderer frees its textures, so each upload remembers which renderer it was
// made for and is made again for a new one.
#include "engine/core/Renderer.h"

#include <SDL.h>

#include <functional>
#include <memory>

namespace engine::backend {

class SdlTexture : public Texture {
public:
    // Takes the surface. `path` is the file it was decoded from ("" for none). With
    // `uploadNow` false nothing goes to the renderer until uploadRows() or a draw asks.
    SdlTexture(SDL_Surface* rgbaSurface, const std::string& path, bool uploadNow = true);
    // Takes the surface, and how to make the same pixels again once they are given up.
    using Redraw = std::function<SDL_Surface*()>;
    SdlTexture(SDL_Surface* rgbaSurface, Redraw redraw);
    // A PNG file read into a texture of the current renderer a band of rows at a time, its
    // whole pixels never held outside the renderer; null when the file is not of the kind
    // PngRows reads, or there is no renderer that takes its rows as they are.
    static std::shared_ptr<SdlTexture> streamedFromPng(const std::string& path);
    ~SdlTexture() override;
    Color4B pixelAt(int x, int y) const override;
    void forgetPixelsRead() const override;
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // Uploads bands of rows to the current renderer until `budgetMs` is spent; true once the
    // whole texture is there.
    bool uploadRows(double budgetMs) const;
    // Whether the decoded pixels are still held (tests of the memory rule).
    bool holdsPixels() const { return m_surface != nullptr; }

    // A picture drawn on after it is made (a glyph atlas, whose redraw gives its pixels as
    // they are now): the new pixels of a rectangle, RGBA32 rows `pitch` bytes apart, for the
    // renderer's copy. Before an upload nothing is handed over: the upload draws them all.
    void updateRegion(const SDL_Rect& rect, const void* rgba, int pitch);

private:
    SdlTexture(const std::string& path, SDL_Texture* texture, int width, int height);
    void dropTexture() const;
    // Whether the pixels can be had again (decoded or drawn), so the renderer's copy is enough.
    bool pixelsComeBack() const { return !m_path.empty() || m_redraw; }
    SDL_Surface* pixelsAgain() const;

    mutable SDL_Surface* m_surface;
    Redraw m_redraw;
    mutable SDL_Texture* m_texture = nullptr;
    mutable unsigned m_epoch = 0;
    // The texture holds the surface's own format, so a region can be handed over as it is.
    mutable bool m_sameFormat = false;
    // Rows handed to m_texture so far, while an upload in bands is under way (-1: none is).
    mutable int m_rowsUp = -1;
};

// One pixel of an RGBA surface (x right, y down); transparent black outside it.
Color4B surfacePixel(const SDL_Surface* surface, int x, int y);

// A texture given up while a frame is being drawn (a glyph atlas that grew into a bigger
// one) may still be in quads of that frame, which hold it and read its size only when they
// are handed to SDL: it is kept as it is until the next frame begins.
void keepUntilNextFrame(std::shared_ptr<const Texture> texture);
// The renderer, as a frame begins (and the font cache when it is emptied).
void releaseTexturesKeptForTheFrame();

// Every new renderer gets a new epoch; textures of older epochs are gone with their renderer.
void setCurrentRenderer(SDL_Renderer* renderer);
SDL_Renderer* currentRenderer();
unsigned currentRendererEpoch();

} // namespace engine::backend
