#pragma once
// TrueType text. The picture of the text is made once per change of text or style and
// kept; drawing it is one quad. Lines break at spaces where they can, and between any two
// characters where they cannot (Korean and Japanese run without spaces).
//
// Points and pixels: a label is laid out in design points (its size, its lines), as the font
// sets it at its size in points, and drawn from a picture rasterised at the size it has on
// the screen: the window's pixels per point, times the scale it is shown at when that is
// larger and steady. The picture sits in the label's box as its alignment says.
#include "engine/backend/Backend.h"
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
    // The style at `scale` times its size, for pixels: the font's size, the outline (a
    // pixel at least) and the shadow's offset.
    LabelStyle scaled(float scale) const;
};

// A label drawn glyph by glyph asks the font, the first time two glyphs of its style meet,
// whether it kerns them: a long line shaped, a millisecond or more. A screen measures what
// its numbers will show ahead: each glyph of `characters` and each ordered pair of them in
// this style, until `budgetMs` is spent. True when all of it is known.
bool measureGlyphsAhead(const LabelStyle& style, const std::string& characters, double budgetMs);
// The scale text shown at `shown` times its size is drawn at: the screen's pixels a point
// times that (a label drawn glyph by glyph is drawn at the screen's own, `shown` 1).
float textScaleOnScreen(float shown = 1);
// How many such measurements the program has made (tests and benchmarks).
long glyphMeasurementsMade();
// How many label pictures the program has rasterised (tests and benchmarks).
long labelPicturesMade();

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
    // The room the text has where it is drawn: text that would be wider or taller is drawn
    // at a smaller font size that fits (never larger than its own, and not below a third of
    // it), breaking its lines again at that size. 0 in a direction: no limit. For texts whose
    // length the language or the numbers decide, in boxes the screen's layout fixes.
    void setFitBox(float width, float height = 0);
    const Size& getFitBox() const { return m_fitBox; }
    // The size the text is drawn at: the font size, or the smaller one its fit box needed.
    float getDrawnFontSize()
    {
        layout(true);
        return m_drawnSize;
    }
    // A fixed box; 0 in a direction lets the text decide.
    void setDimensions(float width, float height);
    const LabelStyle& getStyle() const { return m_style; }
    const std::vector<std::string>& getLines();

    // Draws the text glyph by glyph from pictures of single glyphs that every label of the
    // same font, size and outline shares, instead of as one picture of its own: for numbers
    // that change every frame (a score, a count of coins), whose changes then draw no text.
    // One line only; text with a line break, a label with a box, a fit box or a line width, and text in
    // a fallback font are drawn as a picture as before.
    void setGlyphCache(bool on);
    bool drawsGlyphByGlyph();

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* typeName() const override { return "Label"; }
    // Lays the text out and makes its picture now if that is out of date (drawing does it
    // too); a label drawn glyph by glyph makes no picture.
    void updateContent();
    // The text's whole picture at the size it is drawn, made for the asking even when the
    // label draws glyph by glyph (tools and tests).
    const Texture* getRenderedTexture();
    // Pixels per design point the label's text is rasterised at now.
    float textScale() const;

private:
    // The layout is eager, so the content size is right the moment the text or style
    // changes; the picture waits for the next draw, so a label made and then styled in a
    // few steps is drawn once.
    void markDirty()
    {
        m_dirty = true;
        layout();
    }
    // `makeAtlas`: glyphs of a style not drawn before may be drawn into an atlas now. Only a
    // draw does that: a style is often set in steps (an outline, then a size), and an atlas
    // for each step between would be memory for glyphs never shown.
    void layout(bool makeAtlas = false);
    void makePicture(float scale);
    // Whether a picture may be made again this frame for a new scale: the old one is shown
    // meanwhile, so a resize does not redraw every label of a screen in one frame.
    static bool mayRedrawForScale();
    void noteShownScale(const AffineTransform& world);
    // The pieces to draw the glyph run with at `scale`; false to draw the picture instead.
    bool piecesAt(float scale);
    // Where the picture (or the glyphs) of `size` pixels at `scale` pixels a point goes in
    // the label's box, and its size there, in points.
    Rect placeInBox(Size pixels, float scale) const;
    // Brings style.fontSize down until m_lines (broken again at each size) fit m_fitBox.
    void shrinkToFitBox(LabelStyle& style, float lineLimit);
    static constexpr float kSmallestFitScale = 1.0f / 3;
    bool glyphsEligible() const;
    bool atlasIsForStyle() const;
    void drawGlyphs(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color);

    std::string m_text;
    LabelStyle m_style;
    std::vector<std::string> m_fallbackFonts;
    std::string m_drawnFont;
    float m_maxLineWidth = 0;
    Size m_dimensions;
    Size m_fitBox;
    float m_drawnSize = 0;  // the font size of the text as laid out (see setFitBox)
    std::vector<std::string> m_lines;
    std::shared_ptr<Texture> m_texture;
    float m_pictureScale = 0;  // the picture's pixels per point
    bool m_dirty = true;
    bool m_pictureDirty = true;
    // The scale the label is shown at beyond the window's, when steady (1 until it is).
    float m_shownScale = 1, m_candidateScale = 1;
    int m_candidateDraws = 0;

    bool m_glyphCache = false;
    bool m_glyphRun = false;  // the current text is laid out glyph by glyph
    std::shared_ptr<backend::GlyphAtlas> m_atlas;
    std::string m_atlasFont;  // the font, size and outline m_atlas is for
    float m_atlasSize = 0;
    int m_atlasOutline = -1;
    // The glyphs at the scale they are drawn at (the layout's own atlas at one pixel a point).
    std::shared_ptr<backend::GlyphAtlas> m_drawAtlas;
    std::vector<backend::GlyphPiece> m_pieces;
    float m_piecesScale = 0;
    Size m_piecesSize;
};

} // namespace engine
