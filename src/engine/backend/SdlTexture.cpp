#include "engine/backend/SdlTexture.h"

#include "engine/services/Log.h"
#include "engine/services/System.h"
#include "engine/backend/Backend.h"
#include "engine/backend/PngRows.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::backend {
namespace {
SDL_Renderer* g_renderer = nullptr;
unsigned g_epoch = 0;
} // namespace

void setCurrentRenderer(SDL_Renderer* renderer)
{
    g_renderer = renderer;
    ++g_epoch;
}

SDL_Renderer* currentRenderer() { return g_renderer; }
unsigned currentRendererEpoch() { return g_epoch; }

namespace {

// Decodes an image file into an RGBA32 surface; null when it cannot be read.
SDL_Surface* decodeRgba(const std::string& fullPath)
{
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) return nullptr;
    // A PNG with alpha decodes to RGBA32 already; a copy of an atlas is 14 MB more at once.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

bool everyPixelOpaque(const SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        // RGBA32 is R, G, B, A in memory on every machine.
        for (int x = 0; x < surface->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Whether every pixel of an RGBA32 surface is the same; that colour in `colour`.
bool everyPixelAlike(const SDL_Surface* surface, Color4B& colour)
{
    if (surface->w <= 0 || surface->h <= 0) return false;
    uint32_t first;
    SDL_memcpy(&first, surface->pixels, 4);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (SDL_memcmp(row + x * 4, &first, 4) != 0) return false;
    }
    const auto* p = static_cast<const uint8_t*>(surface->pixels);
    colour = Color4B(p[0], p[1], p[2], p[3]);
    return true;
}

// SDL_CreateTextureFromSurface converts to the renderer's first format with alpha, a third
// copy of the pixels for a moment (42 MB at once for the biggest atlas). A renderer that
// takes the surface's own format gets the pixels as they are.
bool takesFormat(SDL_Renderer* renderer, Uint32 format)
{
    SDL_RendererInfo info;
    bool direct = false;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) direct = direct || info.texture_formats[i] == format;
    return direct;
}

SDL_Texture* uploadSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool& sameFormat)
{
    sameFormat = false;
    if (!takesFormat(renderer, surface->format->format)) return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return SDL_CreateTextureFromSurface(renderer, surface);
    }
    sameFormat = texture != nullptr;
    return texture;
}

} // namespace

SdlTexture::SdlTexture(SDL_Surface* rgbaSurface, const std::string& path, bool uploadNow) : m_surface(rgbaSurface)
{
    m_width = rgbaSurface->w;
    m_height = rgbaSurface->h;
    m_path = path;
    m_opaque = everyPixelOpaque(rgbaSurface);
    m_oneColour = everyPixelAlike(rgbaSurface, m_colour);
    // Upload at once when there is a renderer, so the decoded pixels go now.
    if (g_renderer && uploadNow) textureFor(g_renderer);
}

SdlTexture::SdlTexture(SDL_Surface* rgbaSurface, Redraw redraw) : SdlTexture(rgbaSurface, "", false)
{
    m_redraw = std::move(redraw);
    if (g_renderer) textureFor(g_renderer);
}

SDL_Surface* SdlTexture::pixelsAgain() const
{
    if (!m_path.empty()) return decodeRgba(m_path);
    return m_redraw ? m_redraw() : nullptr;
}

SdlTexture::SdlTexture(const std::string& path, SDL_Texture* texture, int width, int height) : m_surface(nullptr)
{
    m_width = width;
    m_height = height;
    m_path = path;
    m_texture = texture;
    m_epoch = g_epoch;
    m_sameFormat = true;
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
}

