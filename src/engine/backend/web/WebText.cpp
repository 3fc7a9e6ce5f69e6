// Text in the web build, through stb_truetype: fonts opened once per file and pixel size,
// lines laid out as the desktop's font library lays them out (each glyph's bitmap at the
// floor of the pen, advances in 1/64 pixels, the picture from the leftmost bitmap to the
// rightmost or the pen's end) and composed into one picture with "over" blending of
// straight alpha. stb_truetype has no stroker: an outline is the fill's coverage widened by
// a round pen of the outline's size, so its corners may be a pixel rounder than on the
// desktop. A label that changes every frame (a score) is drawn glyph by glyph from an
// atlas of the glyphs drawn so far, each in the place the line's picture would give it.
#include "engine/backend/Backend.h"
#include "engine/backend/web/GlRenderer.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace engine::backend {

namespace {

struct FontFile {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

struct Font {
    FontFile* file = nullptr;
    float scale = 1;
    int ascent = 0, height = 0, lineSkip = 0;
};

std::map<std::string, std::unique_ptr<FontFile>>& files()
{
    static std::map<std::string, std::unique_ptr<FontFile>> cache;
    return cache;
}

std::map<std::pair<std::string, int>, std::unique_ptr<Font>>& fonts()
{
    static std::map<std::pair<std::string, int>, std::unique_ptr<Font>> cache;
    return cache;
}

FontFile* openFile(const std::string& name)
{
    auto& cache = files();
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::unique_ptr<FontFile> file;
    const std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (!full.empty()) {
        std::ifstream in(full, std::ios::binary);
        auto loaded = std::make_unique<FontFile>();
        loaded->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = loaded->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(loaded->bytes.data(), 0);
        if (offset >= 0 && stbtt_InitFont(&loaded->info, loaded->bytes.data(), offset)) file = std::move(loaded);
    }
    if (!file) log("font: cannot open %s", name.c_str());
    return (cache[name] = std::move(file)).get();
}

// The font at the label's size in pixels: the size is the em, as the desktop's font library
// sets a point size at 72 dpi; ascent, height and line skip rounded up as it rounds them.
Font* fontFor(const LabelStyle& style)
{
    if (style.fontFile.empty()) return nullptr;
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    auto& cache = fonts();
    auto key = std::make_pair(style.fontFile, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    FontFile* file = openFile(style.fontFile);
    if (!file) return (cache[key] = nullptr).get();
    auto font = std::make_unique<Font>();
    font->file = file;
    font->scale = stbtt_ScaleForMappingEmToPixels(&file->info, static_cast<float>(size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&file->info, &ascent, &descent, &gap);
    font->ascent = static_cast<int>(std::ceil(ascent * font->scale));
    const int below = static_cast<int>(std::ceil(-descent * font->scale));
    font->height = font->ascent + below;
    font->lineSkip = std::max(font->height, static_cast<int>(std::ceil((ascent - descent + gap) * font->scale)));
    return (cache[key] = std::move(font)).get();
}

// A line's coverage: one byte a pixel, the line's width by the font's height.
struct Run {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

struct Placed {
    int glyph, x; // the glyph's bitmap left edge, pixels from the pen's start
};

// Lays the line out; its width in `width`, the glyphs and where each bitmap goes.
int layout(const Font& font, const std::string& text, std::vector<Placed>* placed, int* leftmost = nullptr)
{
    const stbtt_fontinfo* info = &font.file->info;
    int pen = 0, minx = 0, maxx = 0, previous = 0;
    for (char32_t c : utf8::decode(text)) {
        const int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(c));
        if (previous) pen += static_cast<int>(std::lround(stbtt_GetGlyphKernAdvance(info, previous, glyph) * font.scale * 64));
        previous = glyph;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(info, glyph, font.scale, font.scale, &x0, &y0, &x1, &y1);
        const int at = pen >> 6;
        if (x1 > x0) {
            minx = std::min(minx, at + x0);
            maxx = std::max(maxx, at + x1);
        }
        if (placed) placed->push_back(Placed{glyph, at + x0});
        pen += static_cast<int>(std::lround(advance * font.scale * 64));
    }
    maxx = std::max(maxx, pen >> 6);
    if (leftmost) *leftmost = minx;
    return text.empty() ? 0 : maxx - minx;
}

Run renderRun(const Font& font, const std::string& text)
{
    Run run;
    std::vector<Placed> placed;
    int minx = 0;
    run.w = layout(font, text, &placed, &minx);
    run.h = font.height;
    if (run.w <= 0) return run;
    run.alpha.assign(static_cast<size_t>(run.w) * run.h, 0);
    const stbtt_fontinfo* info = &font.file->info;
    std::vector<uint8_t> bitmap;
    for (const Placed& p : placed) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(info, p.glyph, font.scale, font.scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw <= 0 || gh <= 0) continue;
        bitmap.assign(static_cast<size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), gw, gh, gw, font.scale, font.scale, p.glyph);
        const int left = p.x - minx, top = font.ascent + y0;
        for (int y = 0; y < gh; ++y) {
            const int ry = top + y;
            if (ry < 0 || ry >= run.h) continue;
            for (int x = 0; x < gw; ++x) {
                const int rx = left + x;
                if (rx < 0 || rx >= run.w) continue;
                uint8_t& a = run.alpha[static_cast<size_t>(ry) * run.w + rx];
                a = std::max(a, bitmap[static_cast<size_t>(y) * gw + x]);
            }
        }
    }
    return run;
}

// The run widened by a round pen of `radius` pixels, on a picture `radius` larger each side.
Run outlineOf(const Run& fill, int radius)
{
    Run out;
    out.w = fill.w + 2 * radius;
    out.h = fill.h + 2 * radius;
    out.alpha.assign(static_cast<size_t>(out.w) * out.h, 0);
    if (fill.w <= 0) return out;
    // The pen's coverage at each offset: full inside the radius, fading over its last pixel.
    const int reach = radius + 1, side = 2 * reach + 1;
    std::vector<float> pen(static_cast<size_t>(side) * side);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            pen[static_cast<size_t>(dy + reach) * side + dx + reach] = std::clamp(static_cast<float>(radius) + 0.5f - d, 0.0f, 1.0f);
        }
    for (int y = 0; y < fill.h; ++y)
        for (int x = 0; x < fill.w; ++x) {
            const uint8_t a = fill.alpha[static_cast<size_t>(y) * fill.w + x];
            if (!a) continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                const int oy = y + radius + dy;
                if (oy < 0 || oy >= out.h) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int ox = x + radius + dx;
                    if (ox < 0 || ox >= out.w) continue;
                    const float weight = pen[static_cast<size_t>(dy + reach) * side + dx + reach];
                    if (weight <= 0) continue;
                    uint8_t& o = out.alpha[static_cast<size_t>(oy) * out.w + ox];
                    o = std::max(o, static_cast<uint8_t>(a * weight + 0.5f));
                }
            }
        }
    return out;
}

