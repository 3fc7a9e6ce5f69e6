// The HUD as the player meets it: which present buttons stand where at each level, the two
// bars, the strip of upcoming presents, the item slot and its switch, the pause button and
// the desktop keys.
#include "GameLayersFixture.h"

#include "engine/core/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/PauseLayer.h"

#include <cmath>
#include <vector>

namespace {
using namespace engine;
using gametest::GameLayersTest;

class UILayerTest : public GameLayersTest {};

// Goes through the buttons by index, so the kinds come out ascending and a test can compare the
// whole list with a table row.
std::vector<unsigned> ShownKinds(const CUILayer* hud)
{
    std::vector<unsigned> kinds;
    for (unsigned k = 0; k < CUILayer::PRESENT_BUTTON_COUNT; ++k)
        if (hud->m_pPresentButton[k]->isVisible()) kinds.push_back(k);
    return kinds;
}

TEST_F(UILayerTest, TwelvePresentButtonsNamedByKindAllHiddenAtFirst)
{
    StartGame();
    for (unsigned k = 0; k < CUILayer::PRESENT_BUTTON_COUNT; ++k) {
        Node* button = Hud()->getChildByName("PresentButton" + std::to_string(k));
        ASSERT_NE(button, nullptr) << k;
        EXPECT_EQ(button, PresentButton(k));
        EXPECT_EQ(button->getUserValue(), static_cast<int>(k));
        EXPECT_EQ(button->getLocalZOrder(), 1000);
        // Only the two of the first level come in with the start show.
        EXPECT_EQ(button->isVisible(), k < 2) << k;
    }
}

// One row of the level table. `kinds` and `positions` run in parallel: positions[i] is where the
// button of kinds[i] stands, so both lists need the same length, and `kinds` must ascend to match
// ShownKinds.
struct LevelLayout {
    unsigned level;
    std::vector<unsigned> kinds;
    std::vector<Vec2> positions;
    float scale;
};

class PresentButtonsByLevel : public UILayerTest, public ::testing::WithParamInterface<LevelLayout> {};

TEST_P(PresentButtonsByLevel, StandWhereTheLevelPutsThem)
{
    const LevelLayout& want = GetParam();
    PlayingGame();
    PlayToLevel(want.level);
    ASSERT_EQ(Game()->m_nLevel, want.level);
    // Gives the buttons two seconds to reach their places; the positions are compared to a
    // hundredth of a unit, which a move still under way would miss.
    stepSeconds(2.0f);
    ASSERT_FALSE(Game()->m_bPause);

    EXPECT_EQ(ShownKinds(Hud()), want.kinds);
    for (size_t i = 0; i < want.kinds.size(); ++i) {
        Button* button = PresentButton(want.kinds[i]);
        EXPECT_NEAR(button->getPositionX(), want.positions[i].x, 0.01f) << want.kinds[i];
        EXPECT_NEAR(button->getPositionY(), want.positions[i].y, 0.01f) << want.kinds[i];
        EXPECT_NEAR(button->getScale(), want.scale, 1e-4f) << want.kinds[i];
    }
    EXPECT_FLOAT_EQ(Hud()->m_fButtonBaseScale, want.scale);
}

// Level 3 keeps the three buttons of level 2 where they are. The fourth button at level 4 moves
// others too: kind 2 goes from (360, 150) to (250, 150), and the scale from 0.9 to 0.72.
// GoogleTest needs a distinct name for each row, which the level gives.
INSTANTIATE_TEST_SUITE_P(
    Levels, PresentButtonsByLevel,
    ::testing::Values(LevelLayout{1, {0, 1}, {Vec2(200, 200), Vec2(520, 200)}, 1.0f},
                      LevelLayout{2, {0, 1, 2}, {Vec2(150, 330), Vec2(570, 330), Vec2(360, 150)}, 0.9f},
                      LevelLayout{3, {0, 1, 2}, {Vec2(150, 330), Vec2(570, 330), Vec2(360, 150)}, 0.9f},
                      LevelLayout{4, {0, 1, 2, 3}, {Vec2(100, 330), Vec2(620, 330), Vec2(250, 150), Vec2(470, 150)}, 0.72f}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(UILayerTest, ATapAnswersWithTheButtonsKindAndTheReleaseRestoresItsScale)
{
    PlayingGame();
    const unsigned before = CPlayerManager::GetInstance().m_nPresentCount;
    Button* button = PresentButton(Game()->m_nCurPresent);
    const Rect box = button->getWorldBoundingBox();
    auto* events = Director::getInstance().getEventDispatcher();

    // The two phases are sent apart so that the pressed state can be seen between them. The answer
    // has to count at the touch's begin: present count and score are checked before the release is
    // sent.
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, Vec2(box.getMidX(), box.getMidY()));
    EXPECT_NEAR(button->getScale(), 0.9f, 1e-5f);
    EXPECT_EQ(CPlayerManager::GetInstance().m_nPresentCount, before + 1);
    EXPECT_EQ(Hud()->m_pScoreLabel->getString(), "100");
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, Vec2(box.getMidX(), box.getMidY()));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(UILayerTest, ScoreTextGroupsDigits)
{
    StartGame();
    CPlayerManager::GetInstance().AddScore(1234567);
    // No frame is stepped after AddScore, so the label has to follow the score at once. The exact
    // text also relies on a new game starting at zero.
    EXPECT_EQ(Hud()->m_pScoreLabel->getString(), "1,234,567");
}

TEST_F(UILayerTest, BarsFollowTheRatiosOfTheirClocks)
{
    CMainScene* game = PlayingGame();
    const float W = Director::getInstance().getVisibleSize().width;
    // The bars are sized by scale. At a width of 720 a full time bar has (698.4 - 10) / 32 =
    // 21.5125 and a full combo bar 698.4 / 32 = 21.825; the ratio of each clock then shortens it.
    const float timeFull = (0.97f * W - 10) / 32, comboFull = 0.97f * W / 32;

    stepSeconds(1.0f);
    EXPECT_NEAR(Hud()->m_pTimeBar->getScaleX(), timeFull * game->m_fRemainTime / game->m_fTimeLimit, 1e-3f);
    EXPECT_LT(game->m_fRemainTime, game->m_fTimeLimit);
    // The combo window of the start has closed by now.
    EXPECT_FLOAT_EQ(Hud()->m_pComboTimeBar->getScaleX(), 0.0f);

    Answer();
    step(6);
    EXPECT_NEAR(Hud()->m_pComboTimeBar->getScaleX(), comboFull * game->m_fComboTime / game->m_fComboTimeMax, 1e-3f);
    // Were the window shut, both sides of the check above would be zero and it would pass; this
    // makes sure the window is open six frames after the answer.
    EXPECT_GT(Hud()->m_pComboTimeBar->getScaleX(), 0.0f);

    // Out-of-range ratios never draw past the bar's ends.
    Hud()->SetTimeBarRatio(1.5f);
    EXPECT_FLOAT_EQ(Hud()->m_pTimeBar->getScaleX(), timeFull);
    Hud()->SetComboTimeBarRatio(-0.2f);
    EXPECT_FLOAT_EQ(Hud()->m_pComboTimeBar->getScaleX(), 0.0f);
}

TEST_F(UILayerTest, StripShowsTheCurrentHouseAndFourAheadAndStepsOn)
{
    CMainScene* game = PlayingGame();
    const unsigned current = game->m_nCurPresent;
    // Copied, not referred to: the answer further down moves the queue on, and ahead[0] must still
    // tell which present was next before it.
    const std::vector<unsigned> ahead(game->m_vecNextPresent.begin(), game->m_vecNextPresent.begin() + 4);
    const std::string& image = CDataManager::GetInstance().GetPresentFileName(current);
    EXPECT_EQ(Hud()->m_pIconPicture[0]->getImagePath(), image);
    for (unsigned k = 0; k < 5; ++k) EXPECT_EQ(Hud()->m_pIconFrame[k]->getOpacity(), 255) << k;
    EXPECT_EQ(Hud()->m_pIconFrame[5]->getOpacity(), 0);
    EXPECT_EQ(Hud()->m_pIconFrame[6]->getOpacity(), 0);

    Answer();
    stepSeconds(0.25f);
    const float W = Director::getInstance().getVisibleSize().width;
    // At a width of 720 this is 360 - 100.008 = 259.992, left of the middle. A quarter of a second
    // after the answer slot 0 must stand here, with the picture that was next before it.
    EXPECT_NEAR(Hud()->m_pIconFrame[0]->getPositionX(), W / 2 - 0.1389f * W, 0.01f);
    EXPECT_NEAR(Hud()->m_pIconFrame[0]->getScale(), 0.7f, 1e-4f);
    EXPECT_EQ(Hud()->m_pIconPicture[0]->getImagePath(), CDataManager::GetInstance().GetPresentFileName(ahead[0]));
    // The queue leaves out the current house, hence the shift by one: slot 1 shows
    // m_vecNextPresent[0], slot 4 shows m_vecNextPresent[3].
    for (unsigned k = 1; k < 5; ++k)
        EXPECT_EQ(Hud()->m_pIconPicture[k]->getImagePath(), CDataManager::GetInstance().GetPresentFileName(game->m_vecNextPresent[k - 1]));
    for (unsigned k = 0; k < 5; ++k) EXPECT_EQ(Hud()->m_pIconFrame[k]->getDisplayedOpacity(), 255) << k;
    EXPECT_EQ(Hud()->m_pIconFrame[5]->getOpacity(), 0);
}

TEST_F(UILayerTest, StripEndsWhereTheFirstLevelEnds)
{
    CMainScene* game = PlayingGame();
    const unsigned levelEnd = CDataManager::GetInstance().GetCounterToLevelUp(1);
    // Stops with three answers left: for a level end of 10 it would run until the count is 7.
    // Adding 3 on the left keeps the unsigned arithmetic from wrapping, as levelEnd - 3 would for
    // an end below 3.
    while (CPlayerManager::GetInstance().m_nPresentCount + 3 < levelEnd) {
        Answer();
        step();
    }
    stepSeconds(0.25f);
    ASSERT_EQ(game->m_nLevel, 1u);
    // Three presents are left in the level, the current house included.
    for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(Hud()->m_pIconFrame[k]->getOpacity(), 255) << k;
    for (unsigned k = 3; k < CUILayer::ICON_SLOT_COUNT; ++k) EXPECT_EQ(Hud()->m_pIconFrame[k]->getOpacity(), 0) << k;
}

TEST_F(UILayerTest, HintShowsOverTheRightButtonAfterAPauseInAnswering)
{
    StartGame();
    // The first hint comes half a second into play, and play starts as the start show ends.
    stepSeconds(START_SEQ_TIME + 0.45f);
    EXPECT_FALSE(Hud()->m_pHintLabel->isVisible());
    stepSeconds(0.1f);
    EXPECT_TRUE(Hud()->m_pHintLabel->isVisible());
    EXPECT_EQ(Hud()->m_pHintLabel->getPosition(), PresentButton(Game()->m_nCurPresent)->getPosition());

    Answer();
    EXPECT_FALSE(Hud()->m_pHintLabel->isVisible());
    // After an answer the wait is longer: still hidden at 2.9 seconds, shown at 3.1, which puts
    // the delay at about three seconds against half a second at the start.
    stepSeconds(2.9f);
    EXPECT_FALSE(Hud()->m_pHintLabel->isVisible());
    stepSeconds(0.2f);
    EXPECT_TRUE(Hud()->m_pHintLabel->isVisible());
    EXPECT_EQ(Hud()->m_pHintLabel->getPosition(), PresentButton(Game()->m_nCurPresent)->getPosition());
}

struct ItemCase {
    unsigned owned;
    unsigned slotsShown;
};

class ItemSlotByOwned : public UILayerTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemSlotByOwned, ShowsOneButtonPerItemTheGameMaySpend)
{
    StartGame(GetParam().owned);
    unsigned shown = 0;
    for (Button* button : Hud()->m_pItemButton) {
        EXPECT_EQ(button->getName(), "ItemButton");
        EXPECT_EQ(button->isVisible(), button->isEnabled());
        shown += button->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, GetParam().slotsShown);
    EXPECT_EQ(Hud()->m_pItemSwitchLabel->isVisible(), GetParam().owned > 0);
}

// The last row goes past the limit: five owned still show three slots, while the rows up to three
// show one slot for each item owned.
INSTANTIATE_TEST_SUITE_P(Owned, ItemSlotByOwned,
                         ::testing::Values(ItemCase{0, 0}, ItemCase{1, 1}, ItemCase{3, 3}, ItemCase{5, 3}));

TEST_F(UILayerTest, ItemSwitchTurnsAutomaticSpendingOffAndOn)
{
    PlayingGame(2);
    Node* itemSwitch = Hud()->findDescendantByName("ItemSwitch");
    ASSERT_EQ(itemSwitch, Hud()->m_pItemSwitch);
    ASSERT_TRUE(Hud()->m_bItemSlotOn);
    // Text 26 belongs to the switch being on and text 27 to it being off; flag, colour and text
    // must change together on each tap.
    EXPECT_EQ(Hud()->m_pItemSwitchLabel->getString(), GetText(26));

    tapNode(itemSwitch);
    EXPECT_FALSE(Hud()->m_bItemSlotOn);
    EXPECT_EQ(Hud()->m_pItemSwitch->getColor(), Color3B::BLACK());
    EXPECT_EQ(Hud()->m_pItemSwitchLabel->getString(), GetText(27));

    tapNode(itemSwitch);
    EXPECT_TRUE(Hud()->m_bItemSlotOn);
    EXPECT_EQ(Hud()->m_pItemSwitch->getColor(), Color3B::WHITE());
    EXPECT_EQ(Hud()->m_pItemSwitchLabel->getString(), GetText(26));
}

TEST_F(UILayerTest, SpendingAnItemEmptiesItsSlotWithABurst)
{
    CMainScene* game = PlayingGame(3);
    const size_t before = Hud()->m_pItemContainer->getChildrenCount();
    // Sets the count a spent item would leave and asks for the update directly. With two left of
    // three, slots 0 and 1 stay and slot 2 is the one emptied.
    game->m_nComboKeepCount = 2;
    Hud()->UpdateItemSlot(true);
    EXPECT_TRUE(Hud()->m_pItemButton[1]->isVisible());
    EXPECT_FALSE(Hud()->m_pItemButton[2]->isVisible());
    // Two lights, a ring and a lamp flash over the emptied slot, and all go away.
    EXPECT_EQ(Hud()->m_pItemContainer->getChildrenCount(), before + 4);
    stepSeconds(0.6f);
    EXPECT_EQ(Hud()->m_pItemContainer->getChildrenCount(), before);
}

TEST_F(UILayerTest, PauseButtonOpensTheOverlayOnlyWhileTheGameRuns)
{
    StartGame();
    // The start show holds the game paused: the button is away and the back key opens nothing.
    EXPECT_FALSE(Hud()->m_pPauseButton->isVisible());
    Hud()->OpenPauseLayer(true);
    EXPECT_EQ(Hud()->getChildByName("CPauseLayer"), nullptr);

    stepSeconds(START_SEQ_TIME + 0.1f);
    Node* pauseButton = Hud()->getChildByName("PauseButton");
    ASSERT_TRUE(pauseButton && pauseButton->isVisible());
    tapNode(pauseButton);
    Node* overlay = Hud()->getChildByName("CPauseLayer");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 2000);
    EXPECT_TRUE(Game()->m_bPause);

