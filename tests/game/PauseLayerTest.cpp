// The pause overlay as a player uses it: it opens over play, stops the clocks, switches the
// sound, and asks before leaving the game.
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Sprite.h"
#include "game/MainScene.h"
#include "game/PauseLayer.h"
#include "game/UILayer.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

namespace {
using namespace engine;

// Boots a whole game and plays it from outside: named buttons are pressed, frames are stepped, and
// then the overlay, the game layer, the sound manager and the saved files are read to see what
// changed. Tests reach the overlay through OpenPause, which first waits for play to run because a
// paused game refuses to open it. Pause() searches by name on every call, so a null result is how
// a test sees that the overlay is gone.
class PauseLayerTest : public harness::GameTest {
public:
    CPauseLayer* Pause() const { return dynamic_cast<CPauseLayer*>(find(CPauseLayer::NAME)); }

    // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    void OpenPause()
    {
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(press(CUILayer::PAUSE_BUTTON_NAME));
        ASSERT_NE(Pause(), nullptr);
        stepSeconds(0.2f);  // the buttons have flown in
    }

    bool Muted() const { return CDataManager::GetInstance().GetConfig().IsSoundMute(); }
};

TEST_F(PauseLayerTest, ItPausesTheGameAndTurnsTheMusicDownWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_NO_FATAL_FAILURE(OpenPause());
    // This pointer is good only while the overlay is open; after Resume the test asks Pause()
    // again instead of touching it.
    CPauseLayer* pause = Pause();
    EXPECT_TRUE(game()->m_bPause);
    EXPECT_FALSE(game()->m_pUILayer->m_pPauseButton->isVisible()) << "no pause button while paused";
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 0.25f);
    const Size visible = Director::getInstance().getVisibleSize();
    EXPECT_NEAR(pause->m_pResumeButton->getPositionX(), 0.5f * visible.width, 0.01f);
    EXPECT_NEAR(pause->m_pResumeButton->getPositionY(), 0.58f * visible.height, 0.01f);
    EXPECT_NEAR(pause->m_pSoundButton->getPositionX(), 0.25f * visible.width, 0.01f);
    EXPECT_NEAR(pause->m_pHomeButton->getPositionX(), 0.75f * visible.width, 0.01f);
    EXPECT_EQ(pause->m_pResumeButton->getOpacity(), 255);

    // Taps below the overlay reach nothing.
    const unsigned delivered = player()->m_nPresentCount;
    // Both results of a tap that got through are checked: a delivery would raise the count, a
    // wrong answer would end the game.
    tapNode(game()->m_pUILayer->m_pPresentButton[game()->m_nCurPresent]);
    EXPECT_EQ(player()->m_nPresentCount, delivered);
    EXPECT_FALSE(game()->m_bGameOver);

    ASSERT_TRUE(press(CPauseLayer::RESUME_BUTTON_NAME));
    EXPECT_TRUE(game()->m_bPause) << "still paused while it fades";
    stepSeconds(0.12f);
    EXPECT_EQ(Pause(), nullptr);
    EXPECT_FALSE(game()->m_bPause);
    EXPECT_TRUE(game()->m_pUILayer->m_pPauseButton->isVisible());
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

TEST_F(PauseLayerTest, TheSoundButtonFlipsTheSettingAndSavesItEachTime)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_NO_FATAL_FAILURE(OpenPause());
    ASSERT_FALSE(Muted());
    ASSERT_TRUE(press(CPauseLayer::SOUND_BUTTON_NAME));
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Pause()->m_pSoundIcon->getImagePath(), "ui/no_sound_icon_128.png");
    // The search takes any "true" in the file, so it relies on mute being the one setting here
    // that can be true. Another setting saved as true would break the check after the second
    // press.
    EXPECT_NE(tempDir().read("config.json").find("true"), std::string::npos) << tempDir().read("config.json");
    ASSERT_TRUE(press(CPauseLayer::SOUND_BUTTON_NAME));
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Pause()->m_pSoundIcon->getImagePath(), "ui/sound_icon_128.png");
    EXPECT_EQ(tempDir().read("config.json").find("true"), std::string::npos) << tempDir().read("config.json");
}

TEST_F(PauseLayerTest, AMutedGameOpensTheOverlayWithTheMuteMark)
{
    // Mute is set before the overlay exists, so the icon has to be chosen from the config on
    // opening, not by a press.
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [] { CDataManager::GetInstance().GetConfig().SetSoundMute(true); }));
    ASSERT_NO_FATAL_FAILURE(OpenPause());
    EXPECT_EQ(Pause()->m_pSoundIcon->getImagePath(), "ui/no_sound_icon_128.png");
}

TEST_F(PauseLayerTest, HomeAsksFirstAndNoKeepsTheOverlayOpen)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_nSantaCoin = 7; }));
    ASSERT_NO_FATAL_FAILURE(OpenPause());
    ASSERT_TRUE(press(CPauseLayer::HOME_BUTTON_NAME));
    ASSERT_NE(find("CPopUpLayer"), nullptr);
    EXPECT_EQ(find("CPopUpLayer")->getParent(), game()) << "the question sits on the game layer, above all";
    step(15);
    ASSERT_TRUE(press("NoButton"));
    EXPECT_EQ(find("CPopUpLayer"), nullptr);
    EXPECT_NE(Pause(), nullptr);
    EXPECT_TRUE(game()->m_bPause);

    ASSERT_TRUE(press(CPauseLayer::HOME_BUTTON_NAME));
    step(15);
    ASSERT_TRUE(press("YesButton"));
    step();
    EXPECT_EQ(GetScene(), nullptr) << "the game is left";
    EXPECT_NE(tempDir().read(CPlayerManager::PLAYER_FILE).find("\"santa_coin\":7"), std::string::npos);
}

TEST_F(PauseLayerTest, ThePauseButtonOpensNothingWhileTheGameIsPausedOrOver)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    // The start show pauses the game.
    step(10);
    // Called directly and not through the button, so the refusal has to come from OpenPauseLayer
    // itself, whatever the button's state.
    game()->m_pUILayer->OpenPauseLayer(false);
    EXPECT_EQ(Pause(), nullptr);
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    game()->m_pUILayer->OpenPauseLayer(false);
    // The back key is another way to the overlay and must be refused as well.
    pressKey(KeyCode::KEY_BACK);
    EXPECT_EQ(Pause(), nullptr);
}

} // namespace
