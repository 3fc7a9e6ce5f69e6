// Text through SDL_ttf. Fonts are opened once per file and pixel size. Each line is
// rendered on its own and the lines are composed into one picture with correct "over"
// blending of straight alpha, so outlines and shadows keep clean edges.
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Utf8.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlHandles.h"
#include "engine/backend/SdlTexture.h"

#include <SDL_ttf.h>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_map>
#include <cmath>
#include <climits>
#include <cstddef>
#include <map>

namespace engine::backend {
namespace {

struct FontKey {
    std::string path;
    int size;
    int outline;
    bool operator<(const FontKey& o) const { return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline); }
};

// One open face per font file, whatever the sizes and outlines its texts ask for: each face
// holds a few hundred kilobytes of the font's tables and shaping data, and a game of labels
// asks for some thirty sizes of two files. The face is set to the size and outline of each
// use as it is handed out, so a pointer from fontFor serves until the next call of it.
struct Face {
    FontPtr font;
    int size = 0;
    int outline = 0;
};

std::map<std::string, Face>& faces()
{
    static std::map<std::string, Face> cache;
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

// A face reads its glyphs from the font file as it draws them: through stdio that was a seek
// and a read for each glyph, a third of the menu's first frame. The file is mapped once and
// read from memory instead; its pages count only once touched, and the system shares them.
TTF_Font* openFont(const std::string& path, int size)
{
#if defined(__unix__)
    struct Mapping {
        void* bytes = nullptr;
        size_t size = 0;
    };
    // Kept for the program's life: faces of the file may be opened again.
    static std::map<std::string, Mapping> mapped;
    Mapping& file = mapped[path];
    if (!file.bytes) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
            void* bytes = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (bytes != MAP_FAILED) file = Mapping{bytes, static_cast<size_t>(st.st_size)};
        }
        if (fd >= 0) ::close(fd);
    }
    if (file.bytes)
        if (SDL_RWops* in = SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size)))
            if (TTF_Font* font = TTF_OpenFontRW(in, 1, size)) return font;
#endif
    return TTF_OpenFont(path.c_str(), size);
}