    // The pause button's way opens no second overlay; the back key's way closes it.
    Hud()->OpenPauseLayer(false);
    EXPECT_EQ(Hud()->getChildByName("CPauseLayer"), overlay);
    Hud()->OpenPauseLayer(true);
    stepSeconds(0.3f);
    EXPECT_EQ(Hud()->getChildByName("CPauseLayer"), nullptr);
    EXPECT_FALSE(Game()->m_bPause);
}

TEST_F(UILayerTest, NoPauseAndNoHintAfterGameOver)
{
    PlayingGame();
    Answer(false);
    ASSERT_TRUE(Game()->m_bGameOver);
    Hud()->OpenPauseLayer(false);
    EXPECT_EQ(Hud()->getChildByName("CPauseLayer"), nullptr);
    // Nor does the hint come back to point at a button under the results.
    stepSeconds(3.5f);
    // 3.5 seconds is longer than the three-second delay after an answer, so a hint still pending
    // would have shown by now.
    EXPECT_FALSE(Hud()->m_pHintLabel->isVisible());
}

struct DevKeyCase {
    unsigned level;
    KeyCode key;
    int kind; // -1: the key stands for no button
};

class DevKeys : public UILayerTest, public ::testing::WithParamInterface<DevKeyCase> {};

// A key press is the touch begin on its button, the release the touch end.
TEST_P(DevKeys, PressAndReleaseActAsATouchOnTheirButton)
{
    const DevKeyCase& c = GetParam();
    PlayingGame();
    PlayToLevel(c.level);
    stepSeconds(2.0f);
    ASSERT_EQ(Game()->m_nLevel, c.level);

    std::vector<float> scales;
    for (Button* b : Hud()->m_pPresentButton) scales.push_back(b->getScale());
    auto* events = Director::getInstance().getEventDispatcher();
    const unsigned delivered = CPlayerManager::GetInstance().m_nPresentCount;
    // Has to be worked out before the key goes down, as a right answer moves m_nCurPresent on. The
    // test for kind >= 0 comes first because -1 cast to unsigned would be a huge number.
    const bool right = c.kind >= 0 && static_cast<unsigned>(c.kind) == Game()->m_nCurPresent;

    events->dispatchKey(c.key, true);
    for (unsigned k = 0; k < CUILayer::PRESENT_BUTTON_COUNT; ++k) {
        // Only the key's own button shrinks: at level 4 from 0.72 to 0.648. With kind -1 no index
        // matches, so every button must keep its scale.
        float want = static_cast<int>(k) == c.kind ? 0.9f * scales[k] : scales[k];
        EXPECT_NEAR(PresentButton(k)->getScale(), want, 1e-5f) << k;
    }
    // A key without a button must change nothing. For the others the case takes either outcome,
    // depending on the present the game is waiting for: a right answer counts, a wrong one ends
    // the game.
    if (c.kind < 0) {
        EXPECT_EQ(CPlayerManager::GetInstance().m_nPresentCount, delivered);
        EXPECT_FALSE(Game()->m_bGameOver);
    } else if (right) {
        EXPECT_EQ(CPlayerManager::GetInstance().m_nPresentCount, delivered + 1);
    } else {
        EXPECT_TRUE(Game()->m_bGameOver);
    }
    events->dispatchKey(c.key, false);
    // The release must restore the scale even when the press was a wrong answer and the game is
    // over.
    if (c.kind >= 0) {
        EXPECT_FLOAT_EQ(PresentButton(c.kind)->getScale(), Hud()->m_fButtonBaseScale);
    }
}

