// The play screen drawn the cheap way is the same picture, pixel for pixel, as drawn the
// plain way: every quad every frame, over a cleared screen. (Headless draws through SDL's
// software rasteriser, which draws one-colour images textured whatever is asked: the
// OpenGL window's test has them untextured.) Frames of busy play (stars
// twinkling and wandering, the street going by, the HUD counting) are drawn each way in
// turn and read back whole.
#include "engine/backend/Headless.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/StillLayer.h"
#include "game/BGLayer.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"

#include <string>
#include <vector>

namespace {
using namespace engine;
using engine::backend::SdlRenderer;

// How the renderer draws: the plain way, and each saving.
struct Way {
    const char* what;
    bool holdPictures;
    bool skipHidden;
    bool skipCoveredBackground;
    bool oneColourUntextured;
};

const Way kPlain{"every quad every frame", false, false, false, false};
const Way kWays[] = {
    {"the sky and mountains held", true, false, false, false},
    {"held, and hidden quads left out", true, true, false, false},
    {"hidden quads left out alone", false, true, false, false},
    {"no background under a cover", false, false, true, false},
    {"held, no background under it", true, false, true, false},
    {"one-colour images untextured", false, false, false, true},
    {"untextured, hidden quads left out", false, true, false, true},
    {"every saving (the window's way)", true, true, true, true},
};

class PlayPictureTest : public harness::GameTest {
public:
    std::vector<Color4B> Draw(const Way& way)
    {
        SdlRenderer* renderer = headless().renderer();
        renderer->setHoldPictures(way.holdPictures);
        renderer->setSkipHidden(way.skipHidden);
        renderer->setSkipCoveredBackground(way.skipCoveredBackground);
        Sprite::setOneColourUntextured(way.oneColourUntextured);
        headless().drawFrame();
        std::vector<Color4B> pixels;
        pixels.reserve(720 * 1280);
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) pixels.push_back(headless().pixelAt(x, y));
        return pixels;
    }

    // Pixels that differ between the plain way and `way`, in the frame as it stands. A
    // screen shows no transparency (a screenshot is saved opaque): what is left in the
    // surface's alpha is not the picture.
    size_t Differing(const Way& way)
    {
        const std::vector<Color4B> plain = Draw(kPlain), cheap = Draw(way);
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            differing += plain[i].r != cheap[i].r || plain[i].g != cheap[i].g || plain[i].b != cheap[i].b;
        return differing;
    }
};

TEST_F(PlayPictureTest, EveryWayOfDrawingPlayGivesThePlainPicture)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // Eight moments of play 1.5 s apart: every star has faded, moved and come back.
    SdlRenderer* renderer = headless().renderer();
    const int skipped = renderer->backgroundsSkipped();
    for (int moment = 0; moment < 8; ++moment) {
        for (int i = 0; i < 3; ++i) answerRightWhenPossible();
        stepSeconds(1.5f);
        for (const Way& way : kWays) EXPECT_EQ(Differing(way), 0u) << way.what << ", moment " << moment;
    }
    // The sky covers the design area: every way that may leave the background out did.
    EXPECT_EQ(renderer->backgroundsSkipped() - skipped, 8 * 3);
    Sprite::setOneColourUntextured(true);
}

TEST_F(PlayPictureTest, ThePauseOverlaysVeilGivesThePlainPicture)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    stepSeconds(1.0f);
    // The veil is black_50.png over the whole screen, its panel over it.
    pressKey(KeyCode::KEY_BACK);
    stepSeconds(1.0f);
    ASSERT_TRUE(game()->m_bPause);
    for (const Way& way : kWays) EXPECT_EQ(Differing(way), 0u) << way.what;
    Sprite::setOneColourUntextured(true);
}