// RGBA, premultiplied while layers are laid on, handed out as straight alpha.
struct Canvas {
    int w, h;
    std::vector<float> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0.0f) {}
    void over(const Run& run, int x, int y, Color4B colour)
    {
        const float cr = colour.r / 255.0f, cg = colour.g / 255.0f, cb = colour.b / 255.0f, ca = colour.a / 255.0f;
        for (int sy = std::max(0, -y); sy < run.h && y + sy < h; ++sy)
            for (int sx = std::max(0, -x); sx < run.w && x + sx < w; ++sx) {
                const uint8_t coverage = run.alpha[static_cast<size_t>(sy) * run.w + sx];
                if (!coverage) continue;
                const float sa = coverage / 255.0f * ca, keep = 1 - sa;
                float* p = px.data() + (static_cast<size_t>(y + sy) * w + x + sx) * 4;
                p[0] = cr * sa + p[0] * keep;
                p[1] = cg * sa + p[1] * keep;
                p[2] = cb * sa + p[2] * keep;
                p[3] = sa + p[3] * keep;
            }
    }
    static uint8_t byte(float v) { return static_cast<uint8_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); }
    std::vector<uint8_t> straight() const
    {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
            const float a = px[i * 4 + 3];
            if (a <= 0) continue;
            out[i * 4 + 0] = byte(px[i * 4 + 0] / a);
            out[i * 4 + 1] = byte(px[i * 4 + 1] / a);
            out[i * 4 + 2] = byte(px[i * 4 + 2] / a);
            out[i * 4 + 3] = byte(a);
        }
        return out;
    }
};

