// Each screen's focus as a player without a mouse meets it: what the keys walk and in
// which order, what has the focus first, the focus handed back when a pop-up closes, the
// mark hiding on a tap, and the pad's face buttons answering in a game.
#include "harness/GameTest.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Label.h"
#include "game/MainScene.h"
#include "player/PlayerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::KeyCode;
using engine::PadButton;

namespace {

class ScreenFocusTest : public harness::GameTest {
protected:
    struct State {
        std::string focused, scope;
        bool markShown = false;
        std::vector<std::string> order;
    };
    State focusState() const
    {
        const rapidjson::Document doc = dump();
        const auto& f = doc["inspectors"]["focus"];
        State s;
        if (f["focused"].IsString()) s.focused = f["focused"].GetString();
        if (f["scope"].IsString()) s.scope = f["scope"].GetString();
        s.markShown = f["markShown"].GetBool();
        for (const auto& name : f["order"].GetArray()) s.order.push_back(name.GetString());
        return s;
    }
    bool focusOn(const std::string& name, float seconds = 5)
    {
        return stepUntil([&] { return focusState().focused == name; }, seconds);
    }
    engine::Focus& focus() { return *engine::Director::getInstance().getFocus(); }
    void pad(PadButton button)
    {
        focus().handlePad(button, true);
        focus().handlePad(button, false);
    }
    // A quick game lost at once, with `coins` and `items` continue items to pay with.
    void loseAGame(unsigned coins, unsigned items)
    {
        boot("game-quick", [&] {
            player()->AddSantaCoin(coins);
            if (items) player()->AddItem(ITEM_KIND_CONTINUE, items);
        });
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(answerWrong());
    }
};

using Names = std::vector<std::string>;

TEST_F(ScreenFocusTest, TheMenuStartsOnTheStartAreaAndWalksItsButtonsTopDown)
{
    boot("menu");
    ASSERT_TRUE(focusOn("StartArea"));
    stepSeconds(2);  // the video-ad button shows once the ad network is connected
    const State menu = focusState();
    EXPECT_EQ(menu.scope, "CMenuScene");
    EXPECT_FALSE(menu.markShown);
    EXPECT_EQ(menu.order, (Names{"StartArea", "ShopButton", "FreeGiftButton", "VideoAdButton", "SoundButton", "RankButton",
                                 "RateButton", "ShareButton", "TutorialButton", "QuitButton", "CreditsArea"}));

    // The arrows by place: down to the bottom row, along it, down to quit, left to the credits.
    pressKey(KeyCode::KEY_DOWN_ARROW);  // brings the mark up
    EXPECT_TRUE(focusState().markShown);
    struct Step {
        KeyCode key;
        const char* then;
    };
    for (const Step& s : {Step{KeyCode::KEY_DOWN_ARROW, "RankButton"}, Step{KeyCode::KEY_RIGHT_ARROW, "RateButton"},
                          Step{KeyCode::KEY_RIGHT_ARROW, "ShareButton"}, Step{KeyCode::KEY_DOWN_ARROW, "QuitButton"},
                          Step{KeyCode::KEY_LEFT_ARROW, "CreditsArea"}, Step{KeyCode::KEY_UP_ARROW, "RankButton"}}) {
        pressKey(s.key);
        EXPECT_EQ(focusState().focused, s.then);
    }

    // The shop panel takes the focus while it is open; its shop icon closes it again.
    ASSERT_TRUE(press("ShopButton"));
    stepSeconds(0.3f);
    const State panel = focusState();
    EXPECT_EQ(panel.scope, "ItemShopPanel");
    EXPECT_EQ(panel.focused, "ItemShopButton");
    EXPECT_EQ(panel.order, (Names{"ItemShopButton", "CostumeShopButton", "ShopButton"}));
    // The tap hid the mark; a key brings it back where the focus is.
    EXPECT_FALSE(panel.markShown);
}

TEST_F(ScreenFocusTest, APopUpTakesTheFocusOnYesAndHandsItBackWhenItCloses)
{
    boot("menu");
    ASSERT_TRUE(focusOn("StartArea"));
    pressKey(KeyCode::KEY_BACK_TAB);  // shows the mark
    pressKey(KeyCode::KEY_BACK_TAB);
    ASSERT_EQ(focusState().focused, "CreditsArea");
    pressKey(KeyCode::KEY_BACK_TAB);
    ASSERT_EQ(focusState().focused, "QuitButton");
    pressKey(KeyCode::KEY_ENTER);
    step();
    State popUp = focusState();
    EXPECT_EQ(popUp.scope, "CPopUpLayer");
    EXPECT_EQ(popUp.focused, "YesButton");
    EXPECT_EQ(popUp.order, (Names{"YesButton", "NoButton"}));
    pressKey(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusState().focused, "NoButton");
    pressKey(KeyCode::KEY_SPACE);
    step();
    EXPECT_EQ(focusState().scope, "CMenuScene");
    EXPECT_EQ(focusState().focused, "QuitButton");

    // Closed by the back key the same.
    pressKey(KeyCode::KEY_ENTER);
    step();
    ASSERT_EQ(focusState().scope, "CPopUpLayer");
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(focusState().focused, "QuitButton");
    EXPECT_TRUE(focusState().markShown);
}

TEST_F(ScreenFocusTest, TheMarkHidesOnATapAndComesBackWithAKey)
{
    boot("menu");
    ASSERT_TRUE(focusOn("StartArea"));
    pressKey(KeyCode::KEY_TAB);
    EXPECT_TRUE(focusState().markShown);
    tap(engine::Vec2(360, 1250));  // the top of the menu, where nothing is
    EXPECT_FALSE(focusState().markShown);
    EXPECT_EQ(focusState().focused, "StartArea");
    pressKey(KeyCode::KEY_TAB);
    EXPECT_TRUE(focusState().markShown);
    EXPECT_EQ(focusState().focused, "StartArea");  // the first key only shows it
}

TEST_F(ScreenFocusTest, TheGameThePauseOverlayAndItsQuestion)
{
    boot("game-quick");
    ASSERT_TRUE(waitUntilPlaying());
    State hud = focusState();
    EXPECT_EQ(hud.scope, "CUILayer");
    EXPECT_EQ(hud.focused, "PauseButton");

    // Start pauses; the overlay has Resume first and walks resume, sound, home.
    focus().padConnected("test pad");
    pad(PadButton::Start);
    step();
    State pause = focusState();
    EXPECT_EQ(pause.scope, "CPauseLayer");
    EXPECT_EQ(pause.focused, "ResumeButton");
    EXPECT_EQ(pause.order, (Names{"ResumeButton", "SoundButton", "HomeButton"}));
    stepSeconds(0.2f);
    pad(PadButton::Down);
    EXPECT_EQ(focusState().focused, "SoundButton");
    pad(PadButton::Right);
    EXPECT_EQ(focusState().focused, "HomeButton");
    pad(PadButton::A);
    step();
    EXPECT_EQ(focusState().scope, "CPopUpLayer");
    EXPECT_EQ(focusState().focused, "YesButton");
    // B closes only the question; the focus is back on Home.
    pad(PadButton::B);
    step();
    EXPECT_EQ(focusState().scope, "CPauseLayer");
    EXPECT_EQ(focusState().focused, "HomeButton");
    // Start again closes the overlay and the game goes on.
    pad(PadButton::Start);
    stepSeconds(0.3f);
    EXPECT_EQ(focusState().scope, "CUILayer");
    EXPECT_FALSE(game()->m_bPause);
}

TEST_F(ScreenFocusTest, NoMarkFloatsOverTheGamesStartShow)
{
    boot("game");
    pressKey(KeyCode::KEY_TAB);  // keys in use from the start
    // The pause button is hidden over the start show: nothing has the focus meanwhile.
    ASSERT_TRUE(stepUntil([&] { return focusState().scope == "CUILayer"; }, 5));
    EXPECT_EQ(focusState().focused, "");
    pressKey(KeyCode::KEY_TAB);
    EXPECT_EQ(focusState().focused, "");
    ASSERT_TRUE(waitUntilPlaying(10));
    ASSERT_TRUE(focusOn("PauseButton", 5));
    EXPECT_TRUE(focusState().markShown);
    EXPECT_EQ(focusState().order, (Names{"PauseButton", "ItemSwitch"}));
}

TEST_F(ScreenFocusTest, TheHintNamingTheKeyStaysOnTheScreenAndCoversNoLetter)
{
    boot("game-quick");
    ASSERT_TRUE(waitUntilPlaying());
    // Played with the keys to level 2, and on to a house that asks for its right-hand
    // button, near the screen's edge, where "Press V" would run off it.
    const KeyCode keyOfKind[4] = {KeyCode::KEY_Z, KeyCode::KEY_V, KeyCode::KEY_X, KeyCode::KEY_C};
    auto answerWithTheKey = [&] {
        ASSERT_TRUE(waitUntilPlaying(10));
        pressKey(keyOfKind[game()->m_nCurPresent]);
        step();
        ASSERT_FALSE(game()->m_bGameOver);
    };
    for (int i = 0; i < 100 && game()->m_nLevel < 2; ++i) ASSERT_NO_FATAL_FAILURE(answerWithTheKey());
    ASSERT_TRUE(waitUntilPlaying(10));
    for (int i = 0; i < 20 && game()->m_nCurPresent != 1; ++i) ASSERT_NO_FATAL_FAILURE(answerWithTheKey());
    ASSERT_EQ(game()->m_nCurPresent, 1u);
    ASSERT_TRUE(waitUntilPlaying(10));
    ASSERT_TRUE(stepUntil([&] { return findVisible("HintLabel") != nullptr; }, 5));
    auto* hint = dynamic_cast<engine::Label*>(findVisible("HintLabel"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getString(), "Press V");
    const float width = engine::Director::getInstance().getVisibleSize().width;
    // At the top of its bounce (a fifth larger) it is still whole on the screen.
    const float half = 0.6f * hint->getContentSize().width;
    EXPECT_GE(hint->getPositionX() - half, -0.5f);
    EXPECT_LE(hint->getPositionX() + half, width + 0.5f);
    // The hinted button's own letter is not drawn under it; the other two buttons' are.
    int lettersShown = 0;
    std::function<void(const engine::Node*)> count = [&](const engine::Node* node) {
        if (node->getName() == "KeyLetter" && node->isVisibleInTree()) ++lettersShown;
        for (const engine::Node* child : node->getChildren()) count(child);
    };
    count(engine::Director::getInstance().getRunningScene());
    EXPECT_EQ(lettersShown, 2);
}

TEST_F(ScreenFocusTest, ThePadsFaceButtonsAnswerByWhereTheyStand)
{
    boot("game-quick");
    ASSERT_TRUE(waitUntilPlaying());
    focus().padConnected("test pad");
    // At level 1 the two buttons are the west (X) and north (Y) face buttons' places.
    const unsigned before = player()->GetScore();
    pad(game()->m_nCurPresent == 0 ? PadButton::X : PadButton::Y);
    step();
    EXPECT_GT(player()->GetScore(), before);
    EXPECT_FALSE(game()->m_bGameOver);
    // The present buttons show the pad's letters now, and the hint names the button.
    auto* glyph = findVisible("PadGlyph");
    EXPECT_NE(glyph, nullptr);
    EXPECT_EQ(findVisible("KeyLetter"), nullptr);
    ASSERT_TRUE(stepUntil([&] { return findVisible("HintLabel") != nullptr; }, 5));
    auto* hint = dynamic_cast<engine::Label*>(findVisible("HintLabel"));
    ASSERT_NE(hint, nullptr);
    const std::string expected = game()->m_nCurPresent == 0 ? "Press X" : "Press Y";
    EXPECT_EQ(hint->getString(), expected);
    // The wrong one ends the game.
    pad(game()->m_nCurPresent == 0 ? PadButton::Y : PadButton::X);
    step();
    EXPECT_TRUE(game()->m_bGameOver);
}

struct OfferCase {
    unsigned coins, items;
    const char* first;
    std::vector<std::string> order;
};

class ContinueOfferFocus : public ScreenFocusTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ContinueOfferFocus, StartsOnTheItemElseOnTheCoins)
{
    const OfferCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(loseAGame(c.coins, c.items));
    ASSERT_TRUE(focusOn(c.first));
    EXPECT_EQ(focusState().scope, "CContinuePopUpLayer");
    EXPECT_EQ(focusState().order, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    ItemsAndCoins, ContinueOfferFocus,
    ::testing::Values(OfferCase{200, 0, "ContinueCoinButton", {"ContinueCoinButton", "CloseButton"}},
                      OfferCase{200, 1, "ContinueItemButton", {"ContinueItemButton", "ContinueCoinButton", "CloseButton"}},
                      OfferCase{0, 1, "ContinueItemButton", {"ContinueItemButton", "CloseButton"}}));

TEST_F(ScreenFocusTest, TheResultsStartOnTheNameFieldThenRetry)
{
    ASSERT_NO_FATAL_FAILURE(loseAGame(0, 0));
    // Until the buttons have flown in, nothing can take the focus.
    ASSERT_TRUE(stepUntil([&] { return focusState().scope == "CRankingLayer"; }, 3));
    EXPECT_EQ(focusState().focused, "");
    ASSERT_TRUE(focusOn("NameField", 5));
    EXPECT_EQ(focusState().order, (Names{"NameField", "NameOkButton", "RetryButton", "RankingListButton", "RankButton",
                                         "ShareButton", "DetailButton", "HomeButton"}));
    // Played with keys, the field has the keyboard only while it has the focus.
    pressKey(KeyCode::KEY_TAB);  // the mark
    runScriptLine("type Ann");
    pressKey(KeyCode::KEY_TAB);
    EXPECT_EQ(focusState().focused, "NameOkButton");
    std::string error;
    EXPECT_FALSE(runScriptLine("type x", &error)) << "the field still has the keyboard";
    pressKey(KeyCode::KEY_ENTER);  // names the score
    step();
    EXPECT_EQ(player()->GetRankData().front().name, "Ann");
    EXPECT_EQ(focusState().focused, "RetryButton");

    // The score details take the focus while open; closing gives it back to the details button.
    ASSERT_TRUE(press("DetailButton"));
    step();
    EXPECT_EQ(focusState().scope, "DetailWindow");
    EXPECT_EQ(focusState().focused, "DetailCloseButton");
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(focusState().scope, "CRankingLayer");
    EXPECT_EQ(focusState().focused, "RetryButton");
}

} // namespace
