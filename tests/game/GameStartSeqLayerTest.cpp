// The intro of a game started from the menu: played to its end it hands over to the game
// with a puff; a tap skips it at once.
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/TextureCache.h"
#include "game/BuildingLayer.h"
#include "game/GameStartSeqLayer.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "sound/SoundManager.h"

#include <string>

namespace {
using namespace engine;

// Boots a game with its intro and follows the two ways out of it: the intro left to run to its
// end, or cut short by a tap. The helpers look at the live node tree and the audio journal anew on
// each call, so a test can ask before and after a step and compare. The hand-over shows as Intro()
// turning null while Streets() goes from zero to one. The last test turns to the texture cache,
// which must let the intro's pictures go.
class GameStartSeqLayerTest : public harness::GameTest {
public:
    CGameStartSeqLayer* Intro() const { return dynamic_cast<CGameStartSeqLayer*>(find(CGameStartSeqLayer::NAME)); }

    int Streets() const
    {
        // A count instead of a flag, so a hand-over that ran twice would show as 2.
        int n = 0;
        for (Node* child : game()->getChildren()) n += dynamic_cast<CBuildingLayer*>(child) != nullptr;
        return n;
    }

    // Children of the game layer at the puff's depth (the results are not up).
    int Puffs() const
    {
        int n = 0;
        for (Node* child : game()->getChildren()) n += child->getLocalZOrder() == CMainScene::Z_CHANGE_PUFF;
        return n;
    }

    // The journal keeps earlier plays too, so callers compare with a count taken before, or expect
    // zero for the whole run.
    int Played(SOUND_KIND kind) const
    {
        const std::string path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const auto& e : AudioEngine::journal()) n += e.op == AudioJournalEntry::Op::Play && e.path == path;
        return n;
    }
};

TEST_F(GameStartSeqLayerTest, PlayedToItsEndTheIntroHandsOverWithAPuff)
{
    ASSERT_NO_FATAL_FAILURE(boot("game"));
    ASSERT_NE(Intro(), nullptr);
    EXPECT_TRUE(game()->m_bPause) << "no clock runs during the intro";
    EXPECT_EQ(Streets(), 0);

    // Face and body meet at the playing reindeer's head at 1.75 s.
    stepSeconds(1.75f);
    const Vec2 target = CGameStartSeqLayer::TargetPoint();
    EXPECT_NEAR(Intro()->m_pFace->getPositionX(), target.x, 0.01f);
    EXPECT_NEAR(Intro()->m_pFace->getPositionY(), target.y, 0.01f);
    EXPECT_NEAR(Intro()->m_pBody->getPositionX(), target.x, 0.01f);
    EXPECT_NEAR(Intro()->m_pFace->getScale(), 0.19f, 1e-4f);
    EXPECT_NEAR(Intro()->m_pBody->getScale(), 0.4f, 1e-4f);
    EXPECT_EQ(Intro()->m_pFace->getImagePath(), "frostel_face_3.png");

    stepSeconds(0.1f);
    EXPECT_EQ(Intro(), nullptr) << "gone at 1.85 s";
    EXPECT_EQ(Streets(), 1);
    ASSERT_NE(game()->m_pPlayer, nullptr);
    step();
    EXPECT_EQ(Puffs(), 1) << "the puff covers the hand-over";
    // Taken once the puff is up: its sound must come within the next 0.12 s and add exactly one.
    const int changes = Played(SOUND_KIND_COSTUME_CHANGE);
    stepSeconds(0.12f);
    EXPECT_EQ(Played(SOUND_KIND_COSTUME_CHANGE), changes + 1);
    EXPECT_FALSE(game()->m_bPlaying) << "the start show waits half a second after the intro";
    // About 0.59 s after the hand-over by now (one frame, 0.12 s and 0.45 s), past the half second
    // of waiting; at the check before it was about 0.14 s.
    stepSeconds(0.45f);
    EXPECT_TRUE(game()->m_bPlaying);
    EXPECT_TRUE(waitUntilPlaying(2.0f));
}

// The name becomes the test's suffix, so it may hold only letters, digits and underscores.
struct SkipCase {
    const char* name;
    float seconds;  // into the intro
};

class IntroSkip : public GameStartSeqLayerTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(IntroSkip, ATapSkipsTheIntroAndStartsTheGameOnce)
{
    const SkipCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("game"));
    stepSeconds(c.seconds);
    ASSERT_NE(Intro(), nullptr);
    tap(Vec2(360, 640));
    EXPECT_EQ(Intro(), nullptr);
    EXPECT_EQ(Streets(), 1);
    EXPECT_TRUE(game()->m_bPause) << "the start show has begun at once";
    // In the late case this reaches 2.3 s, past the 1.85 s at which an intro left alone is gone,
    // so a hand-over still pending would add a second street here.
    stepSeconds(0.5f);
    EXPECT_EQ(Streets(), 1) << "the intro's own hand-over is gone with it";
    EXPECT_EQ(Puffs(), 0) << "no puff for a skipped intro";
    EXPECT_EQ(Played(SOUND_KIND_COSTUME_CHANGE), 0);
    EXPECT_TRUE(waitUntilPlaying(1.5f));
    EXPECT_FALSE(game()->m_bGameOver) << "the skipping tap is no answer";
}

INSTANTIATE_TEST_SUITE_P(EarlyAndLate, IntroSkip,
                         ::testing::Values(SkipCase{"InTheFirstFrame", 0.0f}, SkipCase{"JustBeforeItEnds", 1.8f}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(GameStartSeqLayerTest, OverTheIntroGivesBackTheReindeersBigFaces)
{
    ASSERT_NO_FATAL_FAILURE(boot("game"));
    auto& cache = TextureCache::getInstance();
    // The cache is asked by the file behind a picture, so the file names are looked up while the
    // intro still shows the faces.
    const std::string first = cache.source("frostel_face_2.png")->file;
    stepSeconds(0.6f);  // the second face has come
    const std::string second = cache.source("frostel_face_3.png")->file;
    ASSERT_TRUE(cache.holds(first) && cache.holds(second));
    // A whole duration on top of the 0.6 s already run, so the intro is over whatever its exact
    // length.
    stepSeconds(CGameStartSeqLayer::DURATION);
    ASSERT_EQ(Intro(), nullptr);
    step();
    EXPECT_FALSE(cache.holds(first)) << "nothing shows the faces in play";
    EXPECT_FALSE(cache.holds(second));
}

} // namespace