// The face of the style's file at its size, with `outline`; null when the file does not open.
// Valid until the next call: a call for another size or outline of the same file sets the
// same face to that.
TTF_Font* fontFor(const LabelStyle& style, int outline)
{
    if (!ensureTtf() || style.fontFile.empty()) return nullptr;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    auto& cache = faces();
    if (auto it = cache.find(style.fontFile); it != cache.end()) {
        Face& face = it->second;
        if (!face.font) return nullptr;
        if (face.size != size) {
            if (TTF_SetFontSize(face.font, size) != 0) {
                log("font: cannot set %s to %d: %s", style.fontFile.c_str(), size, TTF_GetError());
                return nullptr;
            }
            face.size = size;
        }
        if (face.outline != outline) {
            TTF_SetFontOutline(face.font, outline);
            face.outline = outline;
        }
        return face.font;
    }
    std::string full = FileUtils::getInstance().fullPathForFilename(style.fontFile);
    TTF_Font* font = full.empty() ? nullptr : openFont(full, size);
    Face& face = cache[style.fontFile];
    if (!font) {
        log("font: cannot open %s", style.fontFile.c_str());
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face.font = font;
    face.size = size;
    face.outline = outline;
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
        SurfacePtr converted;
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
    SurfacePtr converted;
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
    return true;
}

SurfacePtr renderRun(TTF_Font* font, const std::string& text)
{
    if (!font || text.empty()) return {};
    return SurfacePtr(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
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

namespace {

// What renderText and textPictureSize both work out: the picture's size and where its lines go.
struct TextBlock {
    int pad = 0, lineSkip = 0, shadowX = 0, shadowY = 0;
    int W = 1, H = 1, textH = 0;
    std::vector<int> widths;
};

bool planTextBlock(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight,
                   TextBlock& block)
{
    TTF_Font* font = fontFor(style, 0);
    if (!font) return false;
    block.pad = style.outlineSize;
    block.lineSkip = TTF_FontLineSkip(font);
    block.shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    block.shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0; // up is down in pixels
    int textW = 0;
    block.widths.clear();
    for (auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        block.widths.push_back(w);
        textW = std::max(textW, w);
    }
    block.textH = std::max(1, static_cast<int>(lines.size())) * block.lineSkip;
    int W = textW + 2 * block.pad + std::abs(block.shadowX);
    int H = block.textH + 2 * block.pad + std::abs(block.shadowY);
    if (boxWidth > 0) W = static_cast<int>(std::lround(boxWidth));
    if (boxHeight > 0) H = static_cast<int>(std::lround(boxHeight));
    block.W = std::max(W, 1);
    block.H = std::max(H, 1);
    return true;
}

} // namespace

bool textPictureSize(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight,
                     int& width, int& height)
{
    TextBlock block;
    if (!planTextBlock(style, lines, boxWidth, boxHeight, block)) return false;
    width = block.W;
    height = block.H;
    return true;
}

namespace {

// The picture of a block of text, in a new RGBA surface; null when the font does not open.
SDL_Surface* drawText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight)
{
    TextBlock block;
    if (!planTextBlock(style, lines, boxWidth, boxHeight, block)) return nullptr;
    const bool outline = style.outlineSize > 0;
    const int pad = block.pad, lineSkip = block.lineSkip, shadowX = block.shadowX, shadowY = block.shadowY;
    const int W = block.W, H = block.H, textH = block.textH;
    const std::vector<int>& widths = block.widths;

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
    if (!outline && !style.shadow && lines.size() <= 1) {
        // One layer, one line: straight to the picture's bytes.
        SurfacePtr run = lines.empty() ? SurfacePtr() : renderRun(fontFor(style, 0), lines[0]);
        if (run) writeRunDirect(picture, run, lineX(0) + sx0 + pad, blockY + sy0 + pad, style.textColor);
        return picture;
    }
    // Every line's fill, then every line's outline: the face changes to the outline once.
    std::vector<SurfacePtr> runs, outlineRuns(lines.size());
    for (const std::string& line : lines) runs.push_back(renderRun(fontFor(style, 0), line));
    if (outline)
        for (size_t i = 0; i < lines.size(); ++i) outlineRuns[i] = renderRun(fontFor(style, style.outlineSize), lines[i]);
    Canvas canvas(W, H);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int x = lineX(i) + sx0, y = blockY + sy0 + static_cast<int>(i) * lineSkip;
        const SurfacePtr& run = runs[i];
        const SurfacePtr& outlineRun = outlineRuns[i];
        if (style.shadow) {
            if (outlineRun)
                canvas.over(outlineRun, x + shadowX, y + shadowY, style.shadowColor);
            else if (run)
                canvas.over(run, x + pad + shadowX, y + pad + shadowY, style.shadowColor);
        }
        if (outlineRun) canvas.over(outlineRun, x, y, style.outlineColor);
        if (run) canvas.over(run, x + pad, y + pad, style.textColor);
    }
    canvas.writeTo(picture);
    return picture;
}

} // namespace

std::shared_ptr<Texture> renderText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth,
                                    float boxHeight)
{
    SDL_Surface* picture = drawText(style, lines, boxWidth, boxHeight);
    if (!picture) return nullptr;
    // The renderer keeps the picture; should a new renderer or a tool want its pixels, the
    // same text is drawn again.
    return std::make_shared<SdlTexture>(picture, [style, lines, boxWidth, boxHeight] { return drawText(style, lines, boxWidth, boxHeight); });
}

// --- glyph by glyph ---------------------------------------------------------------------
//
// A line as the font library draws it: each glyph's bitmap at the floor of the pen position,
// the pen moving on by the glyph's advance in 1/64 pixels, the line's picture starting at the
// leftmost bitmap (or at the pen's start) and ending at the rightmost (or at the pen's end).
// A glyph's picture here is that glyph drawn alone, so it is placed at the pen position less
// where its own picture put the pen. A text with two glyphs the font kerns is drawn whole
// instead, and so is one that shapes (this is for numbers and short words, not Arabic).
class GlyphAtlas {
public:
    struct Image {
        int u = 0, v = 0, w = 0, h = 0;  // in the atlas; 0 wide for a glyph with no ink
        int dx = 0, dy = 0;              // its top-left within the glyph's own picture
    };
    struct Glyph {
        bool ok = false;
        int advance = 0;                 // 1/64 pixels
        int left = 0, width = 0;         // the fill bitmap's box, pixels from the pen
        int outlineLeft = 0;             // the outline bitmap's left edge from the pen
        // The pictures are drawn into the atlas only when a line is laid out to be drawn:
        // a label laid out at one size and drawn at another measures the first only.
        uint8_t drawn = 0;               // 0 not yet, 1 in the atlas, 2 cannot be
        Image fill, outline;
    };

