#pragma once
// The parts of the engine that need SDL, behind plain C++ signatures so the rest of the
// engine never includes SDL.
#include "engine/core/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct LabelStyle;

namespace backend {

// Decodes an image file; null when it cannot be read.
std::shared_ptr<Texture> loadImageFile(const std::string& fullPath);
// An image decoded from its file but not yet a texture. Decoding may run on any thread;
// making the texture (which uploads it to the renderer) only on the main thread.
class DecodedImage {
public:
    virtual ~DecodedImage() = default;
};
std::unique_ptr<DecodedImage> decodeImageFile(const std::string& fullPath);
// Null when `image` is null. With `uploadNow` false the upload is left to uploadSome() (or
// to the first draw of the texture, which finishes it).
std::shared_ptr<Texture> textureFromDecoded(std::unique_ptr<DecodedImage> image, const std::string& fullPath,
                                            bool uploadNow = true);
// Hands rows of a texture made with its upload put off to the renderer until `budgetMs` is
// spent (a band at least); true once the whole texture is up. A big atlas page goes up over
// a few frames this way, none of them stalled by it.
bool uploadSome(const Texture& texture, double budgetMs);
// Whether every pixel of an image file is the same colour (that colour in `colour`).
bool imageFileColour(const std::string& fullPath, Color4B& colour);
// A texture from RGBA pixels (row-major, top row first).
std::shared_ptr<Texture> textureFromPixels(int width, int height, const std::vector<uint8_t>& rgba);

// Text: width in pixels of a UTF-8 string at the label's font and size; -1 if the font is missing.
int measureText(const LabelStyle& style, const std::string& utf8);
// True when the label's font opens and has a glyph for every character of the text.
bool fontHasGlyphs(const LabelStyle& style, const std::string& utf8);
// The size in pixels of the picture renderText makes for the same arguments, without
// drawing it; false when the font does not open (renderText then makes none).
bool textPictureSize(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth, float boxHeight,
                     int& width, int& height);
// The label's whole picture (lines already broken), or null when nothing can be drawn.
std::shared_ptr<Texture> renderText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth,
                                    float boxHeight);

// Text drawn glyph by glyph: a font at one size and outline keeps the pictures of the glyphs
// it has drawn in one texture, and a line of text is a quad per glyph and layer from it, in
// the order they are drawn. A number that changes every frame then costs no drawing of
// text: only glyphs never seen before are drawn, once.
class GlyphAtlas;
enum class GlyphLayer : uint8_t { Shadow, Outline, Fill };
struct GlyphPiece {
    float x, y, w, h;  // where in the picture renderText would make, pixels from its top-left
    float u, v;        // top-left in the atlas texture, pixels
    GlyphLayer layer;
};
// The atlas of the style's font, size and outline; null when the font does not open.
std::shared_ptr<GlyphAtlas> glyphAtlasFor(const LabelStyle& style);
const Texture* glyphAtlasTexture(const GlyphAtlas& atlas);
// Lays one line out as renderText would draw it, in `pieces` (cleared first) with the
// picture's size. False when some character cannot be drawn glyph by glyph (it reaches
// outside the line's height, or the atlas is full): the text is then drawn as a picture.
// Without `pieces` only the size is worked out, and no glyph is drawn into the atlas.
bool layoutGlyphRun(GlyphAtlas& atlas, const LabelStyle& style, const std::string& line, std::vector<GlyphPiece>* pieces,
                    int& width, int& height);
// Measures ahead what laying `characters` out glyph by glyph in this style needs (each
// glyph, drawn into the atlas, and whether the font kerns each ordered pair of them), until
// `budgetMs` is spent. True when all of it is known.
bool measureGlyphsAhead(const LabelStyle& style, const std::string& characters, double budgetMs);
// The same for one line: its glyphs and each two side by side in it, what laying it out
// needs; what `budgetMs` leaves over is measured by the next call. True when all is known.
bool measureLineAhead(const LabelStyle& style, const std::string& line, double budgetMs);
// How many glyph measurements (each a long line shaped by the font) have been made.
long glyphMeasurements();
// How many font faces are open: one a font file, whatever sizes and outlines it is drawn at.
int openFontFaces();
// Frees cached fonts (tests, exit).
void releaseFonts();

// A save file has just been written whole. On the desktop it is on the disk already; a web
// page hands it on to the browser's lasting storage.
void fileSaved(const std::string& fullPath);

} // namespace backend
} // namespace engine
