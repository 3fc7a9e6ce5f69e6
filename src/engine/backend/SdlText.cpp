// Text through SDL_ttf. Fonts are opened once per file and pixel size. Each line is
// rendered on its own and the lines are composed into one picture with correct "over"
// blending of straight alpha, so outlines and shadows keep clean edges.
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Utf8.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlTexture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>

namespace engine::backend {
namespace {

struct FontKey {
    std::string path;
    int size;
    int outline;
    bool operator<(const FontKey& o) const { return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline); }
};

std::map<FontKey, TTF_Font*>& fonts()
{
    static std::map<FontKey, TTF_Font*> cache;
    return cache;
}

bool ensureTtf()
{
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("font: cannot start the font library: %s", TTF_GetError());
        return false;
    }();
    return ok;
}

TTF_Font* fontFor(const LabelStyle& style, int outline)
{
    if (!ensureTtf() || style.fontFile.empty()) return nullptr;
    int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    FontKey key{style.fontFile, size, outline};
    auto& cache = fonts();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    static std::set<std::string> reported;
    std::string full = FileUtils::getInstance().fullPathForFilename(style.fontFile);
    TTF_Font* font = full.empty() ? nullptr : TTF_OpenFont(full.c_str(), size);
    if (!font) {
        if (reported.insert(style.fontFile).second) log("font: cannot open %s", style.fontFile.c_str());
        cache[key] = nullptr;
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    cache[key] = font;
    return font;
}

// RGBA canvas, kept premultiplied while layers are laid on (no division per pixel and
// layer) and handed out as straight alpha. A score's text is drawn anew on every delivery,
// so this runs in the frame of the answer.
struct Canvas {
    int w, h;
    std::vector<float>& px; // premultiplied r, g, b and a, in 0..1
    // One buffer for every picture: a big text's canvas is larger than what the allocator
    // recycles, and fresh pages for each score shown cost more than drawing the text.
    Canvas(int w_, int h_) : w(w_), h(h_), px(buffer()) { px.assign(static_cast<size_t>(w_) * h_ * 4, 0.0f); }
    static std::vector<float>& buffer()
    {
        static std::vector<float> pixels;
        return pixels;
    }

    // Lays a rendered glyph run (its alpha as coverage) in `colour` at (x, y), top-left.
    void over(SDL_Surface* glyphs, int x, int y, Color4B colour)
    {
        // The font library hands out ARGB8888; anything else is converted first.
        SDL_Surface* converted = nullptr;
        SDL_Surface* s = glyphs;
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (!converted) return;
            s = converted;
        }
        const float cr = colour.r / 255.0f, cg = colour.g / 255.0f, cb = colour.b / 255.0f, ca = colour.a / 255.0f;
        const int x0 = std::max(0, -x), x1 = std::min(s->w, w - x);
        for (int sy = std::max(0, -y); sy < s->h && y + sy < h; ++sy) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
            const ptrdiff_t rowStart = static_cast<ptrdiff_t>(y + sy) * w + x;
            for (int sx = x0; sx < x1; ++sx) {
                const uint32_t coverage = row[sx] >> 24;
                if (coverage == 0) continue;
                const float sa = static_cast<float>(coverage) * (1.0f / 255.0f) * ca;
                const float keep = 1 - sa;
                float* p = px.data() + (rowStart + sx) * 4;
                p[0] = cr * sa + p[0] * keep;
                p[1] = cg * sa + p[1] * keep;
                p[2] = cb * sa + p[2] * keep;
                p[3] = sa + p[3] * keep;
            }
        }
        if (converted) SDL_FreeSurface(converted);
    }

    // Straight alpha, rounded half up (the values are never negative, so no library call),
    // written into a zeroed RGBA32 surface of the canvas's size.
    void writeTo(SDL_Surface* out) const
    {
        const float* src = px.data();
        for (int y = 0; y < h; ++y) {
            uint8_t* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch;
            for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                const float a = src[3];
                if (a <= 0) continue;
                const float inv = 1.0f / a;
                dst[0] = byte(src[0] * inv);
                dst[1] = byte(src[1] * inv);
                dst[2] = byte(src[2] * inv);
                dst[3] = byte(a);
            }
        }
    }
    static uint8_t byte(float v) { return static_cast<uint8_t>(static_cast<int>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f)); }
};