TEST_F(PlayPictureTest, ImagesOfOneColourAreKnownWhereverTheyAreStored)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    struct Case {
        const char* image;
        bool oneColour;
        Color4B colour;
    };
    // white.png has a file of its own, the veils sit in the play atlas.
    const Case cases[] = {
        {"white.png", true, Color4B(255, 255, 255, 255)}, {"black_50.png", true, Color4B(0, 0, 0, 128)},
        {"black_75.png", true, Color4B(0, 0, 0, 191)},    {"bg/bg_sky.png", false, {}},
        {"ui/star_icon_32.png", false, {}},
    };
    for (const Case& c : cases) {
        auto frame = SpriteFrame::create(c.image);
        ASSERT_NE(frame->texture(), nullptr) << c.image;
        EXPECT_EQ(frame->oneColour(), c.oneColour) << c.image;
        if (c.oneColour) {
            EXPECT_EQ(frame->source->colour, c.colour) << c.image;
        }
    }
}

TEST_F(PlayPictureTest, TheSkyAndMountainsAreDrawnAgainOnlyWhenTheyChange)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    SdlRenderer* renderer = headless().renderer();
    renderer->setHoldPictures(true);
    headless().drawFrame();
    const int drawn = renderer->heldPicturesDrawn();
    for (int i = 0; i < 30; ++i) {
        step();
        headless().drawFrame();
    }
    EXPECT_EQ(renderer->heldPicturesDrawn(), drawn) << "thirty frames of play copy the kept picture";

    // A mountain recoloured is a new picture, drawn once and then kept; it is the plain one.
    auto* still = game()->m_pBGLayer->m_pStill;
    ASSERT_NE(still, nullptr);
    ASSERT_GE(still->getChildrenCount(), 2u);
    still->getChildren()[1]->setColor(Color3B(90, 120, 200));
    headless().drawFrame();
    headless().drawFrame();
    EXPECT_EQ(renderer->heldPicturesDrawn(), drawn + 1);
    EXPECT_EQ(Differing(kWays[0]), 0u);

    // Another output size (a resized window) draws it anew at that size.
    const int before = renderer->heldPicturesDrawn();
    renderer->setOutputSize(540, 960);
    headless().drawFrame();
    EXPECT_EQ(renderer->heldPicturesDrawn(), before + 1);
    renderer->setOutputSize(720, 1280);
}

// In a window a changed sky (a new size, a new pixel set's art) is made a band a frame: the
// old picture shows whole until the new one is made, which is then the plain picture.
TEST_F(PlayPictureTest, InAWindowAChangedSkyIsMadeOverFramesTheOldShowingUntilThen)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    SdlRenderer* renderer = headless().renderer();
    renderer->setHeldInSteps(true);
    const std::vector<Color4B> before = Draw(kWays[0]);
    const int drawn = renderer->heldPicturesDrawn();
    auto* still = game()->m_pBGLayer->m_pStill;
    ASSERT_NE(still, nullptr);
    ASSERT_GE(still->getChildrenCount(), 2u);
    still->getChildren()[1]->setColor(Color3B(90, 120, 200));
    int frames = 0;
    while (renderer->heldPicturesDrawn() == drawn && frames < 20) {
        const std::vector<Color4B> shown = Draw(kWays[0]);
        ++frames;
        if (renderer->heldPicturesDrawn() != drawn) break;
        size_t changed = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            changed += shown[i].r != before[i].r || shown[i].g != before[i].g || shown[i].b != before[i].b;
        EXPECT_EQ(changed, 0u) << "frame " << frames << " shows the picture as it was";
    }
    EXPECT_GT(frames, 2) << "made over frames";
    EXPECT_LT(frames, 20);
    EXPECT_EQ(Differing(kWays[0]), 0u) << "then the plain picture";
}

TEST_F(PlayPictureTest, AHeldPictureNotFirstInItsFrameIsDrawnAsEver)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // Something drawn under the still picture would be covered by its opaque copy: the
    // renderer draws the picture's quads instead, and the picture stays the plain one.
    auto* under = Sprite::create("white.png");
    under->setColor(Color3B(200, 0, 0));
    under->setPosition(360, 1200);
    game()->m_pBGLayer->addChild(under, -1);
    SdlRenderer* renderer = headless().renderer();
    const int drawn = renderer->heldPicturesDrawn();
    EXPECT_EQ(Differing(kWays[0]), 0u);
    EXPECT_EQ(renderer->heldPicturesDrawn(), drawn);
}

} // namespace