struct TextBlock {
    Font* font = nullptr;
    int pad = 0, lineSkip = 0, shadowX = 0, shadowY = 0;
    int W = 1, H = 1, textH = 0;
    std::vector<int> widths;
};

bool planTextBlock(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight,
                   TextBlock& block)
{
    Font* font = fontFor(style);
    if (!font) return false;
    block.font = font;
    block.pad = style.outlineSize;
    block.lineSkip = font->lineSkip;
    block.shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    block.shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0; // up is down in pixels
    int textW = 0;
    block.widths.clear();
    for (auto& line : lines) {
        const int w = layout(*font, line, nullptr);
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

int measureText(const LabelStyle& style, const std::string& utf8)
{
    Font* font = fontFor(style);
    if (!font) return -1;
    if (utf8.empty()) return 0;
    return layout(*font, utf8, nullptr) + 2 * style.outlineSize;
}

bool fontHasGlyphs(const LabelStyle& style, const std::string& utf8)
{
    Font* font = fontFor(style);
    if (!font) return false;
    for (char32_t c : utf8::decode(utf8)) {
        if (c < 0x20 || c == 0x7F) continue; // line breaks and other controls are layout
        if (stbtt_FindGlyphIndex(&font->file->info, static_cast<int>(c)) == 0) return false;
    }
    return true;
}

bool textPictureSize(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight,
                     int& width, int& height)
{
    TextBlock block;
    if (!planTextBlock(style, lines, boxWidth, boxHeight, block)) return false;
    width = block.W;
    height = block.H;
    return true;
}

std::shared_ptr<Texture> renderText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth,
                                    float boxHeight)
{
    TextBlock block;
    if (!planTextBlock(style, lines, boxWidth, boxHeight, block)) return nullptr;
    const int pad = block.pad, shadowX = block.shadowX, shadowY = block.shadowY, W = block.W, H = block.H;
    int blockY = 0; // top of the text block within the picture
    const int blockH = block.textH + 2 * pad + std::abs(shadowY);
    if (style.vAlign == TextVAlignment::CENTER) blockY = (H - blockH) / 2;
    if (style.vAlign == TextVAlignment::BOTTOM) blockY = H - blockH;
    const int sx0 = shadowX < 0 ? -shadowX : 0, sy0 = shadowY < 0 ? -shadowY : 0;
    auto lineX = [&](size_t i) {
        const int room = W - (2 * pad + std::abs(shadowX));
        if (style.hAlign == TextHAlignment::CENTER) return (room - block.widths[i]) / 2;
        if (style.hAlign == TextHAlignment::RIGHT) return room - block.widths[i];
        return 0;
    };
    Canvas canvas(W, H);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int x = lineX(i) + sx0, y = blockY + sy0 + static_cast<int>(i) * block.lineSkip;
        const Run run = renderRun(*block.font, lines[i]);
        if (run.w <= 0) continue;
        Run outline;
        if (pad > 0) outline = outlineOf(run, pad);
        if (style.shadow) {
            if (pad > 0)
                canvas.over(outline, x + shadowX, y + shadowY, style.shadowColor);
            else
                canvas.over(run, x + pad + shadowX, y + pad + shadowY, style.shadowColor);
        }
        if (pad > 0) canvas.over(outline, x, y, style.outlineColor);
        canvas.over(run, x + pad, y + pad, style.textColor);
    }
    return std::make_shared<GlTexture>(W, H, canvas.straight(), "");
}

// --- glyph by glyph ---------------------------------------------------------------------

// The glyphs of one font, size and outline drawn so far, shelf-packed into one texture that
// grows (twice as wide, or twice as high once as wide as high) up to 2048 on a side. Each
// glyph keeps its fill and, with an outline, its fill widened by the round pen, both placed
// from the top-left of where the glyph's bitmap sits in the line's picture.
class GlyphAtlas {
public:
    struct Image {
        int u = 0, v = 0, w = 0, h = 0; // in the atlas; 0 wide for a glyph with no ink
    };
    struct Glyph {
        bool ok = false;
        int top = 0; // the bitmap's top row in the line's picture
        Image fill, outline;
    };

