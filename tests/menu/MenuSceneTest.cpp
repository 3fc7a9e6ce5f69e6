// The main menu as a player uses it: the start area (tutorial first, then the game with
// its intro, or at once without it on a second tap), the shop panel and when it closes,
// the back key's order, the sound switch, the free gift, the Christmas present and the
// bottom row of a player who has rated the game.
#include "menu/MenuScene.h"

#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "data/DataManager.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "menu/FreeGiftLayer.h"
#include "menu/ItemShopLayer.h"
#include "menu/ShopLayer.h"
#include "overlays/PopUpLayer.h"
#include "bridge/DesktopActivity.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <string>
#include <vector>

namespace {
using namespace engine;

class MenuSceneTest : public harness::GameTest {
protected:
    void bootMenu(const std::function<void()>& prepare = {})
    {
        ASSERT_NO_FATAL_FAILURE(boot("menu", prepare));
        step();
        ASSERT_NE(menu(), nullptr);
    }
    CMenuScene* menu() const { return GetMenuScene(); }
    bool has(const char* child) const { return menu() && menu()->getChildByName(child); }
    void openPanel()
    {
        ASSERT_TRUE(press("ShopButton"));
        stepSeconds(0.3f);
        ASSERT_TRUE(menu()->IsItemShopPanelShown());
    }
    int timesPlayed(SOUND_KIND kind) const
    {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const AudioJournalEntry& e : AudioEngine::journal())
            if (e.op == AudioJournalEntry::Op::Play && e.path == path) ++n;
        return n;
    }
    void seenTutorial() { player()->m_bTutorial = true; }
};

TEST_F(MenuSceneTest, FirstTapOnTheStartAreaOpensTheTutorialWhoseEndStartsTheGameWithItsIntro)
{
    bootMenu();
    ASSERT_TRUE(press("StartArea"));
    step();
    ASSERT_TRUE(has("CTutorialLayer"));
    EXPECT_FALSE(menu()->IsStarting());

    // A tap beside the next button reaches nothing below the tutorial.
    tap(Vec2(360, 600));
    step();
    EXPECT_FALSE(menu()->IsStarting());

    ASSERT_TRUE(stepUntil([&] { return findVisible("NextButton") != nullptr; }, 1.1f));
    ASSERT_TRUE(press("NextButton"));
    step();
    // The last page offers its button only once everything on it has been shown.
    stepSeconds(6.9f);
    EXPECT_EQ(findVisible("NextButton"), nullptr);
    stepSeconds(0.2f);
    ASSERT_TRUE(press("NextButton"));
    EXPECT_TRUE(player()->IsTutorial());
    EXPECT_NE(tempDir().read("player_data.json").find("\"tutorial\":true"), std::string::npos);
    EXPECT_TRUE(menu()->IsStarting());

    ASSERT_TRUE(stepUntil([&] { return game() != nullptr; }, 1.0f));
    EXPECT_FALSE(game()->m_bQuickStart);
    EXPECT_EQ(GetMenuScene(), nullptr);
}

struct StartTapsCase {
    bool secondTap;
    float secondsToGame;  // at most
    bool quickStart;
};

class StartTaps : public MenuSceneTest, public ::testing::WithParamInterface<StartTapsCase> {};

TEST_P(StartTaps, OneTapStartsWithTheIntroAfterTheFadeAndASecondTapStartsAtOnceWithout)
{
    const StartTapsCase& c = GetParam();
    bootMenu([&] { seenTutorial(); });
    ASSERT_TRUE(press("StartArea"));
    step();
    ASSERT_TRUE(menu()->IsStarting());
    EXPECT_FALSE(has("CTutorialLayer"));
    // The menu's buttons stop answering while it fades, except the start area.
    EXPECT_FALSE(menu()->m_pSoundButton->isEnabled());
    stepSeconds(0.3f);
    ASSERT_EQ(game(), nullptr);
    if (c.secondTap) {
        ASSERT_TRUE(press("StartArea"));
    }
    ASSERT_TRUE(stepUntil([&] { return game() != nullptr; }, c.secondsToGame));
    EXPECT_EQ(game()->m_bQuickStart, c.quickStart);
    EXPECT_EQ(timesPlayed(SOUND_KIND_START_CLICK), c.secondTap ? 2 : 1);
}

