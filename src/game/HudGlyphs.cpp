#include "game/HudGlyphs.h"

#include "engine/nodes/Label.h"

#include <chrono>

using namespace engine;

namespace {

struct HudNumber {
    const char* font;
    float size;
    int outline;
    const char* characters;
};

// As UILayer and EffectorLayer make them (a glyph atlas is one font, size and outline).
const HudNumber kHudNumbers[] = {
    {"fonts/helsinki.ttf", 70, 2, "0123456789,"},  // the score, with thousands' commas
    {"fonts/helsinki.ttf", 40, 1, "0123456789"},   // the Santa coins
    // The combo's count, in its three sizes (under 25, under 50, and from 50 on).
    {"fonts/helsinki.ttf", 70, 5, "0123456789"},
    {"fonts/helsinki.ttf", 135, 7, "0123456789"},
    {"fonts/helsinki.ttf", 200, 10, "0123456789"},
};

} // namespace

bool MeasureHudGlyphsAhead(double budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (const HudNumber& number : kHudNumbers) {
        LabelStyle style;
        style.fontFile = number.font;
        style.fontSize = number.size;
        style.outlineSize = number.outline;
        // Laid out in points at one pixel a point, the glyphs are drawn at the screen's scale
        // from the font at that size, which kerns and advances by its own measures.
        for (const float scale : {1.0f, textScaleOnScreen()}) {
            const double left =
                budgetMs - std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (left <= 0 || !measureGlyphsAhead(style.scaled(scale), number.characters, left)) return false;
        }
    }
    return true;
}