// Text with one layer and lines that do not overlap needs no canvas: each covered pixel is
// the colour at the coverage's alpha, the very bytes the canvas would give.
bool writeRunDirect(SDL_Surface* out, SDL_Surface* glyphs, int x, int y, Color4B colour)
{
    SDL_Surface* converted = nullptr;
    SDL_Surface* s = glyphs;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return false;
        s = converted;
    }
    const float ca = colour.a / 255.0f;
    const int x0 = std::max(0, -x), x1 = std::min(s->w, out->w - x);
    for (int sy = std::max(0, -y); sy < s->h && y + sy < out->h; ++sy) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
        uint8_t* dst = static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y + sy) * out->pitch + static_cast<ptrdiff_t>(x) * 4;
        for (int sx = x0; sx < x1; ++sx) {
            const uint32_t coverage = row[sx] >> 24;
            if (coverage == 0) continue;
            uint8_t* p = dst + sx * 4;
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = Canvas::byte(static_cast<float>(coverage) * (1.0f / 255.0f) * ca);
        }
    }
    if (converted) SDL_FreeSurface(converted);
    return true;
}

SDL_Surface* renderRun(TTF_Font* font, const std::string& text)
{
    if (text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

} // namespace

int measureText(const LabelStyle& style, const std::string& utf8)
{
    TTF_Font* font = fontFor(style, 0);
    if (!font) return -1;
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w + 2 * style.outlineSize;
}

bool fontHasGlyphs(const LabelStyle& style, const std::string& utf8)
{
    TTF_Font* font = fontFor(style, 0);
    if (!font) return false;
    for (char32_t c : utf8::decode(utf8)) {
        // Line breaks and other controls are layout, not glyphs.
        if (c < 0x20 || c == 0x7F) continue;
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) return false;
    }
    return true;
}

std::shared_ptr<Texture> renderText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth,
                                    float boxHeight)
{
    TTF_Font* font = fontFor(style, 0);
    if (!font) return nullptr;
    TTF_Font* outlineFont = style.outlineSize > 0 ? fontFor(style, style.outlineSize) : nullptr;
    const int pad = style.outlineSize;
    const int lineSkip = TTF_FontLineSkip(font);
    const int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    const int shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0; // up is down in pixels

    std::vector<int> widths;
    int textW = 0;
    for (auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        widths.push_back(w);
        textW = std::max(textW, w);
    }
    const int textH = std::max(1, static_cast<int>(lines.size())) * lineSkip;
    int W = textW + 2 * pad + std::abs(shadowX);
    int H = textH + 2 * pad + std::abs(shadowY);
    if (boxWidth > 0) W = static_cast<int>(std::lround(boxWidth));
    if (boxHeight > 0) H = static_cast<int>(std::lround(boxHeight));
    W = std::max(W, 1);
    H = std::max(H, 1);

    int blockY = 0; // top of the text block within the picture
    const int blockH = textH + 2 * pad + std::abs(shadowY);
    if (style.vAlign == TextVAlignment::CENTER) blockY = (H - blockH) / 2;
    if (style.vAlign == TextVAlignment::BOTTOM) blockY = H - blockH;

    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!picture) return nullptr;
    SDL_memset(picture->pixels, 0, static_cast<size_t>(picture->pitch) * static_cast<size_t>(H));
    const int sx0 = shadowX < 0 ? -shadowX : 0, sy0 = shadowY < 0 ? -shadowY : 0;
    auto lineX = [&](size_t i) {
        const int room = W - (2 * pad + std::abs(shadowX));
        if (style.hAlign == TextHAlignment::CENTER) return (room - widths[i]) / 2;
        if (style.hAlign == TextHAlignment::RIGHT) return room - widths[i];
        return 0;
    };
    if (!outlineFont && !style.shadow && lines.size() <= 1) {
        // One layer, one line: straight to the picture's bytes.
        SDL_Surface* run = lines.empty() ? nullptr : renderRun(font, lines[0]);
        if (run) {
            writeRunDirect(picture, run, lineX(0) + sx0 + pad, blockY + sy0 + pad, style.textColor);
            SDL_FreeSurface(run);
        }
        return std::make_shared<SdlTexture>(picture, "");
    }
    Canvas canvas(W, H);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int x = lineX(i) + sx0, y = blockY + sy0 + static_cast<int>(i) * lineSkip;
        SDL_Surface* run = renderRun(font, lines[i]);
        SDL_Surface* outlineRun = outlineFont ? renderRun(outlineFont, lines[i]) : nullptr;
        if (style.shadow) {
            if (outlineRun)
                canvas.over(outlineRun, x + shadowX, y + shadowY, style.shadowColor);
            else if (run)
                canvas.over(run, x + pad + shadowX, y + pad + shadowY, style.shadowColor);
        }
        if (outlineRun) canvas.over(outlineRun, x, y, style.outlineColor);
        if (run) canvas.over(run, x + pad, y + pad, style.textColor);
        if (run) SDL_FreeSurface(run);
        if (outlineRun) SDL_FreeSurface(outlineRun);
    }
    canvas.writeTo(picture);
    return std::make_shared<SdlTexture>(picture, "");
}

void releaseFonts()
{
    for (auto& [key, font] : fonts())
        if (font) TTF_CloseFont(font);
    fonts().clear();
}

} // namespace engine::backend
