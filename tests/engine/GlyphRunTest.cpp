// A label drawn glyph by glyph must look as its picture does: the same size, the same
// pixels on the screen, however its text changes.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

using GlyphRunTest = harness::EngineTest;

struct Style {
    const char* name;
    bool hud;  // drawn glyph by glyph in the game: must never fall back
    const char* font;
    float size;
    int outline;
    bool shadow;
    Color4B text;
};

// The HUD's numbers, the combo's big skewed one, and plain and Korean text.
const Style kStyles[] = {
    {"score", true, "fonts/helsinki.ttf", 70, 2, true, Color4B::WHITE()},
    {"coins", true, "fonts/helsinki.ttf", 40, 1, false, Color4B::WHITE()},
    {"combo", true, "fonts/helsinki.ttf", 200, 10, false, Color4B(255, 230, 90, 255)},
    {"plain", false, "fonts/GodoB.ttf", 33, 0, false, Color4B(250, 200, 40, 180)},
    {"korean", false, "fonts/BMJUA_ttf.ttf", 40, 3, true, Color4B(120, 255, 120, 255)},
};

Label* makeLabel(const Style& s, const std::string& text, bool glyphs, float scale = 1, float skew = 0)
{
    auto* label = Label::createWithTTF(text, s.font, s.size);
    if (s.shadow) label->enableShadow(Color4B(0, 0, 0, 128), Size(3, -4));
    if (s.outline) label->enableOutline(Color4B(20, 10, 60, 255), s.outline);
    label->setTextColor(s.text);
    label->setGlyphCache(glyphs);
    label->setPosition(360, 640);
    label->setScale(scale);
    label->setSkewX(skew);
    return label;
}

struct Shot {
    Size size;
    std::vector<Color4B> pixels;
};

// The label over a backdrop, drawn once; the middle of the screen read back.
Shot draw(GlyphRunTest& t, Label* label)
{
    t.scene()->addChild(label, 1);
    t.step();
    t.headless().drawFrame();
    Shot shot{label->getContentSize(), {}};
    for (int y = 300; y < 980; ++y)
        for (int x = 0; x < 720; ++x) shot.pixels.push_back(t.headless().pixelAt(x, y));
    label->removeFromParent();
    return shot;
}

TEST_F(GlyphRunTest, AGlyphByGlyphLabelLooksAsItsPicture)
{
    auto* backdrop = LayerColor::create(Color4B(40, 90, 160, 255));
    scene()->addChild(backdrop, -10);
    const char* texts[] = {"0", "21,733,492", "1,111", "x110", "7 7", "산타 코인 7"};
    for (const Style& style : kStyles)
        for (const char* text : texts) {
            const bool korean = static_cast<unsigned char>(text[0]) >= 0x80;
            if (korean != (std::string(style.name) == "korean")) continue;
            SCOPED_TRACE(std::string(style.name) + " \"" + text + "\"");
            const Shot a = draw(*this, makeLabel(style, text, false));
            // Made for another text first, as a score label is.
            Label* glyphs = makeLabel(style, "9", true);
            glyphs->setString(text);
            // Text in a font that kerns some of its pairs may be drawn whole; either way it
            // must look the same.
            if (style.hud) {
                ASSERT_TRUE(glyphs->drawsGlyphByGlyph());
            }
            const Shot b = draw(*this, glyphs);
            EXPECT_EQ(a.size.width, b.size.width);
            EXPECT_EQ(a.size.height, b.size.height);
            // Where two glyphs' outlines overlap, the font library keeps the higher coverage
            // and the screen blends them: a few edge pixels may differ by a little.
            int inked = 0, differing = 0, worst = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i) {
                const Color4B p = a.pixels[i], q = b.pixels[i];
                if (p != Color4B(40, 90, 160, 255)) ++inked;
                const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                worst = std::max(worst, d);
                if (d > 3) ++differing;
            }
            EXPECT_GT(inked, 100) << "the text shows";
            EXPECT_LE(differing, inked / 100) << "worst difference " << worst;
        }
}

