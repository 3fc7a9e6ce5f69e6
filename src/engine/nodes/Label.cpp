#include "engine/nodes/Label.h"

#include "engine/nodes/Sprite.h"
#include "engine/backend/Backend.h"

#include <algorithm>

namespace engine {
namespace {

size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1; // a stray byte counts as one character
}

std::vector<std::string> splitCharacters(const std::string& text)
{
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

void breakParagraph(const std::string& paragraph, float maxWidth, const std::function<float(const std::string&)>& measure,
                    std::vector<std::string>& out)
{
    auto chars = splitCharacters(paragraph);
    std::string line;
    size_t lineStart = 0;          // index in chars where the line begins
    long lastSpace = -1;           // index in chars of the last space on the line
    for (size_t i = 0; i < chars.size(); ++i) {
        std::string candidate = line + chars[i];
        if (!line.empty() && measure(candidate) > maxWidth && chars[i] != " ") {
            if (lastSpace > static_cast<long>(lineStart)) {
                // Break at the space; the word after it starts the next line.
                std::string head, tail;
                for (size_t k = lineStart; k < static_cast<size_t>(lastSpace); ++k) head += chars[k];
                for (size_t k = static_cast<size_t>(lastSpace) + 1; k < i; ++k) tail += chars[k];
                out.push_back(head);
                lineStart = static_cast<size_t>(lastSpace) + 1;
                line = tail;
                lastSpace = -1;
                --i; // try the current character again on the new line
                continue;
            }
            out.push_back(line);
            line.clear();
            lineStart = i;
            lastSpace = -1;
        }
        if (chars[i] == " ") lastSpace = static_cast<long>(i);
        if (line.empty() && chars[i] == " " && !out.empty()) {
            // No line starts with the space it broke at.
            lineStart = i + 1;
            continue;
        }
        line += chars[i];
    }
    out.push_back(line);
}

} // namespace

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
            breakParagraph(paragraph, maxWidth, measure, lines);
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
    label->updateContent();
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
    updateContent();
    return m_drawnFont;
}

void Label::setMaxLineWidth(float width)
{
    m_maxLineWidth = std::max(0.0f, width);
    markDirty();
}

void Label::setDimensions(float width, float height)
{
    m_dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    markDirty();
}

const std::vector<std::string>& Label::getLines()
{
    updateContent();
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
           m_maxLineWidth <= 0 && m_text.find('\n') == std::string::npos;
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

    if (glyphsEligible() && (makeAtlas || atlasIsForStyle())) {
        if (!atlasIsForStyle()) {
            m_atlas = backend::glyphAtlasFor(m_style);
            m_atlasFont = m_style.fontFile;
            m_atlasSize = m_style.fontSize;
            m_atlasOutline = m_style.outlineSize;
        }
        int w = 0, h = 0;
        if (m_atlas && backend::layoutGlyphRun(*m_atlas, m_style, m_text, m_pieces, w, h)) {
            m_glyphRun = true;
            if (m_drawnFont != m_style.fontFile) m_drawnFont = m_style.fontFile;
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
    int w = 0, h = 0;
    if (backend::textPictureSize(style, m_lines, m_dimensions.width, m_dimensions.height, w, h))
        Node::setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    else
        Node::setContentSize(Size(m_dimensions.width, m_dimensions.height));
}

void Label::makePicture()
{
    layout();
    if (!m_pictureDirty) return;
    m_pictureDirty = false;
    LabelStyle style = m_style;
    style.fontFile = m_drawnFont;
    m_texture = backend::renderText(style, m_lines, m_dimensions.width, m_dimensions.height);
}

void Label::updateContent()
{
    layout(true);
    if (!m_glyphRun) makePicture();
}

const Texture* Label::getRenderedTexture()
{
    makePicture();
    return m_texture.get();
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    const Texture* atlas = backend::glyphAtlasTexture(*m_atlas);
    if (!atlas) return; // nothing inked (spaces only)
    const float height = getContentSize().height;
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
                         Vec2(piece.x, height - piece.y - piece.h), Size(piece.w, piece.h), alpha[layer], rgb[layer]);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color)
{
    layout(true);
    // Layers laid straight on the screen look as their picture would only while the text is
    // opaque: see-through, the outline would show through the letters.
    if (m_glyphRun && (opacity == 255 || (m_style.outlineSize == 0 && !m_style.shadow))) {
        drawGlyphs(renderer, world, opacity, color);
        return;
    }
    makePicture();
    if (!m_texture) return;
    Size size = m_texture->getContentSize();
    drawTexturedQuad(renderer, world, m_texture.get(), Rect(0, 0, size.width, size.height), {0, 0}, size, opacity, color);
}

} // namespace engine

namespace engine {

bool measureGlyphsAhead(const LabelStyle& style, const std::string& characters, double budgetMs)
{
    return backend::measureGlyphsAhead(style, characters, budgetMs);
}

long glyphMeasurementsMade() { return backend::glyphMeasurements(); }

} // namespace engine