    GlyphAtlas(LabelStyle style, int lineSkip) : m_style(std::move(style)), m_lineSkip(lineSkip) {}
    int lineSkip() const { return m_lineSkip; }
    const Texture* texture() const { return m_texture.get(); }
    const Glyph* glyph(char32_t c);
    // The glyph with its pictures in the atlas; null when it cannot be drawn glyph by glyph.
    const Glyph* drawnGlyph(char32_t c);
    // False when the font kerns the two glyphs (moves one nearer the other or away from it).
    bool keepsAdvances(char32_t a, char32_t b);

private:
    bool drawGlyph(int outline, char32_t c, int bitmapLeft, Image& image);
    bool place(SDL_Surface* glyph, int x0, int y0, int w, int h, Image& image);
    bool grow();
    // The atlas's pixels, kept on this side as a byte of coverage each: the texture is white
    // with that alpha where glyphs were placed (clear black elsewhere), made again from it
    // for a new renderer, a bigger atlas or a tool reading a pixel.
    struct Coverage {
        int w = 0, h = 0;
        std::vector<uint8_t> alpha;
        std::vector<SDL_Rect> placed;
        Coverage(int w_, int h_) : w(w_), h(h_), alpha(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0) {}
    };
    static SDL_Surface* picture(const Coverage& coverage);
    static std::shared_ptr<SdlTexture> textureOf(std::shared_ptr<const Coverage> coverage);

    LabelStyle m_style;                  // font file, size and outline
    int m_lineSkip;
    std::shared_ptr<Coverage> m_coverage;
    std::shared_ptr<SdlTexture> m_texture;
    int m_shelfX = 0, m_shelfY = 0, m_shelfH = 0;
    std::array<Glyph, 128> m_ascii{};
    std::array<bool, 128> m_asciiTried{};
    std::unordered_map<char32_t, Glyph> m_others;
    // Pairs already checked: 1 kept, 2 kerned; ASCII pairs in a table, others by key.
    std::array<uint8_t, 128 * 128> m_asciiPairs{};
    std::unordered_map<uint64_t, bool> m_otherPairs;
};

namespace {

constexpr int kAtlasStart = 256, kAtlasMax = 2048, kAtlasGap = 2;

// The width, in 1/64 pixels, the pen moves on after one glyph: told apart from its bitmap by
// lines of 512 and 1024 of it, whose widths differ by 512 advances to within a pixel.
long g_measurements = 0;

int measuredAdvance(TTF_Font* font, const std::string& utf8)
{
    ++g_measurements;
    std::string shortLine, longLine;
    for (int i = 0; i < 512; ++i) shortLine += utf8;
    longLine = shortLine + shortLine;
    int w1 = 0, w2 = 0, h = 0;
    if (TTF_SizeUTF8(font, shortLine.c_str(), &w1, &h) != 0 || TTF_SizeUTF8(font, longLine.c_str(), &w2, &h) != 0) return -1;
    return static_cast<int>(std::lround((w2 - w1) / 8.0));
}

std::map<FontKey, std::shared_ptr<GlyphAtlas>>& atlases()
{
    static std::map<FontKey, std::shared_ptr<GlyphAtlas>> cache;
    return cache;
}

} // namespace