// Scaled and turned, each glyph's quad lands on the screen's pixels on its own, so edges
// may fall a pixel either way; the text still covers the same ground.
TEST_F(GlyphRunTest, ScaledAndSkewedTextCoversWhatItsPictureCovers)
{
    auto* backdrop = LayerColor::create(Color4B(40, 90, 160, 255));
    scene()->addChild(backdrop, -10);
    for (const Style& style : {kStyles[0], kStyles[2]}) {
        SCOPED_TRACE(style.name);
        const Shot a = draw(*this, makeLabel(style, "21,733", false, 0.75f, 20));
        const Shot b = draw(*this, makeLabel(style, "21,733", true, 0.75f, 20));
        int inkedA = 0, inkedB = 0, both = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const bool p = a.pixels[i] != Color4B(40, 90, 160, 255), q = b.pixels[i] != Color4B(40, 90, 160, 255);
            inkedA += p, inkedB += q, both += p && q;
        }
        EXPECT_GT(inkedA, 100);
        EXPECT_NEAR(inkedB, inkedA, inkedA / 20);
        EXPECT_GT(both, inkedA * 9 / 10);
    }
}

TEST_F(GlyphRunTest, SeeThroughLayeredTextIsDrawnAsOnePicture)
{
    auto* backdrop = LayerColor::create(Color4B(40, 90, 160, 255));
    scene()->addChild(backdrop, -10);
    const Style& score = kStyles[0];
    Label* picture = makeLabel(score, "48,120", false);
    picture->setOpacity(120);
    const Shot a = draw(*this, picture);
    Label* glyphs = makeLabel(score, "48,120", true);
    glyphs->setOpacity(120);
    const Shot b = draw(*this, glyphs);
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differing, 0) << "faded, the outline must not show through the letters";
}

TEST_F(GlyphRunTest, TextTheGlyphsCannotDrawFallsBackToAPicture)
{
    Label* label = makeLabel(kStyles[1], "123", true);
    EXPECT_TRUE(label->drawsGlyphByGlyph());
    // Hangul is not in this font, and a second line is not one run.
    label->setString("점수 123");
    EXPECT_FALSE(label->drawsGlyphByGlyph());
    label->setString("1\n2");
    EXPECT_FALSE(label->drawsGlyphByGlyph());
    EXPECT_EQ(label->getLines().size(), 2u);
    label->setString("456");
    EXPECT_TRUE(label->drawsGlyphByGlyph());
    label->setDimensions(300, 0);
    EXPECT_FALSE(label->drawsGlyphByGlyph());

    // This font kerns a digit and a comma: laid out by their own advances they would sit a
    // pixel apart from where the font puts them.
    Label* kerned = makeLabel(kStyles[3], "1111", true);
    EXPECT_TRUE(kerned->drawsGlyphByGlyph());
    kerned->setString("1,111");
    EXPECT_FALSE(kerned->drawsGlyphByGlyph());
}

TEST_F(GlyphRunTest, AStyleSetInStepsDrawsGlyphsOnlyForTheStyleDrawn)
{
    // The combo count goes up a size as an outline and then a size: the style between the
    // two calls is never shown, and no glyph of it may be drawn into an atlas.
    Label* label = makeLabel(kStyles[1], "25", true);
    scene()->addChild(label);
    step();
    headless().drawFrame();
    label->enableOutline(Color4B::BLACK(), 7);
    label->setFontSize(135);
    EXPECT_GT(label->getContentSize().width, 0) << "the size is known before it is drawn";
    const Size before = label->getContentSize();
    step();
    headless().drawFrame();
    EXPECT_TRUE(label->drawsGlyphByGlyph());
    EXPECT_EQ(label->getContentSize().width, before.width);
    EXPECT_EQ(label->getContentSize().height, before.height);
    LabelStyle between = label->getStyle();
    between.fontSize = kStyles[1].size;
    EXPECT_EQ(backend::glyphAtlasTexture(*backend::glyphAtlasFor(between)), nullptr);
    EXPECT_NE(backend::glyphAtlasTexture(*backend::glyphAtlasFor(label->getStyle())), nullptr);
}

