// The text of a game and its results comes in some thirty sizes and outlines of two font
// files; each open face holds a few hundred kilobytes of its file's tables, so one face a
// file serves them all, set to each text's size and outline as it is drawn.
#include "engine/backend/Backend.h"
#include "engine/core/Renderer.h"
#include "engine/nodes/Label.h"
#include "harness/GameTest.h"

#include <vector>

namespace {
using namespace engine;

using FontFacesTest = harness::GameTest;

std::vector<Color4B> PixelsOf(const Texture& picture)
{
    std::vector<Color4B> pixels;
    for (int y = 0; y < picture.getPixelsHigh(); ++y)
        for (int x = 0; x < picture.getPixelsWide(); ++x) pixels.push_back(picture.pixelAt(x, y));
    return pixels;
}

TEST_F(FontFacesTest, AGameToItsResultsOpensOneFaceAFontFileAndTextKeepsItsPixels)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    // A text drawn before the game's own, with an outline and two lines (the composing path).
    LabelStyle style;
    style.fontFile = "fonts/helsinki.ttf";
    style.fontSize = 37;
    style.outlineSize = 3;
    style.outlineColor = Color4B(90, 30, 10, 255);
    style.shadow = true;
    const std::vector<std::string> lines{"Merry 7,665", "Frostel"};
    auto first = backend::renderText(style, lines, 0, 0);
    ASSERT_TRUE(first);
    const std::vector<Color4B> before = PixelsOf(*first);

    ASSERT_TRUE(waitUntilPlaying());
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(answerWrong());
    ASSERT_TRUE(runScriptLine("until results.buttonsIn true 30"));
    stepSeconds(1);

    EXPECT_EQ(backend::openFontFaces(), 2) << "the numbers' font and the language's";
    // Drawn after every size and outline of the game.
    auto again = backend::renderText(style, lines, 0, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(PixelsOf(*again), before);
}

} // namespace
