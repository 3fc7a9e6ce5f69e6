#include "engine/nodes/Label.h"

#include "engine/core/Director.h"
#include "engine/nodes/LineBreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/backend/Backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

LabelStyle LabelStyle::scaled(float scale) const
{
    if (scale == 1) return *this;
    LabelStyle out = *this;
    out.fontSize = fontSize * scale;
    // An outline stays at least a pixel wide, however small the window.
    out.outlineSize = outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(outlineSize * scale))) : 0;
    out.shadowOffset = Size(shadowOffset.width * scale, shadowOffset.height * scale);
    return out;
}

std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const std::function<float(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth > 0 && !paragraph.empty())
            for (std::string& line : linebreak::breakParagraph(paragraph, maxWidth, measure))
                lines.push_back(std::move(line));
        else
            lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment hAlign, TextVAlignment vAlign)
{
    auto* label = make<Label>();
    label->m_text = text;
    label->m_style.fontFile = fontFile;
    label->m_style.fontSize = fontSize;
    label->m_style.hAlign = hAlign;
    label->m_style.vAlign = vAlign;
    label->m_dimensions = dimensions;
    // Laid out now, so its size is known; its picture waits for its first draw, since a
    // new label is mostly given its outline, shadow or box next, and each would make it again.
    label->layout(true);
    return label;
}

void Label::setString(const std::string& text)
{
    if (text == m_text) return;
    m_text = text;
    markDirty();
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize)
{
    m_style.fontFile = fontFile;
    m_style.fontSize = fontSize;
    markDirty();
}

void Label::setFontSize(float size)
{
    if (size == m_style.fontSize) return;
    m_style.fontSize = size;
    markDirty();
}

void Label::setTextColor(const Color4B& color)
{
    if (color == m_style.textColor) return;
    m_style.textColor = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int size)
{
    m_style.outlineColor = color;
    m_style.outlineSize = std::max(0, size);
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int)
{
    m_style.shadow = true;
    m_style.shadowColor = color;
    m_style.shadowOffset = offset;
    markDirty();
}

void Label::disableEffects()
{
    m_style.outlineSize = 0;
    m_style.shadow = false;
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    m_style.hAlign = h;
    m_style.vAlign = v;
    markDirty();
}

void Label::setFallbackFonts(std::vector<std::string> fontFiles)
{
    m_fallbackFonts = std::move(fontFiles);
    markDirty();
}

const std::string& Label::getDrawnFontFile()
{
    layout(true);
    return m_drawnFont;
}

void Label::setMaxLineWidth(float width)
{
    m_maxLineWidth = std::max(0.0f, width);
    markDirty();
}