TEST_F(GlyphRunTest, TheAtlasGrowsWithoutMovingWhatItHolds)
{
    // A big font's every digit and letter outgrows the first texture several times; the
    // label drawn first must still show the glyphs it was laid out with.
    auto* backdrop = LayerColor::create(Color4B(40, 90, 160, 255));
    scene()->addChild(backdrop, -10);
    const Style big{"big", false, "fonts/helsinki.ttf", 150, 4, true, Color4B::WHITE()};
    const Shot before = draw(*this, makeLabel(big, "1,234", false));
    Label* early = makeLabel(big, "1,234", true);
    ASSERT_TRUE(early->drawsGlyphByGlyph());
    auto* kept = Node::create();  // holds the label, undrawn, over the frames below
    kept->setVisible(false);
    scene()->addChild(kept);
    kept->addChild(early);
    auto atlas = backend::glyphAtlasFor(early->getStyle());
    ASSERT_NE(atlas, nullptr);
    // Glyphs go into the atlas as they are drawn.
    draw(*this, makeLabel(big, "1,234", true));
    ASSERT_TRUE(backend::glyphAtlasTexture(*atlas));
    const int firstWidth = backend::glyphAtlasTexture(*atlas)->getPixelsWide();
    Label* many = makeLabel(big, "", true);
    scene()->addChild(many);
    for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        many->setString(std::string(1, c));
        EXPECT_TRUE(many->drawsGlyphByGlyph()) << c;
        step();
        headless().drawFrame();
    }
    many->removeFromParent();
    const Texture* grown = backend::glyphAtlasTexture(*atlas);
    EXPECT_GT(grown->getPixelsWide() * grown->getPixelsHigh(), firstWidth * firstWidth);
    const Shot after = draw(*this, early);
    int differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        const Color4B p = before.pixels[i], q = after.pixels[i];
        differing += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 3;
    }
    EXPECT_LE(differing, 60);
}

// The combo count changes its text and its size in one frame. Its glyphs of the new size go
// into that size's atlas as it is drawn, and the atlas may grow then: a label of that size
// drawn before it in the same frame must still show its own glyphs. A window holds the
// frame's quads to its end, headless they are batched: both are tried.
TEST_F(GlyphRunTest, ALabelChangingTextAndSizeInOneFrameLooksAsItsPicture)
{
    auto* backdrop = LayerColor::create(Color4B(40, 90, 160, 255));
    scene()->addChild(backdrop, -10);
    const Style combo = kStyles[2];
    auto frame = [this] {
        step();
        headless().drawFrame();
        std::vector<Color4B> pixels;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) pixels.push_back(headless().pixelAt(x, y));
        return pixels;
    };
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "the frame's quads held to its end" : "the quads batched as they come");
        headless().renderer()->setSkipHidden(held);
        Label* earlierPicture = makeLabel(combo, "1", false);
        earlierPicture->setPosition(360, 1000);
        Label* changedPicture = makeLabel(combo, "1234", false);
        scene()->addChild(earlierPicture, 0);
        scene()->addChild(changedPicture, 1);
        const std::vector<Color4B> expected = frame();
        earlierPicture->removeFromParent();
        changedPicture->removeFromParent();

        // The earlier label is the first of its size: the atlas holds little yet.
        Label* earlier = makeLabel(combo, "1", true);
        earlier->setPosition(360, 1000);
        Label* changing = makeLabel(combo, "3", true);
        changing->enableOutline(Color4B(20, 10, 60, 255), 5);
        changing->setFontSize(70);
        scene()->addChild(earlier, 0);
        scene()->addChild(changing, 1);
        frame();
        ASSERT_TRUE(earlier->drawsGlyphByGlyph());
        auto atlasArea = [&] {
            const Texture* atlas = backend::glyphAtlasTexture(*backend::glyphAtlasFor(earlier->getStyle()));
            return atlas ? atlas->getPixelsWide() * atlas->getPixelsHigh() : 0;
        };
        const int areaBefore = atlasArea();

        changing->enableOutline(Color4B(20, 10, 60, 255), combo.outline);
        changing->setFontSize(combo.size);
        changing->setString("1234");
        const std::vector<Color4B> shown = frame();
        EXPECT_GT(atlasArea(), areaBefore) << "the atlas grew in that frame";
        int inked = 0, differing = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Color4B p = expected[i], q = shown[i];
            if (p != Color4B(40, 90, 160, 255)) ++inked;
            differing += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 3;
        }
        EXPECT_GT(inked, 1000);
        EXPECT_LE(differing, inked / 100);
        earlier->removeFromParent();
        changing->removeFromParent();
        step();
        backend::releaseFonts();  // the next round starts from an empty atlas again
    }
}