    GlyphAtlas(Font& font, int outline, std::string name) : m_font(font), m_outline(outline), m_name(std::move(name)) {}
    const Texture* texture() const { return m_texture.get(); }
    Font& font() const { return m_font; }
    const Glyph* glyph(int index);

private:
    bool place(const Run& run, Image& image);
    bool grow();

    static constexpr int kStart = 256, kMax = 2048, kGap = 2;
    Font& m_font;
    int m_outline;
    std::string m_name;
    std::shared_ptr<GlTexture> m_texture;
    int m_shelfX = 0, m_shelfY = 0, m_shelfH = 0;
    std::unordered_map<int, Glyph> m_glyphs;
};

const GlyphAtlas::Glyph* GlyphAtlas::glyph(int index)
{
    auto [it, fresh] = m_glyphs.try_emplace(index);
    Glyph& g = it->second;
    if (!fresh) return g.ok ? &g : nullptr;
    const stbtt_fontinfo* info = &m_font.file->info;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, m_font.scale, m_font.scale, &x0, &y0, &x1, &y1);
    Run bitmap;
    bitmap.w = std::max(0, x1 - x0);
    bitmap.h = std::max(0, y1 - y0);
    g.top = m_font.ascent + y0;
    if (bitmap.w > 0 && bitmap.h > 0) {
        // A glyph reaching above or below the line would be cut in the line's picture.
        if (g.top < 0 || g.top + bitmap.h > m_font.height) return nullptr;
        bitmap.alpha.assign(static_cast<size_t>(bitmap.w) * bitmap.h, 0);
        stbtt_MakeGlyphBitmap(info, bitmap.alpha.data(), bitmap.w, bitmap.h, bitmap.w, m_font.scale, m_font.scale, index);
        if (!place(bitmap, g.fill)) return nullptr;
        if (m_outline > 0 && !place(outlineOf(bitmap, m_outline), g.outline)) return nullptr;
    }
    g.ok = true;
    return &g;
}

bool GlyphAtlas::place(const Run& run, Image& image)
{
    if (!m_texture) m_texture = std::make_shared<GlTexture>(kStart, kStart, std::vector<uint8_t>(kStart * kStart * 4, 0), "");
    while (true) {
        const int w = m_texture->getPixelsWide(), h = m_texture->getPixelsHigh();
        if (m_shelfX + run.w + kGap > w) {
            m_shelfY += m_shelfH;
            m_shelfX = 0;
            m_shelfH = 0;
        }
        if (run.w + kGap <= w && m_shelfY + run.h + kGap <= h) break;
        if (!grow()) return false;
    }
    const int u = m_shelfX + kGap / 2, v = m_shelfY + kGap / 2, stride = m_texture->getPixelsWide();
    std::vector<uint8_t>& px = m_texture->pixels();
    for (int y = 0; y < run.h; ++y)
        for (int x = 0; x < run.w; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(v + y) * stride + u + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = run.alpha[static_cast<size_t>(y) * run.w + x];
        }
    m_shelfX += run.w + kGap;
    m_shelfH = std::max(m_shelfH, run.h + kGap);
    image = Image{u, v, run.w, run.h};
    m_texture->refreshRegion(u, v, run.w, run.h);
    return true;
}

bool GlyphAtlas::grow()
{
    const int ow = m_texture->getPixelsWide(), oh = m_texture->getPixelsHigh();
    const int w = ow <= oh ? ow * 2 : ow, h = ow <= oh ? oh : oh * 2;
    if (w > kMax || h > kMax) {
        log("font: the glyphs of %s do not fit in one texture; its texts are drawn whole", m_name.c_str());
        return false;
    }
    std::vector<uint8_t> bigger(static_cast<size_t>(w) * h * 4, 0);
    const std::vector<uint8_t>& old = m_texture->pixels();
    for (int y = 0; y < oh; ++y)
        std::copy(old.begin() + static_cast<ptrdiff_t>(y) * ow * 4, old.begin() + static_cast<ptrdiff_t>(y + 1) * ow * 4,
                  bigger.begin() + static_cast<ptrdiff_t>(y) * w * 4);
    // A new shelf starts beside the old picture when it grew wider.
    if (w > ow && m_shelfY > 0) {
        m_shelfX = ow;
        m_shelfY = 0;
        m_shelfH = oh;
    }
    // Quads of this frame may still hold the old texture, with coordinates taken against its size.
    keepUntilNextFrame(m_texture);
    m_texture = std::make_shared<GlTexture>(w, h, std::move(bigger), "");
    return true;
}