const GlyphAtlas::Glyph* GlyphAtlas::glyph(char32_t c)
{
    Glyph* g;
    if (c < 128) {
        g = &m_ascii[c];
        if (m_asciiTried[c]) return g->ok ? g : nullptr;
        m_asciiTried[c] = true;
    } else {
        auto [it, fresh] = m_others.try_emplace(c);
        g = &it->second;
        if (!fresh) return g->ok ? g : nullptr;
    }
    TTF_Font* font = fontFor(m_style, 0);
    if (!font) return nullptr;
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
    g->left = minx;
    g->width = maxx - minx;
    g->advance = measuredAdvance(font, utf8::encode(c));
    if (g->advance < 0) return nullptr;
    if (m_style.outlineSize > 0) {
        TTF_Font* outlineFont = fontFor(m_style, m_style.outlineSize);
        if (!outlineFont || TTF_GlyphMetrics32(outlineFont, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
        g->outlineLeft = minx;
    }
    g->ok = true;
    return g;
}

const GlyphAtlas::Glyph* GlyphAtlas::drawnGlyph(char32_t c)
{
    const Glyph* known = glyph(c);
    if (!known) return nullptr;
    Glyph* g = const_cast<Glyph*>(known);
    if (g->drawn == 0) {
        const bool ok = drawGlyph(0, c, g->left, g->fill) &&
                        (m_style.outlineSize == 0 || drawGlyph(m_style.outlineSize, c, g->outlineLeft, g->outline));
        g->drawn = ok ? 1 : 2;
    }
    return g->drawn == 1 ? g : nullptr;
}

bool GlyphAtlas::keepsAdvances(char32_t a, char32_t b)
{
    uint8_t* known = a < 128 && b < 128 ? &m_asciiPairs[a * 128 + b] : nullptr;
    if (known && *known) return *known == 1;
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    if (!known)
        if (auto it = m_otherPairs.find(key); it != m_otherPairs.end()) return it->second;
    // The two together advance by the sum of their own advances unless the font kerns them.
    const Glyph* first = glyph(a);
    const Glyph* second = glyph(b);
    TTF_Font* font = first && second ? fontFor(m_style, 0) : nullptr;
    const bool kept = font && measuredAdvance(font, utf8::encode(a) + utf8::encode(b)) == first->advance + second->advance;
    if (known)
        *known = kept ? 1 : 2;
    else
        m_otherPairs[key] = kept;
    return kept;
}

// Draws the glyph alone, keeps its inked part in the atlas and notes where that part sat in
// the glyph's own picture, measured from the pen's start there. `bitmapLeft`: where the
// font puts the glyph's bitmap from the pen.
bool GlyphAtlas::drawGlyph(int outline, char32_t c, int bitmapLeft, Image& image)
{
    TTF_Font* font = fontFor(m_style, outline);
    if (!font) return false;
    SurfacePtr drawn = renderRun(font, utf8::encode(c));
    if (!drawn) return false;
    SurfacePtr converted;
    if (drawn->format->format != SDL_PIXELFORMAT_ARGB8888) converted = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* argb = converted ? converted.get() : drawn.get();
    bool ok = argb != nullptr;
    // A glyph reaching above or below the font's line would move the whole line's picture.
    ok = ok && argb->h == TTF_FontHeight(font) + 2 * outline;
    int x0 = argb ? argb->w : 0, x1 = -1, y0 = argb ? argb->h : 0, y1 = -1;
    for (int y = 0; ok && y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if (row[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (ok) {
        // The pen's start in this picture: past a bitmap that reaches left of it, and the outline.
        const int left = (bitmapLeft < 0 ? -bitmapLeft : 0) + outline;
        if (x1 < 0) {
            image = Image{};
        } else {
            ok = place(argb, x0, y0, x1 - x0 + 1, y1 - y0 + 1, image);
            image.dx = x0 - left;
            image.dy = y0;
        }
    }
    return ok;
}

SDL_Surface* GlyphAtlas::picture(const Coverage& coverage)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, coverage.w, coverage.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * static_cast<size_t>(coverage.h));
    for (const SDL_Rect& r : coverage.placed)
        for (int y = r.y; y < r.y + r.h; ++y) {
            const uint8_t* alpha = coverage.alpha.data() + static_cast<size_t>(y) * coverage.w + r.x;
            auto* dst = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + r.x * 4;
            for (int x = 0; x < r.w; ++x, dst += 4) {
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = alpha[x];
            }
        }
    return surface;
}

std::shared_ptr<SdlTexture> GlyphAtlas::textureOf(std::shared_ptr<const Coverage> coverage)
{
    SDL_Surface* first = picture(*coverage);
    if (!first) return nullptr;
    return std::make_shared<SdlTexture>(first, [coverage] { return picture(*coverage); });
}

bool GlyphAtlas::place(SDL_Surface* glyph, int x0, int y0, int w, int h, Image& image)
{
    if (!m_texture) {
        m_coverage = std::make_shared<Coverage>(kAtlasStart, kAtlasStart);
        m_texture = textureOf(m_coverage);
        if (!m_texture) return false;
    }
    while (true) {
        if (m_shelfX + w + kAtlasGap > m_coverage->w) {
            m_shelfY += m_shelfH;
            m_shelfX = 0;
            m_shelfH = 0;
        }
        if (w + kAtlasGap <= m_coverage->w && m_shelfY + h + kAtlasGap <= m_coverage->h) break;
        if (!grow()) return false;
    }
    const int u = m_shelfX + kAtlasGap / 2, v = m_shelfY + kAtlasGap / 2;
    // Into the coverage, and the glyph's rectangle in white with its alpha to the renderer.
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) + (y0 + y) * glyph->pitch) + x0;
        uint8_t* alpha = m_coverage->alpha.data() + static_cast<size_t>(v + y) * m_coverage->w + u;
        uint8_t* dst = rows.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, dst += 4) {
            alpha[x] = static_cast<uint8_t>(src[x] >> 24);
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = alpha[x];
        }
    }
    m_coverage->placed.push_back(SDL_Rect{u, v, w, h});
    m_shelfX += w + kAtlasGap;
    m_shelfH = std::max(m_shelfH, h + kAtlasGap);
    image.u = u, image.v = v, image.w = w, image.h = h;
    m_texture->updateRegion(SDL_Rect{u, v, w, h}, rows.data(), w * 4);
    return true;
}

