#pragma once
// TrueType text. The picture of the text is made once per change of text or style and
// kept; drawing it is one quad. Lines break at spaces where they can, and between any two
// characters where they cannot (Korean and Japanese run without spaces).
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct LabelStyle {
    std::string fontFile;
    float fontSize = 24;
    Color4B textColor = Color4B::WHITE();
    int outlineSize = 0;
    Color4B outlineColor = Color4B::BLACK();
    bool shadow = false;
    Color4B shadowColor = Color4B(0, 0, 0, 128);
    Size shadowOffset = Size(2, -2);
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    bool operator==(const LabelStyle&) const = default;
};

// Splits text into lines no wider than maxWidth (0: no limit) by the given measure.
std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const std::function<float(const std::string&)>& measure);

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setTTFConfig(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return m_style.fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_style.fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_style.textColor; }
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffects();
    void setAlignment(TextHAlignment h) { setAlignment(h, m_style.vAlign); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, m_style.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(m_style.hAlign, v); }
    // Fonts to draw in when the label's font lacks a character of its text (a name the
    // player typed may be in any script): the first that has every character is used;
    // when none has, the label's own font draws what it can.
    void setFallbackFonts(std::vector<std::string> fontFiles);
    // The font the text is drawn in: the label's own, or the fallback its text needed.
    const std::string& getDrawnFontFile();
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return m_maxLineWidth; }
    // A fixed box; 0 in a direction lets the text decide.
    void setDimensions(float width, float height);
    const LabelStyle& getStyle() const { return m_style; }
    const std::vector<std::string>& getLines();

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "Label"; }
    // Makes the picture now if it is out of date (drawing does it too).
    void updateContent();
    const Texture* getRenderedTexture();

private:
    // Eager, so the content size is right the moment the text or style changes.
    void markDirty()
    {
        m_dirty = true;
        updateContent();
    }

    std::string m_text;
    LabelStyle m_style;
    std::vector<std::string> m_fallbackFonts;
    std::string m_drawnFont;
    float m_maxLineWidth = 0;
    Size m_dimensions;
    std::vector<std::string> m_lines;
    std::shared_ptr<Texture> m_texture;
    bool m_dirty = true;
};

} // namespace engine
