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
// Null when `image` is null.
std::shared_ptr<Texture> textureFromDecoded(std::unique_ptr<DecodedImage> image, const std::string& fullPath);
// A texture from RGBA pixels (row-major, top row first).
std::shared_ptr<Texture> textureFromPixels(int width, int height, const std::vector<uint8_t>& rgba);

// Text: width in pixels of a UTF-8 string at the label's font and size; -1 if the font is missing.
int measureText(const LabelStyle& style, const std::string& utf8);
// True when the label's font opens and has a glyph for every character of the text.
bool fontHasGlyphs(const LabelStyle& style, const std::string& utf8);
// The label's whole picture (lines already broken), or null when nothing can be drawn.
std::shared_ptr<Texture> renderText(const LabelStyle& style, const std::vector<std::string>& lines, float boxWidth,
                                    float boxHeight);
// Frees cached fonts (tests, exit).
void releaseFonts();

} // namespace backend
} // namespace engine