namespace {
std::map<std::tuple<std::string, int, int>, std::shared_ptr<GlyphAtlas>>& atlases()
{
    static std::map<std::tuple<std::string, int, int>, std::shared_ptr<GlyphAtlas>> cache;
    return cache;
}
} // namespace

std::shared_ptr<GlyphAtlas> glyphAtlasFor(const LabelStyle& style)
{
    Font* font = fontFor(style);
    if (!font) return nullptr;
    auto& atlas = atlases()[std::make_tuple(style.fontFile, std::max(1, static_cast<int>(std::lround(style.fontSize))), style.outlineSize)];
    if (!atlas) atlas = std::make_shared<GlyphAtlas>(*font, style.outlineSize, style.fontFile);
    return atlas;
}

const Texture* glyphAtlasTexture(const GlyphAtlas& atlas) { return atlas.texture(); }

bool layoutGlyphRun(GlyphAtlas& atlas, const LabelStyle& style, const std::string& line, std::vector<GlyphPiece>* out,
                    int& width, int& height)
{
    // Only measured (no pieces asked for): the glyphs go into the atlas all the same here.
    std::vector<GlyphPiece> unused;
    std::vector<GlyphPiece>& pieces = out ? *out : unused;
    pieces.clear();
    Font& font = atlas.font();
    std::vector<Placed> placed;
    int minx = 0;
    const int textW = layout(font, line, &placed, &minx);
    std::vector<const GlyphAtlas::Glyph*> glyphs;
    for (const Placed& p : placed) {
        const GlyphAtlas::Glyph* g = atlas.glyph(p.glyph);
        if (!g) return false;
        glyphs.push_back(g);
    }
    // The picture renderText would make of the line, and its layers placed as it places them.
    const int pad = style.outlineSize;
    const int shadowX = style.shadow ? static_cast<int>(std::lround(style.shadowOffset.width)) : 0;
    const int shadowY = style.shadow ? -static_cast<int>(std::lround(style.shadowOffset.height)) : 0;
    width = std::max(1, textW + 2 * pad + std::abs(shadowX));
    height = std::max(1, font.lineSkip + 2 * pad + std::abs(shadowY));
    const int x = shadowX < 0 ? -shadowX : 0, y = shadowY < 0 ? -shadowY : 0;
    auto lay = [&](bool outlined, int runX, int runY, GlyphLayer layer) {
        for (size_t i = 0; i < placed.size(); ++i) {
            const GlyphAtlas::Image& image = outlined ? glyphs[i]->outline : glyphs[i]->fill;
            if (image.w <= 0) continue;
            pieces.push_back(GlyphPiece{static_cast<float>(runX + placed[i].x - minx), static_cast<float>(runY + glyphs[i]->top),
                                        static_cast<float>(image.w), static_cast<float>(image.h), static_cast<float>(image.u),
                                        static_cast<float>(image.v), layer});
        }
    };
    if (style.shadow) {
        if (pad > 0)
            lay(true, x + shadowX, y + shadowY, GlyphLayer::Shadow);
        else
            lay(false, x + shadowX, y + shadowY, GlyphLayer::Shadow);
    }
    if (pad > 0) lay(true, x, y, GlyphLayer::Outline);
    lay(false, x + pad, y + pad, GlyphLayer::Fill);
    return true;
}

int openFontFaces()
{
    int open = 0;
    for (const auto& [name, file] : files()) open += file ? 1 : 0;
    return open;
}

void releaseFonts()
{
    atlases().clear();
    fonts().clear();
    files().clear();
}

// The browser's text reads stb_truetype's kerning table per pair as a run is laid out, a
// lookup and not a shaping pass, so a frame of play never waits on it: there is nothing to
// measure ahead of the game here.
bool measureGlyphsAhead(const LabelStyle&, const std::string&, double) { return true; }
bool measureLineAhead(const LabelStyle&, const std::string&, double) { return true; }
long glyphMeasurements() { return 0; }

} // namespace engine::backend