const StartTapsCase kStartTapsCases[] = {{false, 0.85f, false}, {true, 0.0f, true}};

INSTANTIATE_TEST_SUITE_P(SingleAndDoubleTap, StartTaps, ::testing::ValuesIn(kStartTapsCases),
                         [](const ::testing::TestParamInfo<StartTapsCase>& info) {
                             return std::string(info.param.secondTap ? "DoubleTap" : "SingleTap");
                         });

TEST_F(MenuSceneTest, TheShopPanelClosesOnATapOutsideItAndOnTheStartAreaButNotOnItself)
{
    bootMenu([&] { seenTutorial(); });
    ASSERT_NO_FATAL_FAILURE(openPanel());
    // Inside the panel, away from its buttons (the shop icon lies under it): it stays.
    tap(Vec2(200, 1060));
    stepSeconds(0.3f);
    EXPECT_TRUE(menu()->IsItemShopPanelShown());
    ASSERT_TRUE(press("ShopButton"));
    stepSeconds(0.3f);
    EXPECT_TRUE(menu()->IsItemShopPanelShown());

    // Anywhere outside it.
    tap(Vec2(550, 1150));
    stepSeconds(0.3f);
    EXPECT_FALSE(menu()->IsItemShopPanelShown());

    // The start area only closes it: no game, no tutorial.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(press("StartArea"));
    stepSeconds(0.3f);
    EXPECT_FALSE(menu()->IsItemShopPanelShown());
    EXPECT_FALSE(menu()->IsStarting());

    // Its buttons open their shop and close it.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    EXPECT_TRUE(dump()["inspectors"]["menu"]["shopPanelShown"].GetBool());
    ASSERT_TRUE(press("ItemShopButton"));
    stepSeconds(0.3f);
    EXPECT_TRUE(has("CItemShopLayer"));
    EXPECT_FALSE(menu()->IsItemShopPanelShown());
    // The dump tells the same, with the shop's selection.
    rapidjson::Document state = dump();
    const rapidjson::Value& section = state["inspectors"]["menu"];
    EXPECT_FALSE(section["shopPanelShown"].GetBool());
    ASSERT_EQ(section["openLayers"].Size(), 1u);
    EXPECT_STREQ(section["openLayers"][0].GetString(), "CItemShopLayer");
    EXPECT_EQ(section["itemShop"]["selectedItem"].GetUint(), 0u);
}

TEST_F(MenuSceneTest, TheBackKeyClosesTheTopTenThenAPopUpThenTheCostumeShopThenTheItemShopThenAsksToQuit)
{
    bootMenu();
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(press("ItemShopButton"));
    step();
    // The item shop covers the panel's button; the costume shop is opened the way the panel does.
    menu()->buttonEvent(menu()->m_pCostumeShopButton, Widget::TouchEventType::ENDED);
    OpenPopUp(menu(), POPUP_KIND_RATE_GAME);
    OpenPopUp(menu(), POPUP_KIND_VIDEO_AD);
    // The leaderboard button, pressed the same way, shows the top ten over all of them (the
    // desktop has no game service to sign in to).
    menu()->buttonEvent(menu()->m_pRankButton, Widget::TouchEventType::ENDED);
    step();
    auto popUps = [&] {
        int n = 0;
        for (Node* child : menu()->getChildren()) n += child->getName() == "CPopUpLayer";
        return n;
    };
    ASSERT_EQ(popUps(), 2);
    ASSERT_TRUE(has("CShopLayer") && has("CItemShopLayer"));
    ASSERT_TRUE(has("RankingList"));

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(has("RankingList"));
    ASSERT_EQ(popUps(), 2) << "only the list closed";

    pressKey(KeyCode::KEY_BACK);
    step();
    ASSERT_EQ(popUps(), 1);
    // The newest one went first.
    EXPECT_EQ(dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"))->GetKind(), POPUP_KIND_RATE_GAME);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(popUps(), 0);
    EXPECT_TRUE(has("CShopLayer"));

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(has("CShopLayer"));
    EXPECT_TRUE(has("CItemShopLayer"));
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(has("CItemShopLayer"));

    pressKey(KeyCode::KEY_BACK);
    step();
    auto* quit = dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->GetKind(), POPUP_KIND_EXIT_GAME);
}