void Label::setFitBox(float width, float height)
{
    m_fitBox = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

void Label::setDimensions(float width, float height)
{
    m_dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

const std::vector<std::string>& Label::getLines()
{
    layout(true);
    return m_lines;
}

void Label::setGlyphCache(bool on)
{
    if (on == m_glyphCache) return;
    m_glyphCache = on;
    markDirty();
}

bool Label::drawsGlyphByGlyph()
{
    layout(true);
    return m_glyphRun;
}

bool Label::glyphsEligible() const
{
    return m_glyphCache && m_fallbackFonts.empty() && m_dimensions.width <= 0 && m_dimensions.height <= 0 &&
           m_maxLineWidth <= 0 && m_fitBox.width <= 0 && m_fitBox.height <= 0 &&
           m_text.find('\n') == std::string::npos;
}

bool Label::atlasIsForStyle() const
{
    return m_atlasFont == m_style.fontFile && m_atlasSize == m_style.fontSize && m_atlasOutline == m_style.outlineSize;
}

void Label::layout(bool makeAtlas)
{
    // A style whose atlas is not made yet: laid out as a picture until it is drawn.
    if (!m_dirty && makeAtlas && !m_glyphRun && glyphsEligible() && !atlasIsForStyle()) m_dirty = true;
    if (!m_dirty) return;
    m_dirty = false;
    m_pictureDirty = true;
    m_texture.reset();
    m_piecesScale = 0;

    if (glyphsEligible() && (makeAtlas || atlasIsForStyle())) {
        if (!atlasIsForStyle()) {
            m_atlas = backend::glyphAtlasFor(m_style);
            m_atlasFont = m_style.fontFile;
            m_atlasSize = m_style.fontSize;
            m_atlasOutline = m_style.outlineSize;
        }
        int w = 0, h = 0;
        // The size in points, from the glyphs' measures at one pixel a point; the glyphs
        // themselves are drawn at the scale of the screen when the label is drawn.
        if (m_atlas && backend::layoutGlyphRun(*m_atlas, m_style, m_text, nullptr, w, h)) {
            m_glyphRun = true;
            if (m_drawnFont != m_style.fontFile) m_drawnFont = m_style.fontFile;
            m_drawnSize = m_style.fontSize;  // its picture, when one is drawn, is at its own size
            m_lines.resize(1);
            m_lines[0] = m_text;
            Node::setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
            return;
        }
    }
    m_glyphRun = false;
    m_pieces.clear();

    float limit = m_dimensions.width > 0 ? m_dimensions.width : m_maxLineWidth;
    LabelStyle style = m_style;
    if (!m_fallbackFonts.empty() && !backend::fontHasGlyphs(style, m_text)) {
        for (const std::string& fallback : m_fallbackFonts) {
            LabelStyle candidate = m_style;
            candidate.fontFile = fallback;
            if (backend::fontHasGlyphs(candidate, m_text)) {
                style = candidate;
                break;
            }
        }
    }
    m_drawnFont = style.fontFile;
    m_lines = breakLines(m_text, limit, [&style](const std::string& s) {
        return static_cast<float>(backend::measureText(style, s));
    });
    shrinkToFitBox(style, limit);
    m_drawnSize = style.fontSize;
    int w = 0, h = 0;
    if (backend::textPictureSize(style, m_lines, m_dimensions.width, m_dimensions.height, w, h))
        Node::setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    else
        Node::setContentSize(Size(m_dimensions.width, m_dimensions.height));
}

void Label::shrinkToFitBox(LabelStyle& style, float lineLimit)
{
    if (m_fitBox.width <= 0 && m_fitBox.height <= 0) return;
    // How much smaller `lines` at `sized` must be to fit (1: they fit).
    auto ratioMissing = [&](const LabelStyle& sized, const std::vector<std::string>& lines) {
        int w = 0, h = 0;
        if (!backend::textPictureSize(sized, lines, 0, 0, w, h)) return 1.0f;
        float ratio = 1;
        if (m_fitBox.width > 0 && w > m_fitBox.width) ratio = std::min(ratio, m_fitBox.width / static_cast<float>(w));
        if (m_fitBox.height > 0 && h > m_fitBox.height) ratio = std::min(ratio, m_fitBox.height / static_cast<float>(h));
        return ratio;
    };
    // The same for the text at `size`, broken into `lines` at that size.
    auto missing = [&](float size, std::vector<std::string>& lines) {
        LabelStyle sized = style;
        sized.fontSize = size;
        lines = breakLines(m_text, lineLimit, [&sized](const std::string& s) {
            return static_cast<float>(backend::measureText(sized, s));
        });
        return ratioMissing(sized, lines);
    };
    // Fonts open at whole sizes, and glyphs do not scale exactly with the size (hinting,
    // whole pixels): a first guess from the ratio missing, then whole steps to the largest
    // size that fits. Text that fits, the usual case, costs one measure.
    const float ratio = ratioMissing(style, m_lines);
    if (ratio >= 1) return;
    std::vector<std::string> lines;
    const float own = std::round(style.fontSize);
    const float smallest = std::max(1.0f, std::round(own * kSmallestFitScale));
    float size = std::clamp(std::floor(own * ratio), smallest, own - 1);
    while (size > smallest && missing(size, lines) < 1) --size;
    while (size + 1 < own && missing(size + 1, lines) >= 1) ++size;
    style.fontSize = size;
    missing(size, m_lines);
}

namespace {
long g_picturesMade = 0;
}

void Label::makePicture(float scale)
{
    layout();
    if (!m_pictureDirty && m_pictureScale == scale) return;
    m_pictureDirty = false;
    m_pictureScale = scale;
    // The font at the size the text was laid out at (smaller when it is fitted to a box),
    // in the pixels it is drawn at.
    LabelStyle laidOut = m_style;
    laidOut.fontSize = m_drawnSize;
    LabelStyle style = laidOut.scaled(scale);
    style.fontFile = m_drawnFont;
    m_texture = backend::renderText(style, m_lines, m_dimensions.width * scale, m_dimensions.height * scale);
    ++g_picturesMade;
}

void Label::updateContent()
{
    layout(true);
    if (!m_glyphRun) makePicture(textScale());
}

const Texture* Label::getRenderedTexture()
{
    makePicture(textScale());
    return m_texture.get();
}

namespace {
// Labels shown larger than their size (a count blown up on a panel) stay so for this many
// draws before their text is rasterised for it: a pop or a zoom on the way is not worth it.
constexpr int kSteadyDraws = 30;
// The time a frame may spend making pictures again for a new pixel scale; each label not
// reached keeps its old picture, stretched, until a later frame.
constexpr double kRedrawMsPerFrame = 4;

struct RedrawBudget {
    uint64_t frame = ~0ull;
    double spentMs = 0;
};
RedrawBudget& redrawBudget()
{
    static RedrawBudget budget;
    const uint64_t now = Director::getInstance().getTotalFrames();
    if (budget.frame != now) budget = RedrawBudget{now, 0};
    return budget;
}
void noteRedrawTime(double ms) { redrawBudget().spentMs += ms; }
} // namespace

float textScaleOnScreen(float shown)
{
    const float scale = Director::getInstance().getPixelsPerPoint() * shown;
    // Pictures wider than a texture may be are neither wanted nor possible.
    return std::clamp(scale, 0.1f, 8.0f);
}

float Label::textScale() const { return textScaleOnScreen(m_shownScale); }

void Label::noteShownScale(const AffineTransform& world)
{
    const float shown = std::max(std::hypot(world.a, world.b), std::hypot(world.c, world.d));
    // In quarters, from 1 up: a label shown smaller than its size loses nothing by being
    // drawn from its picture at its size.
    const float quantised = std::clamp(std::ceil(shown * 4 - 0.05f) / 4, 1.0f, 4.0f);
    if (m_glyphRun || quantised == m_shownScale) {
        m_candidateDraws = 0;
        return;
    }
    if (quantised != m_candidateScale) {
        m_candidateScale = quantised;
        m_candidateDraws = 0;
    }
    if (++m_candidateDraws >= kSteadyDraws) {
        m_shownScale = quantised;
        m_candidateDraws = 0;
    }
}

bool Label::mayRedrawForScale() { return redrawBudget().spentMs < kRedrawMsPerFrame; }

Rect Label::placeInBox(Size pixels, float scale) const
{
    const Size box = getContentSize();
    const Size size(pixels.width / scale, pixels.height / scale);
    const float ax = m_style.hAlign == TextHAlignment::LEFT ? 0 : m_style.hAlign == TextHAlignment::CENTER ? 0.5f : 1;
    const float ay = m_style.vAlign == TextVAlignment::BOTTOM ? 0 : m_style.vAlign == TextVAlignment::CENTER ? 0.5f : 1;
    return Rect((box.width - size.width) * ax, (box.height - size.height) * ay, size.width, size.height);
}

bool Label::piecesAt(float scale)
{
    if (m_piecesScale == scale) return !m_pieces.empty() || m_piecesSize.width > 0;
    m_piecesScale = scale;
    m_pieces.clear();
    m_piecesSize = Size();
    const LabelStyle style = m_style.scaled(scale);
    m_drawAtlas = scale == 1 ? m_atlas : backend::glyphAtlasFor(style);
    int w = 0, h = 0;
    if (!m_drawAtlas || !backend::layoutGlyphRun(*m_drawAtlas, style, m_text, &m_pieces, w, h)) return false;
    m_piecesSize = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    const Texture* atlas = backend::glyphAtlasTexture(*m_drawAtlas);
    if (!atlas) return; // nothing inked (spaces only)
    const float scale = m_piecesScale;
    const Rect place = placeInBox(m_piecesSize, scale);
    const float top = place.getMaxY();
    auto tint = [&](const Color4B& layer, Color3B& rgb) {
        rgb = Color3B(static_cast<uint8_t>(layer.r * color.r / 255), static_cast<uint8_t>(layer.g * color.g / 255),
                      static_cast<uint8_t>(layer.b * color.b / 255));
        return static_cast<uint8_t>(layer.a * opacity / 255);
    };
    Color3B rgb[3];
    uint8_t alpha[3];
    alpha[static_cast<int>(backend::GlyphLayer::Shadow)] = tint(m_style.shadowColor, rgb[0]);
    alpha[static_cast<int>(backend::GlyphLayer::Outline)] = tint(m_style.outlineColor, rgb[1]);
    alpha[static_cast<int>(backend::GlyphLayer::Fill)] = tint(m_style.textColor, rgb[2]);
    for (const backend::GlyphPiece& piece : m_pieces) {
        const int layer = static_cast<int>(piece.layer);
        drawTexturedQuad(renderer, world, atlas, Rect(piece.u, piece.v, piece.w, piece.h),
                         Vec2(place.origin.x + piece.x / scale, top - (piece.y + piece.h) / scale),
                         Size(piece.w / scale, piece.h / scale), alpha[layer], rgb[layer]);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    layout(true);
    noteShownScale(world);
    const float scale = textScale();
    // Layers laid straight on the screen look as their picture would only while the text is
    // opaque: see-through, the outline would show through the letters.
    if (m_glyphRun && (opacity == 255 || (m_style.outlineSize == 0 && !m_style.shadow)) && piecesAt(scale)) {
        drawGlyphs(renderer, world, opacity, color);
        return;
    }
    // A picture made for another scale shows until a frame has the time to make it again.
    if (m_pictureDirty || !m_texture || m_pictureScale == scale || mayRedrawForScale()) {
        const auto began = std::chrono::steady_clock::now();
        const bool redraw = !m_pictureDirty && m_texture && m_pictureScale != scale;
        makePicture(scale);
        if (redraw) noteRedrawTime(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    if (!m_texture) return;
    const Size pixels = m_texture->getContentSize();
    const Rect place = placeInBox(pixels, m_pictureScale);
    drawTexturedQuad(renderer, world, m_texture.get(), Rect(0, 0, pixels.width, pixels.height), place.origin, place.size, opacity,
                     color);
}

} // namespace engine

namespace engine {

bool measureGlyphsAhead(const LabelStyle& style, const std::string& characters, double budgetMs)
{
    return backend::measureGlyphsAhead(style, characters, budgetMs);
}

long glyphMeasurementsMade() { return backend::glyphMeasurements(); }

long labelPicturesMade() { return g_picturesMade; }

} // namespace engine