std::shared_ptr<SdlTexture> SdlTexture::streamedFromPng(const std::string& path)
{
    if (!g_renderer || !takesFormat(g_renderer, SDL_PIXELFORMAT_RGBA32)) return nullptr;
    PngRows rows(path);
    if (!rows.ok()) return nullptr;
    const int width = rows.width(), height = rows.height();
    SDL_Texture* texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    // Bands of about a megabyte, told opaque and one colour on the way.
    const int pitch = width * 4;
    const int band = std::max(1, (1 << 20) / pitch);
    std::vector<uint8_t> pixels(static_cast<size_t>(band) * pitch);
    bool opaque = true, alike = true;
    uint8_t first[4] = {0, 0, 0, 0};
    for (int y = 0; y < height; y += band) {
        const int count = std::min(band, height - y);
        const SDL_Rect rect{0, y, width, count};
        if (!rows.read(pixels.data(), count) || SDL_UpdateTexture(texture, &rect, pixels.data(), pitch) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        if (y == 0) SDL_memcpy(first, pixels.data(), 4);
        for (size_t i = 0, n = static_cast<size_t>(count) * pitch; i < n; i += 4) {
            opaque = opaque && pixels[i + 3] == 255;
            alike = alike && SDL_memcmp(&pixels[i], first, 4) == 0;
        }
    }
    std::shared_ptr<SdlTexture> made(new SdlTexture(path, texture, width, height));
    made->m_opaque = opaque;
    made->m_oneColour = alike;
    made->m_colour = Color4B(first[0], first[1], first[2], first[3]);
    return made;
}

namespace {
double msSince(Uint64 began)
{
    return static_cast<double>(SDL_GetPerformanceCounter() - began) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Draws one texel of the texture, with no alpha (the picture does not change), and hands it
// to the renderer: what a renderer does at a texture's first draw is done now. Mesa copies
// the whole texture into place then (10 ms for 126 MB under its CPU rasteriser), which would
// otherwise fall on the frame that first shows the texture: the frame a pixel set takes over
// in, with every page of the set.
void drawOnceUnseen(SDL_Renderer* renderer, SDL_Texture* texture)
{
    const SDL_Rect texel{0, 0, 1, 1};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // the frame's drawing sets its own
    SDL_SetTextureAlphaMod(texture, 0);
    SDL_RenderCopy(renderer, texture, &texel, &texel);
    SDL_RenderFlush(renderer);
    SDL_SetTextureAlphaMod(texture, 255);
}

// Fresh memory costs a page fault the first time each 4 KB of it is touched: making a page of
// 32 MB under Mesa's CPU rasteriser, which clears the texture as it allocates it, is 15-20 ms
// of nothing else, all in one frame. The memory a big texture is about to take is touched
// first, a few megabytes a frame, in a block given back just before the texture is made:
// the driver's allocation then takes pages the process has already (1-2 ms for 32 MB).
// Big blocks otherwise have pages of their own (see System::startUp), which a free gives
// back at once; so only the warmed block's allocation, and its free with the driver's
// allocation after it, are served from the heap, which keeps the freed pages till then.
class WarmMemory {
public:
    // Touches the next part of `bytes` while `budgetMs` from `began` lasts; true once all of
    // it is touched (or where warming does not apply).
    bool warm(size_t bytes, Uint64 began, double budgetMs);
    // Makes the texture in the warmed pages: the block is given back and `make` runs while
    // the heap serves a block of its size from them.
    template <typename Make> auto takeOver(Make make)
    {
        const HeapServesBigBlocks heap(m_block != nullptr);
        std::free(m_block);
        m_block = nullptr;
        m_size = m_touched = 0;
        return make();
    }

private:
    static constexpr size_t kSmallest = 4u << 20;  // below this a texture is made cold
    static constexpr size_t kSlack = 1u << 20;     // what the driver asks beyond the texels
    static constexpr int kHeapBlocksBelow = 40 << 20;
    // While it lives, blocks below kHeapBlocksBelow come from the heap and a free keeps up to
    // twice that at its top; then big blocks have their own pages again.
    struct HeapServesBigBlocks {
        explicit HeapServesBigBlocks(bool on) : on(on)
        {
#if defined(__GLIBC__)
            if (on) mallopt(M_MMAP_THRESHOLD, kHeapBlocksBelow), mallopt(M_TRIM_THRESHOLD, 2 * kHeapBlocksBelow);
#endif
        }
        ~HeapServesBigBlocks()
        {
#if defined(__GLIBC__)
            if (on) mallopt(M_MMAP_THRESHOLD, System::kOwnPagesFrom), mallopt(M_TRIM_THRESHOLD, System::kTrimFrom);
#endif
        }
        bool on;
    };
    char* m_block = nullptr;
    size_t m_size = 0, m_touched = 0;
};

WarmMemory& warmMemory()
{
    static WarmMemory memory;
    return memory;
}

bool WarmMemory::warm(size_t bytes, Uint64 began, double budgetMs)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    if (bytes < kSmallest || bytes + kSlack >= static_cast<size_t>(kHeapBlocksBelow)) return true;
    if (m_block && m_size < bytes + kSlack) takeOver([] { return 0; });
    if (!m_block) {
        const HeapServesBigBlocks heap(true);
        m_block = static_cast<char*>(std::malloc(bytes + kSlack));
        if (!m_block) return true;
        m_size = bytes + kSlack;
    }
    constexpr size_t kStep = 1u << 20;
    while (m_touched < m_size) {
        const size_t end = std::min(m_size, m_touched + kStep);
        for (size_t at = m_touched; at < end; at += 4096) static_cast<volatile char*>(m_block)[at] = 0;
        m_touched = end;
        if (msSince(began) >= budgetMs) break;
    }
    return m_touched >= m_size;
#else
    (void)bytes, (void)began, (void)budgetMs;
    return true;
#endif
}
} // namespace

bool SdlTexture::uploadRows(double budgetMs) const
{
    if (!g_renderer) return true;
    if (m_texture && m_epoch == g_epoch && m_rowsUp < 0) return true;
    const Uint64 began = SDL_GetPerformanceCounter();
    if (!m_texture || m_epoch != g_epoch) {
        m_texture = nullptr;
        m_rowsUp = -1;
        // Pixels decoded again, or a format the renderer must convert: all at once.
        if (!m_surface || !takesFormat(g_renderer, m_surface->format->format)) return textureFor(g_renderer), true;
        // A big texture's memory is touched over frames first, then made in a moment.
        if (!warmMemory().warm(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, began, budgetMs)) return false;
        m_texture = warmMemory().takeOver([&] {
            return SDL_CreateTexture(g_renderer, m_surface->format->format, SDL_TEXTUREACCESS_STATIC, m_width, m_height);
        });
        if (!m_texture) return textureFor(g_renderer), true;
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        m_epoch = g_epoch;
        m_sameFormat = true;
        m_rowsUp = 0;
        // Making the texture counts in the time (a page of 32 MB, warmed, 1-2 ms under Mesa's
        // CPU rasteriser); its rows go up while the time lasts, else in the next frame.
        if (msSince(began) >= budgetMs) return false;
    }
    // Bands of about a megabyte, until the time is spent.
    const int band = std::max(1, (1 << 20) / std::max(1, m_surface->pitch));
    while (m_rowsUp < m_height) {
        const SDL_Rect rows{0, m_rowsUp, m_width, std::min(band, m_height - m_rowsUp)};
        if (SDL_UpdateTexture(m_texture, &rows, static_cast<const uint8_t*>(m_surface->pixels) + rows.y * m_surface->pitch,
                              m_surface->pitch) != 0) {
            dropTexture();
            m_rowsUp = -1;
            return textureFor(g_renderer), true;
        }
        m_rowsUp += rows.h;
        if (msSince(began) >= budgetMs) break;
    }
    if (m_rowsUp < m_height) return false;
    drawOnceUnseen(g_renderer, m_texture);
    m_rowsUp = -1;
    if (pixelsComeBack()) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    return true;
}

SdlTexture::~SdlTexture()
{
    if (m_texture && m_epoch == g_epoch && g_renderer) SDL_DestroyTexture(m_texture);
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool imageFileColour(const std::string& fullPath, Color4B& colour)
{
    SDL_Surface* surface = decodeRgba(fullPath);
    if (!surface) return false;
    const bool alike = everyPixelAlike(surface, colour);
    SDL_FreeSurface(surface);
    return alike;
}

Color4B surfacePixel(const SDL_Surface* surface, int x, int y)
{
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return Color4B(0, 0, 0, 0);
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel;
    SDL_memcpy(&pixel, row + x * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

Color4B SdlTexture::pixelAt(int x, int y) const
{
    // Tools and tests only (the game never reads a texture back): the pixels went with the
    // upload, so the file is decoded again and kept while the texture lives, as one who asks
    // for one pixel asks for the next.
    if (!m_surface) m_surface = pixelsAgain();
    return surfacePixel(m_surface, x, y);
}

void SdlTexture::forgetPixelsRead() const
{
    // Only pixels that come back; while an upload in bands is under way they are its source.
    if (!m_surface || !pixelsComeBack() || m_rowsUp >= 0) return;
    SDL_FreeSurface(m_surface);
    m_surface = nullptr;
}

SDL_Texture* SdlTexture::textureFor(SDL_Renderer* renderer) const
{
    if (!renderer) return nullptr;
    // Drawn while its upload in bands is under way: the rest goes now.
    if (m_texture && m_epoch == g_epoch && m_rowsUp >= 0 && renderer == g_renderer) uploadRows(1e9);
    if (m_texture && m_epoch == g_epoch) return m_texture;
    m_texture = nullptr;
    if (!m_surface) m_surface = pixelsAgain();
    if (!m_surface) {
        log("image: cannot upload %s: it cannot be decoded again", m_path.c_str());
        return nullptr;
    }
    m_texture = uploadSurface(renderer, m_surface, m_sameFormat);
    m_epoch = g_epoch;
    if (m_texture) {
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        if (pixelsComeBack()) {
            SDL_FreeSurface(m_surface);
            m_surface = nullptr;
        }
    } else {
        log("image: cannot upload %s: %s", m_path.c_str(), SDL_GetError());
    }
    return m_texture;
}

void SdlTexture::dropTexture() const
{
    if (m_texture && m_epoch == g_epoch && g_renderer) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
}

void SdlTexture::updateRegion(const SDL_Rect& rect, const void* rgba, int pitch)
{
    // Pixels held from before are out of date now; they come back drawn anew.
    if (m_surface && pixelsComeBack() && m_rowsUp < 0) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    if (!m_texture || m_epoch != g_epoch) return;
    if (!m_sameFormat) {
        dropTexture();
        return;
    }
    if (SDL_UpdateTexture(m_texture, &rect, rgba, pitch) != 0) dropTexture();
}

namespace {
std::vector<std::shared_ptr<const Texture>>& keptForTheFrame()
{
    static std::vector<std::shared_ptr<const Texture>> kept;
    return kept;
}
} // namespace

void keepUntilNextFrame(std::shared_ptr<const Texture> texture)
{
    if (texture) keptForTheFrame().push_back(std::move(texture));
}

void releaseTexturesKeptForTheFrame() { keptForTheFrame().clear(); }

namespace {
struct SdlDecodedImage : DecodedImage {
    explicit SdlDecodedImage(SDL_Surface* s) : surface(s) {}
    ~SdlDecodedImage() override
    {
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
};
} // namespace

std::unique_ptr<DecodedImage> decodeImageFile(const std::string& fullPath)
{
    SDL_Surface* rgba = decodeRgba(fullPath);
    return rgba ? std::make_unique<SdlDecodedImage>(rgba) : nullptr;
}

std::shared_ptr<Texture> textureFromDecoded(std::unique_ptr<DecodedImage> image, const std::string& fullPath, bool uploadNow)
{
    auto* decoded = static_cast<SdlDecodedImage*>(image.get());
    if (!decoded || !decoded->surface) return nullptr;
    SDL_Surface* surface = decoded->surface;
    decoded->surface = nullptr;
    return std::make_shared<SdlTexture>(surface, fullPath, uploadNow);
}

bool uploadSome(const Texture& texture, double budgetMs) { return static_cast<const SdlTexture&>(texture).uploadRows(budgetMs); }

std::shared_ptr<Texture> loadImageFile(const std::string& fullPath)
{
    // With a renderer there, the rows go to it as they are read.
    if (auto streamed = SdlTexture::streamedFromPng(fullPath)) return streamed;
    SDL_Surface* rgba = decodeRgba(fullPath);
    if (!rgba) return nullptr;
    return std::make_shared<SdlTexture>(rgba, fullPath);
}

std::shared_ptr<Texture> textureFromPixels(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, rgba.data() + static_cast<size_t>(y) * width * 4,
                   static_cast<size_t>(width) * 4);
    return std::make_shared<SdlTexture>(surface, "");
}

} // namespace engine::backend