// Twice as wide, or twice as high once as wide as high; what is there stays where it is.
bool GlyphAtlas::grow()
{
    const Coverage& old = *m_coverage;
    const int w = old.w <= old.h ? old.w * 2 : old.w, h = old.w <= old.h ? old.h : old.h * 2;
    if (w > kAtlasMax || h > kAtlasMax) {
        log("font: the glyphs of %s at %d do not fit in one texture; its texts are drawn whole", m_style.fontFile.c_str(),
            static_cast<int>(std::lround(m_style.fontSize)));
        return false;
    }
    auto bigger = std::make_shared<Coverage>(w, h);
    for (int y = 0; y < old.h; ++y)
        SDL_memcpy(bigger->alpha.data() + static_cast<size_t>(y) * w, old.alpha.data() + static_cast<size_t>(y) * old.w,
                   static_cast<size_t>(old.w));
    bigger->placed = old.placed;
    std::shared_ptr<SdlTexture> texture = textureOf(bigger);
    if (!texture) return false;
    // A new shelf starts beside the old picture when it grew wider.
    if (w > old.w && m_shelfY > 0) {
        m_shelfX = old.w;
        m_shelfY = 0;
        m_shelfH = old.h;
    }
    // The glyphs go on in a new texture. Labels drawn earlier in this frame have quads on
    // the old one whose texture coordinates were taken against its size: were it made
    // bigger in place, they would read other glyphs (a label whose text and size change in
    // one frame grows the atlas as it is drawn).
    keepUntilNextFrame(m_texture);
    m_texture = std::move(texture);
    m_coverage = std::move(bigger);
    return true;
}

std::shared_ptr<GlyphAtlas> glyphAtlasFor(const LabelStyle& style)
{
    TTF_Font* font = fontFor(style, 0);
    if (!font) return nullptr;
    FontKey key{style.fontFile, std::max(1, static_cast<int>(std::lround(style.fontSize))), style.outlineSize};
    auto& cache = atlases();
    auto& atlas = cache[key];
    if (!atlas) {
        LabelStyle own;
        own.fontFile = style.fontFile;
        own.fontSize = style.fontSize;
        own.outlineSize = style.outlineSize;
        atlas = std::make_shared<GlyphAtlas>(own, TTF_FontLineSkip(font));
    }
    return atlas;
}

const Texture* glyphAtlasTexture(const GlyphAtlas& atlas) { return atlas.texture(); }

bool measureGlyphsAhead(const LabelStyle& style, const std::string& characters, double budgetMs)
{
    std::shared_ptr<GlyphAtlas> atlas = glyphAtlasFor(style);
    if (!atlas) return true;  // a font that does not open has nothing to measure
    const std::u32string chars = utf8::decode(characters);
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&start, budgetMs] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs;
    };
    // What is known already is only looked up: a call after the last one costs nothing.
    for (char32_t c : chars) {
        atlas->glyph(c);
        if (spent()) return false;
    }
    const size_t pairs = chars.size() * chars.size();
    for (size_t i = 0; i < pairs; ++i) {
        atlas->keepsAdvances(chars[i / chars.size()], chars[i % chars.size()]);
        if (spent()) return i + 1 == pairs;
    }
    return true;
}