struct FullScreenCase {
    const char* what;
    const char* button;  // opens it
    const char* layer;
    float shownFor;      // seconds before the back key
};
void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.what; }

class BackKeyOverAFullScreenLayer : public MenuSceneTest, public ::testing::WithParamInterface<FullScreenCase> {};

// The tutorial, the credits and a gift reveal cover the whole menu: the back key closes
// them as their own close does and never asks to quit over them; the next one asks.
TEST_P(BackKeyOverAFullScreenLayer, ClosesItBeforeAskingToQuit)
{
    const FullScreenCase& c = GetParam();
    bootMenu([this] { seenTutorial(); });
    ASSERT_TRUE(press(c.button));
    stepSeconds(c.shownFor);
    ASSERT_TRUE(has(c.layer));
    pressKey(KeyCode::KEY_BACK);
    stepSeconds(0.2f);
    EXPECT_FALSE(has(c.layer));
    EXPECT_FALSE(has("CPopUpLayer")) << "no question over it";
    pressKey(KeyCode::KEY_BACK);
    step();
    auto* quit = dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->GetKind(), POPUP_KIND_EXIT_GAME);
}

INSTANTIATE_TEST_SUITE_P(Layers, BackKeyOverAFullScreenLayer,
                         ::testing::Values(FullScreenCase{"Tutorial", "TutorialButton", "CTutorialLayer", 0.5f},
                                           FullScreenCase{"Credits", "CreditsArea", "CCreditsLayer", 0.5f},
                                           FullScreenCase{"GiftReveal", "FreeGiftButton", "CFreeGiftLayer", 3.2f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MenuSceneTest, TheBackKeyLeavesAGiftRevealThatCannotCloseYetAsItIs)
{
    bootMenu();
    ASSERT_TRUE(press("FreeGiftButton"));
    stepSeconds(1);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_TRUE(has("CFreeGiftLayer")) << "a tap would not close it yet either";
    EXPECT_FALSE(has("CPopUpLayer"));
}

TEST_F(MenuSceneTest, TheSoundButtonSwitchesTheMuteMarkAndTheSettingAndClicksWhenSwitchedOn)
{
    bootMenu();
    ASSERT_FALSE(menu()->m_pMuteMark->isVisible());
    ASSERT_TRUE(press("SoundButton"));
    EXPECT_TRUE(menu()->m_pMuteMark->isVisible());
    EXPECT_TRUE(CDataManager::GetInstance().GetConfig().IsSoundMute());
    EXPECT_NE(tempDir().read("config.json").find("true"), std::string::npos);
    const int clicksMuted = timesPlayed(SOUND_KIND_CLICK);
    EXPECT_EQ(clicksMuted, 0);

    ASSERT_TRUE(press("SoundButton"));
    EXPECT_FALSE(menu()->m_pMuteMark->isVisible());
    EXPECT_FALSE(CDataManager::GetInstance().GetConfig().IsSoundMute());
    EXPECT_EQ(timesPlayed(SOUND_KIND_CLICK), 1);
}

TEST_F(MenuSceneTest, TheFreeGiftIsReadyOnTheFirstVisitAndThenWaitsFiveMinutes)
{
    bootMenu();
    step();
    ASSERT_TRUE(menu()->IsGiftReady());
    EXPECT_EQ(menu()->m_pFreeGiftButton->getNormalImagePath(), "ui/full_socks_icon.png");
    EXPECT_EQ(menu()->m_pFreeGiftLabel->getString(), GetText(30));

    const unsigned coins = player()->GetSantaCoin();
    const unsigned items = player()->GetItemCount(ITEM_KIND_CONTINUE) + player()->GetItemCount(ITEM_KIND_COMBO_KEEP);
    ASSERT_TRUE(press("FreeGiftButton"));
    step();
    ASSERT_TRUE(has("CFreeGiftLayer"));
    EXPECT_GT(player()->GetSantaCoin() + player()->GetItemCount(ITEM_KIND_CONTINUE) +
                  player()->GetItemCount(ITEM_KIND_COMBO_KEEP),
              coins + items);
    EXPECT_FALSE(menu()->IsGiftReady());
    EXPECT_EQ(menu()->m_pFreeGiftButton->getNormalImagePath(), "ui/empty_socks_icon.png");
    EXPECT_EQ(menu()->m_pFreeGiftLabel->getString(), "05:00");

    // The reveal goes after its three seconds; the sock now only complains.
    stepSeconds(3.1f);
    tap(Vec2(360, 640));
    step();
    ASSERT_FALSE(has("CFreeGiftLayer"));
    const int errors = timesPlayed(SOUND_KIND_ERROR);
    ASSERT_TRUE(press("FreeGiftButton"));
    step();
    EXPECT_FALSE(has("CFreeGiftLayer"));
    EXPECT_EQ(timesPlayed(SOUND_KIND_ERROR), errors + 1);
    // The countdown runs on: about three seconds have gone.
    const int32_t remain = GetRemainFreeGiftTime();
    EXPECT_GE(remain, 295);
    EXPECT_LE(remain, 297);
    EXPECT_EQ(menu()->m_pFreeGiftLabel->getString(), "04:" + std::to_string(remain - 240));
}

TEST_F(MenuSceneTest, OnChristmasTheMenusPopUpHandsOverThePresentOnce)
{
    Clock::setNow(*Clock::parseLocal("2026-12-25T10:00:00"));
    bootMenu();
    auto* popUp = dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"));
    ASSERT_NE(popUp, nullptr);
    ASSERT_EQ(popUp->GetKind(), POPUP_KIND_XMAS_PRESENT);
    const unsigned coins = player()->GetSantaCoin();
    ASSERT_TRUE(press("OkButton"));
    step();
    auto* reveal = dynamic_cast<CFreeGiftLayer*>(menu()->getChildByName("CFreeGiftLayer"));
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->GetGiftType(), FREE_GIFT_TYPE_COIN_1000);
    EXPECT_EQ(player()->GetSantaCoin(), coins + 1000);
    EXPECT_EQ(player()->GetXmasPresentGetYear(), 2026u);

    // The next visit to the menu this year asks no more.
    shutDown();
    SetUp();
    Clock::setNow(*Clock::parseLocal("2026-12-26T10:00:00"));
    bootMenu();
    EXPECT_FALSE(has("CPopUpLayer"));
}

TEST_F(MenuSceneTest, APlayerWhoHasRatedSeesThreeBottomButtonsAndTheVideoButtonWaitsForTheAdNetwork)
{
    bootMenu([&] { player()->m_bEvaluated = true; });
    const float w = Director::getInstance().getVisibleSize().width;
    EXPECT_EQ(findVisible("RateButton"), nullptr);
    EXPECT_FLOAT_EQ(menu()->m_pSoundButton->getPositionX(), 0.17f * w);
    EXPECT_FLOAT_EQ(menu()->m_pRankButton->getPositionX(), 0.5f * w);
    EXPECT_FLOAT_EQ(menu()->m_pShareButton->getPositionX(), 0.83f * w);

    EXPECT_EQ(findVisible("VideoAdButton"), nullptr);
    menu()->SetVisibleVideoAdsBtn(true);
    ASSERT_TRUE(press("VideoAdButton"));
    auto* offer = dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetKind(), POPUP_KIND_VIDEO_AD);
}

TEST_F(MenuSceneTest, QuittingAsksFirstAndEndsTheProgramOnYes)
{
    auto activity = std::make_shared<platform::DesktopActivity>();
    bool exited = false;
    activity->setExitHandler([&] { exited = true; });
    auto previous = platform::setJavaActivity(activity);
    bootMenu();
    for (const char* answer : {"NoButton", "YesButton"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(press("QuitButton"));
        step();
        auto* question = dynamic_cast<CPopUpLayer*>(menu()->getChildByName("CPopUpLayer"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetKind(), POPUP_KIND_EXIT_GAME);
        ASSERT_TRUE(press(answer));
        step();
        EXPECT_EQ(exited, std::string(answer) == "YesButton");
        if (!exited) {
            EXPECT_FALSE(has("CPopUpLayer"));
        }
    }
    platform::setJavaActivity(previous);
}

} // namespace