// The atlas keeps a byte of coverage a pixel, not a copy of its texture: the renderer's
// copy, handed each glyph as it came (and grown meanwhile), has the very pixels a new
// renderer gets from the coverage.
TEST_F(GlyphRunTest, AnAtlasKeepsNoCopyOfItsTextureAndANewRendererGetsTheSamePixels)
{
    SDL_Renderer* harnessRenderer = backend::currentRenderer();
    SDL_Surface* targets[2];
    SDL_Renderer* renderers[2];
    for (int i = 0; i < 2; ++i) {
        targets[i] = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_RGBA32);
        renderers[i] = SDL_CreateSoftwareRenderer(targets[i]);
    }
    backend::setCurrentRenderer(renderers[0]);
    LabelStyle style;
    style.fontFile = "fonts/helsinki.ttf";
    style.fontSize = 150;
    style.outlineSize = 3;
    auto atlas = backend::glyphAtlasFor(style);
    ASSERT_NE(atlas, nullptr);
    std::vector<backend::GlyphPiece> pieces;
    int w = 0, h = 0, grew = 0, lastArea = 0;
    for (const char* line : {"01", "23", "45", "67", "89"}) {
        ASSERT_TRUE(backend::layoutGlyphRun(*atlas, style, line, &pieces, w, h)) << line;
        const Texture* t = backend::glyphAtlasTexture(*atlas);
        grew += lastArea > 0 && t->getPixelsWide() * t->getPixelsHigh() > lastArea;
        lastArea = t->getPixelsWide() * t->getPixelsHigh();
    }
    EXPECT_GE(grew, 1);
    const auto& texture = static_cast<const backend::SdlTexture&>(*backend::glyphAtlasTexture(*atlas));
    EXPECT_FALSE(texture.holdsPixels()) << "no RGBA copy of the atlas on this side";

    // Each renderer's texture copied as it is (no blending) and read back.
    std::vector<Uint32> copies[2];
    int inked = 0;
    for (int i = 0; i < 2; ++i) {
        backend::setCurrentRenderer(renderers[i]);
        SDL_Texture* uploaded = texture.textureFor(renderers[i]);
        ASSERT_NE(uploaded, nullptr);
        SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderers[i], 1, 2, 3, 4);
        SDL_RenderClear(renderers[i]);
        const SDL_Rect place{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()};
        SDL_RenderCopy(renderers[i], uploaded, nullptr, &place);
        SDL_RenderPresent(renderers[i]);
        SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
        for (int y = 0; y < place.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(targets[i]->pixels) + y * targets[i]->pitch);
            copies[i].insert(copies[i].end(), row, row + place.w);
        }
    }
    for (Uint32 p : copies[0]) inked += (p >> 24) != 0;
    EXPECT_GT(inked, 10000);
    EXPECT_TRUE(copies[0] == copies[1]) << "the coverage gives the pixels the renderer was handed";

    atlas.reset();
    backend::releaseFonts();
    backend::setCurrentRenderer(harnessRenderer);
    for (int i = 0; i < 2; ++i) {
        SDL_DestroyRenderer(renderers[i]);
        SDL_FreeSurface(targets[i]);
    }
}

} // namespace