bool measureLineAhead(const LabelStyle& style, const std::string& line, double budgetMs)
{
    std::shared_ptr<GlyphAtlas> atlas = glyphAtlasFor(style);
    if (!atlas) return true;
    const std::u32string chars = utf8::decode(line);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < chars.size(); ++i) {
        atlas->glyph(chars[i]);
        if (i > 0) atlas->keepsAdvances(chars[i - 1], chars[i]);
        if (i + 1 < chars.size() && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return false;
    }
    return true;
}

long glyphMeasurements() { return g_measurements; }

bool layoutGlyphRun(GlyphAtlas& atlas, const LabelStyle& style, const std::string& line, std::vector<GlyphPiece>* pieces,
                    int& width, int& height)
{
    if (pieces) pieces->clear();
    const int pad = style.outlineSize;
    const int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    const int shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0;

    // First the line's box, as the font library works it out for the fill and the outline.
    int pen = 0, minx = 0, maxx = 0, outlineMinx = 0;
    char32_t previous = 0;
    uint32_t c = 0;
    for (size_t i = 0, n = 0; i < line.size(); i += n) {
        // Bytes that are not UTF-8 are drawn as the font library draws them, in a picture.
        n = utf8::sequenceAt(line, i, c);
        if (n == 0) return false;
        const GlyphAtlas::Glyph* g = pieces ? atlas.drawnGlyph(c) : atlas.glyph(c);
        if (!g || (previous && !atlas.keepsAdvances(previous, c))) return false;
        previous = c;
        const int at = pen >> 6; // floor, pens are never negative here
        minx = std::min(minx, at + g->left);
        maxx = std::max(maxx, at + g->left + g->width);
        outlineMinx = std::min(outlineMinx, at + g->outlineLeft);
        pen += g->advance;
    }
    maxx = std::max(maxx, pen >> 6);
    const int textW = line.empty() ? 0 : maxx - minx;
    width = std::max(1, textW + 2 * pad + std::abs(shadowX));
    height = std::max(1, atlas.lineSkip() + 2 * pad + std::abs(shadowY));
    if (!pieces) return true;

    // Then the pieces, a layer at a time, each run placed where renderText places it.
    const int x = shadowX < 0 ? -shadowX : 0, y = shadowY < 0 ? -shadowY : 0;
    const int fillStart = minx < 0 ? -minx : 0, outlineStart = (outlineMinx < 0 ? -outlineMinx : 0) + pad;
    auto lay = [&](bool outlineGlyphs, int runX, int runY, GlyphLayer layer) {
        int at = 0;
        uint32_t cp = 0;
        for (size_t i = 0, n = 0; i < line.size(); i += n) {
            n = utf8::sequenceAt(line, i, cp); // well-formed: the first pass saw to that
            const GlyphAtlas::Glyph* g = atlas.glyph(cp);
            const GlyphAtlas::Image& image = outlineGlyphs ? g->outline : g->fill;
            if (image.w > 0)
                pieces->push_back(GlyphPiece{static_cast<float>(runX + (outlineGlyphs ? outlineStart : fillStart) + (at >> 6) + image.dx),
                                            static_cast<float>(runY + image.dy), static_cast<float>(image.w),
                                            static_cast<float>(image.h), static_cast<float>(image.u), static_cast<float>(image.v),
                                            layer});
            at += g->advance;
        }
    };
    const bool outline = pad > 0;
    if (style.shadow) {
        if (outline)
            lay(true, x + shadowX, y + shadowY, GlyphLayer::Shadow);
        else
            lay(false, x + pad + shadowX, y + pad + shadowY, GlyphLayer::Shadow);
    }
    if (outline) lay(true, x, y, GlyphLayer::Outline);
    lay(false, x + pad, y + pad, GlyphLayer::Fill);
    return true;
}

int openFontFaces()
{
    int open = 0;
    for (const auto& [file, face] : faces()) open += face.font ? 1 : 0;
    return open;
}

void releaseFonts()
{
    faces().clear();
    atlases().clear();
    releaseTexturesKeptForTheFrame();
}

} // namespace engine::backend
