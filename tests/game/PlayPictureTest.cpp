// The play screen drawn the cheap way is the same picture, pixel for pixel, as drawn the
// plain way: every quad every frame, over a cleared screen. Frames of busy play (stars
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
};

const Way kPlain{"every quad every frame", false, false, false};
const Way kWays[] = {
    {"the sky and mountains held", true, false, false},
    {"held, and hidden quads left out", true, true, false},
    {"hidden quads left out alone", false, true, false},
    {"no background under a cover", false, false, true},
    {"held, no background under it", true, false, true},
    {"every saving (the window's way)", true, true, true},
};

class PlayPictureTest : public harness::GameTest {
public:
    std::vector<Color4B> Draw(const Way& way)
    {
        SdlRenderer* renderer = headless().renderer();
        renderer->setHoldPictures(way.holdPictures);
        renderer->setSkipHidden(way.skipHidden);
        renderer->setSkipCoveredBackground(way.skipCoveredBackground);
        headless().drawFrame();
        std::vector<Color4B> pixels;
        pixels.reserve(720 * 1280);
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) pixels.push_back(headless().pixelAt(x, y));
        return pixels;
    }

    // Pixels that differ between the plain way and `way`, in the frame as it stands.
    size_t Differing(const Way& way)
    {
        const std::vector<Color4B> plain = Draw(kPlain), cheap = Draw(way);
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += !(plain[i] == cheap[i]);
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