// X and C change meaning with the level: no button at level 1, both kind 2 at level 2, and kinds 2
// and 3 at level 4.
INSTANTIATE_TEST_SUITE_P(Keys, DevKeys,
                         ::testing::Values(DevKeyCase{1, KeyCode::KEY_Z, 0}, DevKeyCase{1, KeyCode::KEY_V, 1},
                                           DevKeyCase{1, KeyCode::KEY_X, -1}, DevKeyCase{1, KeyCode::KEY_C, -1},
                                           DevKeyCase{1, KeyCode::KEY_A, -1}, DevKeyCase{2, KeyCode::KEY_X, 2},
                                           DevKeyCase{2, KeyCode::KEY_C, 2}, DevKeyCase{4, KeyCode::KEY_X, 2},
                                           DevKeyCase{4, KeyCode::KEY_C, 3}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Key" +
                                    std::to_string(static_cast<int>(info.param.key));
                         });

TEST_F(UILayerTest, SantaCoinCounterShowsTheBalanceAfterItsPulse)
{
    StartGame();
    CPlayerManager::GetInstance().AddSantaCoin(1234);
    const unsigned balance = CPlayerManager::GetInstance().GetSantaCoin();
    Hud()->UpdateSantaCoinText();
    stepSeconds(0.25f);
    Label* label = Hud()->m_pSantaCoinLabel;
    EXPECT_EQ(label->getString(), std::to_string(balance));
    // The x follows the text's width: a label 80 wide stands at 110, one 100 wide at 120.
    EXPECT_NEAR(label->getPositionX(), label->getContentSize().width / 2 + 70, 0.01f);
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(Hud()->m_pSantaCoinIcon->getScale(), 0.4f);
}

} // namespace
