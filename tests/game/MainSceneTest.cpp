// The rules of a game as a player meets them: answers tapped on the present buttons where
// they are drawn, the clocks stepped in frames of 1/60 s, the state read from the dump.
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/services/AudioEngine.h"
#include "flow/SceneFlow.h"
#include "game/BuildingLayer.h"
#include "data/FormatWithCommas.h"
#include "game/MainScene.h"
#include "game/UILayer.h"
#include "harness/CaseName.h"
#include "harness/GameTest.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {
using namespace engine;

// Plays whole games by tapping answers and checks the rules on the way: time limit, combo, bonus
// rates, items, pause, continue, results and saving. A test boots the program, waits until play
// has begun, brings the game to the state it needs by answering, then reads the fields of the game
// layer and the player directly or through the JSON dump. Time passes in stepped frames, so many
// clock values can be checked to within a frame or exactly. The score and combo are read from the
// player, while the limits and bonus maps belong to the game layer.
class MainSceneTest : public harness::GameTest {
public:
    // Right answers `frames` frames apart (the first one as soon as it can be given).
    void AnswerRight(int count, int frames = 1)
    {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well. A count of zero does nothing, which the detail window cases rely on.
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(answerRightWhenPossible()) << "answer " << i + 1;
            step(frames);
        }
    }

    unsigned Score() const { return player()->m_nScore; }
    unsigned Combo() const { return player()->m_nComboCount; }

    // The results have finished flying in: the retry button has arrived.
    bool WaitForResults() { return stepUntil([this] { return findVisible("RetryButton") && resultsSettled(); }, 6); }

    // Being visible is not enough, as the button can be seen while it still fades or moves. Full
    // opacity with no running action means it has arrived.
    bool resultsSettled()
    {
        Node* retry = findVisible("RetryButton");
        return retry && retry->getOpacity() == 255 && retry->getNumberOfRunningActions() == 0;
    }

    // A game over that goes straight to the results (no continue can be paid).
    void EndGame()
    {
        ASSERT_TRUE(answerWrong());
        ASSERT_TRUE(game()->m_bGameOver);
    }
};

// Repeats the subtraction step by step in single precision, as a single multiplication could round
// differently and miss the exact comparison with the game's value.
float ShrunkLimit(int rightAnswers)
{
    float limit = CMainScene::START_TIME_LIMIT;
    for (int i = 0; i < rightAnswers; ++i) limit = std::max(0.5f, limit - 0.05f);
    return limit;
}

// After 149 steps of 0.05 s the limit is 0.55 s, which puts the start at about 8 s. The next step
// would reach 0.5 s, and rounding decides on which side of the floor it lands.
TEST_F(MainSceneTest, TheTimeLimitShrinksToItsFloorAtTheHundredAndFiftiethAnswer)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(149));
    ASSERT_FALSE(game()->m_bGameOver);
    EXPECT_EQ(game()->m_nLevel, 4u);
    EXPECT_NEAR(game()->m_fTimeLimit, 0.55f, 0.001f);
    EXPECT_EQ(game()->m_fTimeLimit, ShrunkLimit(149));
    // A right answer refills the clock to the new limit, and the one frame stepped after it takes
    // off 1/60 s.
    EXPECT_EQ(game()->m_fRemainTime, game()->m_fTimeLimit - 1.0f / 60.0f) << "one frame has passed since the answer";

    // In single precision the 150th step lands just under the floor and is clamped to it.
    EXPECT_LT(game()->m_fTimeLimit - 0.05f, 0.5f);
    ASSERT_NO_FATAL_FAILURE(AnswerRight(1));
    EXPECT_EQ(game()->m_fTimeLimit, 0.5f);
    ASSERT_NO_FATAL_FAILURE(AnswerRight(5));
    EXPECT_EQ(game()->m_fTimeLimit, 0.5f) << "the floor holds";

    // The dump gives the single-precision values back exactly.
    rapidjson::Document state = gameState();
    ASSERT_TRUE(state.IsObject());
    // JSON numbers are doubles; casting back to float must give the very same value, so the
    // comparison needs no tolerance.
    EXPECT_EQ(static_cast<float>(state["m_fTimeLimit"].GetDouble()), game()->m_fTimeLimit);
    EXPECT_EQ(static_cast<float>(state["m_fRemainTime"].GetDouble()), game()->m_fRemainTime);
}

// Each present is worth 100 points plus a tenth of that for each step of the combo standing before
// it. The third present finds a combo of 2 and scores 100 + 2 x 10 = 120, and only then does the
// combo become 3.
TEST_F(MainSceneTest, APresentScoresWithTheComboOfTheEarlierPresents)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    struct Step {
        unsigned points, comboAfter;
    } steps[] = {{100, 1}, {110, 2}, {120, 3}, {130, 4}, {140, 5}};
    for (const Step& s : steps) {
        const unsigned before = Score();
        ASSERT_TRUE(answerRight());
        EXPECT_EQ(Score() - before, s.points);
        EXPECT_EQ(Combo(), s.comboAfter);
        step();
    }
}

// In a new game the first present already takes the combo to 1. After a break the first one leaves
// it at 0 and the second one makes it 1.
TEST_F(MainSceneTest, ABrokenComboStartsAgainFromNothing)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(4));
    ASSERT_EQ(Combo(), 4u);
    stepSeconds(0.45f);  // the 0.39 s window closes
    EXPECT_EQ(Combo(), 0u);
    unsigned before = Score();
    ASSERT_TRUE(answerRight());
    EXPECT_EQ(Score() - before, 100u);
    EXPECT_EQ(Combo(), 0u) << "an answer after a break only opens a new window";
    // Ten frames are 0.17 s, well inside the 0.39 s window, so the next answer counts as a combo.
    // It still scores 100, because the points use the combo of 0 from before it.
    step(10);
    before = Score();
    ASSERT_TRUE(answerRight());
    EXPECT_EQ(Score() - before, 100u);
    EXPECT_EQ(Combo(), 1u);
}

// The rate is looked at only when a bonus is expected, so the slow case leaves it at zero.
struct FastLevelCase {
    int framesApart;   // between the 20 answers of level 1
    bool bonus;
    float rate;
};

class FastLevel : public MainSceneTest, public ::testing::WithParamInterface<FastLevelCase> {};

TEST_P(FastLevel, AFastLevelMultipliesThePointsOfEveryLaterPresent)
{
    const FastLevelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // The level clock runs from the moment play goes on; each answer lands c.framesApart
    // frames after the previous one.
    for (int i = 0; i < 20; ++i) {
        // The step comes before the answer so that the time ahead of the first present counts too:
        // 20 gaps of 12 frames make 240 frames, or 4 s, at the twentieth answer.
        step(c.framesApart);
        ASSERT_TRUE(answerRight()) << i;
    }
    ASSERT_EQ(game()->m_nLevel, 2u);
    const auto& rates = game()->m_mapBonusRate;
    // A level that was too slow leaves no entry at all, so the presence of the key tells whether a
    // bonus was earned.
    ASSERT_EQ(rates.count(1), c.bonus ? 1u : 0u);
    if (!c.bonus) {
        // One present of level 2 is enough to show it: without a rate, no bonus entry may appear
        // for the level.
        ASSERT_NO_FATAL_FAILURE(AnswerRight(1));
        EXPECT_TRUE(game()->m_mapBonusScore.empty());
        return;
    }
    // The measured rate is used from here on, not the rounded one of the case, as the points below
    // are compared exactly.
    const float rate = rates.at(1);
    EXPECT_NEAR(rate, c.rate, 0.01f);

    // Level 2 presents score 100 x rate base points; the level's bonus entry keeps what
    // lies above the base 100.
    const float base = 100.0f * rate;
    unsigned bonus = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned combo = Combo();
        const unsigned before = Score();
        ASSERT_TRUE(answerRightWhenPossible());
        // The points lose their fraction first, and the combo bonus is a tenth of that whole
        // number per combo step, cut off again. With a rate of 4 and a combo of 20 this gives 400
        // + 800 = 1200.
        const unsigned points = static_cast<unsigned>(base);
        const unsigned comboBonus = static_cast<unsigned>(static_cast<float>(points) * static_cast<float>(combo) * 0.1f);
        EXPECT_EQ(Score() - before, points + comboBonus);
        // The fraction of the base is added before the sum is cut, so this total can differ from
        // one built out of whole points. The order has to match the game's for the exact check to
        // hold.
        bonus = static_cast<unsigned>(static_cast<float>(bonus) + (base - 100.0f));
        EXPECT_EQ(game()->m_mapBonusScore.at(2), bonus);
        step();
    }
    // For a rate of 4 this is 3 x 3 x 100 = 900. The tolerance covers the small error of the rate
    // and the fraction lost at each of the three sums.
    EXPECT_NEAR(static_cast<float>(game()->m_mapBonusScore.at(2)), 3 * (c.rate - 1) * 100, 3.0f);
}

const FastLevelCase kFastLevelCases[] = {
    {12, true, 4.0f},   // 20 presents in 4 s
    {6, true, 5.0f},    // in 2 s: a tenth of a second a present
    {32, false, 0.0f},  // in 10.7 s: slower than half a second a present
};

INSTANTIATE_TEST_SUITE_P(AnswersApart, FastLevel, ::testing::ValuesIn(kFastLevelCases),
                         [](const ::testing::TestParamInfo<FastLevelCase>& info) {
                             return std::to_string(info.param.framesApart) + "FramesApart";
                         });

// With no answers for level 3 the game is meant to end within level 2; otherwise level 2 is played
// through and the game ends in level 3.
struct DetailWindowCase {
    const char* what;
    int level1Apart, level2Apart, level3Answers;  // frames between answers
};

class DetailWindow : public MainSceneTest, public ::testing::WithParamInterface<DetailWindowCase> {};

// The total shown in the details must equal the real score, also when a level's bonus rate carries
// over into later levels. In the second case level 2 is slow and earns no rate itself, but level 1
// was fast.
TEST_P(DetailWindow, TheDetailWindowAddsUpToTheScore)
{
    const DetailWindowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(20, c.level1Apart));
    // After the 20 answers of level 1, six more stay within level 2, while 32 carry the game on
    // towards level 3. The level check below guards these numbers if the level lengths change.
    ASSERT_NO_FATAL_FAILURE(AnswerRight(c.level3Answers ? 32 : 6, c.level2Apart));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(c.level3Answers, 6));
    ASSERT_EQ(game()->m_mapBonusRate.count(1), 1u);
    ASSERT_EQ(game()->m_mapBonusRate.count(2), 0u);
    ASSERT_EQ(game()->m_nLevel, c.level3Answers ? 3u : 2u);
    ASSERT_NO_FATAL_FAILURE(EndGame());
    ASSERT_TRUE(WaitForResults());
    ASSERT_TRUE(press("DetailButton"));
    step();
    // The text carries thousands separators, so the score goes through the same formatting before
    // the two are compared.
    auto* total = dynamic_cast<Label*>(findVisible("DetailTotalText"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->getString(), FormatWithCommas(Score()));
}

const DetailWindowCase kDetailWindowCases[] = {
    {"a fast first level, then some of the second", 6, 6, 0},
    {"a fast first level, a slow second, some of the third", 6, 32, 5},
};

INSTANTIATE_TEST_SUITE_P(FastAndSlowLevels, DetailWindow, ::testing::ValuesIn(kDetailWindowCases),
                         harness::NameByWhat());

// The expected outcome follows from three conditions together: a combo above 10, an item in hand
// and the switch left on.
struct ComboKeepCase {
    const char* what;
    int combo;
    unsigned items;
    bool switchOff;
    bool kept;
};

class ComboKeep : public MainSceneTest, public ::testing::WithParamInterface<ComboKeepCase> {};

TEST_P(ComboKeep, ALongComboIsKeptByAnItemWhenItsWindowCloses)
{
    const ComboKeepCase& c = GetParam();
    // The items are set in the callback given to boot, so that the player owns them when the game
    // begins.
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [&] { player()->m_nItemCount[ITEM_KIND_COMBO_KEEP] = c.items; }));
    ASSERT_TRUE(waitUntilPlaying());
    if (c.switchOff) {
        ASSERT_TRUE(press(CUILayer::ITEM_SWITCH_NAME));
        ASSERT_FALSE(game()->m_pUILayer->m_bItemSlotOn);
    }
    ASSERT_NO_FATAL_FAILURE(AnswerRight(c.combo));
    ASSERT_EQ(Combo(), static_cast<unsigned>(c.combo));
    // Longer than the 0.39 s window, so the window closes here and either an item is spent or the
    // combo breaks.
    stepSeconds(0.5f);
    // The subtraction is reached only in cases that own an item, so the unsigned count cannot wrap
    // below zero.
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_COMBO_KEEP), c.kept ? c.items - 1 : c.items);
    EXPECT_EQ(Combo(), c.kept ? static_cast<unsigned>(c.combo) : 0u);
    EXPECT_EQ(game()->m_bComboKept, c.kept);
    // However long the pause in tapping, the next answer goes on with a kept combo.
    stepSeconds(1.0f);
    // A kept combo of 11 becomes 12. After a broken one the answer only opens a new window, so the
    // combo stays at 0.
    ASSERT_TRUE(answerRight());
    EXPECT_EQ(Combo(), c.kept ? static_cast<unsigned>(c.combo + 1) : 0u);
}

const ComboKeepCase kComboKeepCases[] = {
    {"a combo of 10 is not worth an item", 10, 1, false, false},
    {"a combo of 11 is", 11, 1, false, true},
    {"not with the switch off", 11, 1, true, false},
    {"not without an item", 11, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(ComboItemsAndSwitch, ComboKeep, ::testing::ValuesIn(kComboKeepCases),
                         harness::NameByWhat());

TEST_F(MainSceneTest, AtMostThreeItemsKeepCombosInOneGame)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_nItemCount[ITEM_KIND_COMBO_KEEP] = 5; }));
    ASSERT_TRUE(waitUntilPlaying());
    // The game's own allowance is capped at three although the player owns five.
    EXPECT_EQ(game()->m_nComboKeepCount, 3);
    ASSERT_NO_FATAL_FAILURE(AnswerRight(11));
    for (unsigned spent = 1; spent <= 3; ++spent) {
        // Each round lets a window close at the cost of one item, then answers to open the next
        // window. The combo grows only by these answers: 11, 12, 13 and at last 14.
        stepSeconds(0.5f);
        EXPECT_EQ(player()->GetItemCount(ITEM_KIND_COMBO_KEEP), 5u - spent);
        ASSERT_TRUE(answerRight());
        step();
    }
    ASSERT_EQ(Combo(), 14u);
    stepSeconds(0.5f);
    EXPECT_EQ(Combo(), 0u) << "the fourth close breaks the combo";
    // Two of the five items are left, so the combo broke because the game's allowance was used up
    // and not for want of items.
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_COMBO_KEEP), 2u);
    EXPECT_EQ(game()->m_nComboKeepCount, 0);
}

TEST_F(MainSceneTest, TheRightPresentEndsTheStartShowEarly)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    CMainScene* g = game();
    auto* ui = g->m_pUILayer;
    ASSERT_NE(ui, nullptr);
    // The start show pauses the game; its last part, from 1.05 s, takes the right answer.
    stepSeconds(1.0f);
    ASSERT_TRUE(g->m_bPause);
    ASSERT_FALSE(g->m_bWaitFirstAnswer);
    Button* right = ui->m_pPresentButton[g->m_nCurPresent];
    // Buttons 0 and 1 are the two in use at level 1, so the other one of the pair is a wrong
    // answer that is really on screen.
    Button* wrong = ui->m_pPresentButton[g->m_nCurPresent == 0 ? 1 : 0];
    tapNode(right);
    EXPECT_EQ(player()->m_nPresentCount, 0u) << "too early";
    EXPECT_TRUE(g->m_bPause);

    // This brings the show to 1.1 s, just inside the part that starts at 1.05 s and takes an
    // answer.
    stepSeconds(0.1f);
    ASSERT_TRUE(g->m_bWaitFirstAnswer);
    tapNode(wrong);
    EXPECT_FALSE(g->m_bGameOver) << "a wrong tap in the window is ignored";
    EXPECT_TRUE(g->m_bPause);
    EXPECT_EQ(player()->m_nPresentCount, 0u);

    tapNode(right);
    EXPECT_FALSE(g->m_bPause) << "the right one resumes the game at once";
    EXPECT_FALSE(g->m_bWaitFirstAnswer);
    EXPECT_EQ(player()->m_nPresentCount, 1u);
    EXPECT_EQ(Score(), 100u);
}

TEST_F(MainSceneTest, WithoutAnEarlyAnswerTheShowLetsTheGameGoAtOnePointFourSeconds)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    // The two checks, at 1.38 s and 1.43 s, lie on either side of the 1.4 s at which the show ends
    // by itself.
    stepSeconds(1.38f);
    EXPECT_TRUE(game()->m_bPause);
    stepSeconds(0.05f);
    EXPECT_FALSE(game()->m_bPause);
    EXPECT_TRUE(game()->m_bPlaying);
    const float remain = game()->m_fRemainTime;
    EXPECT_LT(remain, CMainScene::START_TIME_LIMIT);
    // By 1.43 s about two frames of play have gone by. The half frame in the bound leaves room for
    // rounding.
    EXPECT_GE(remain, CMainScene::START_TIME_LIMIT - 3.5f / 60.0f) << "it has run for three frames at most";
}

TEST_F(MainSceneTest, APauseKeepsTheTimeLeftForThePresent)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(2));
    // Half a second has to run off first. With a full clock, a resume that wrongly refilled it
    // would look the same as one that kept it.
    step(30);
    const float before = game()->m_fRemainTime;
    ASSERT_TRUE(press(CUILayer::PAUSE_BUTTON_NAME));
    ASSERT_NE(find("CPauseLayer"), nullptr);
    EXPECT_TRUE(game()->m_bPause);
    stepSeconds(3.0f);
    EXPECT_EQ(game()->m_fRemainTime, before);
    EXPECT_FALSE(answerRight()) << "no answer while paused";
    ASSERT_TRUE(press("ResumeButton"));
    ASSERT_TRUE(stepUntil([this] { return !find("CPauseLayer"); }, 1.0f));
    EXPECT_FALSE(game()->m_bPause);
    // The frame in which the overlay goes may already count for the clock, so up to one frame may
    // be missing.
    EXPECT_NEAR(game()->m_fRemainTime, before, 1.0f / 60.0f + 1e-6f);
    step();
    EXPECT_LT(game()->m_fRemainTime, before) << "and the clock runs again";
}

// A game ends by a wrong answer or by the timer running out; only the wrong answer buzzes.
class GameOverWay : public MainSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameOverWay, TheTimerRunningOutEndsTheGameLikeAWrongAnswerButQuietly)
{
    const bool wrongAnswer = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(3));
    const size_t ranked = player()->GetRankData().size();
    // Forgets the sounds of the three right answers, so what the journal holds later belongs to
    // the end of the game.
    AudioEngine::clearJournal();
    // After three answers the limit is about 7.85 s, so 8 s of waiting are enough for the clock to
    // run out.
    if (wrongAnswer)
        ASSERT_TRUE(answerWrong());
    else
        ASSERT_TRUE(stepUntil([this] { return game()->m_bGameOver; }, 8.0f));
    EXPECT_TRUE(game()->m_bGameOver);
    EXPECT_NE(game()->getChildByName("CRankingLayer"), nullptr);
    EXPECT_EQ(player()->GetRankData().size(), ranked + 1) << "the score enters the ranking";
    bool bad = false, scream = false;
    const std::string badPath = CSoundManager::GetInstance().GetSoundFilePath(SOUND_KIND_BAD);
    const std::string screamPath = CSoundManager::GetInstance().GetSoundFilePath(SOUND_KIND_SCREAM);
    // Any entry with the path counts here, whatever its operation, so a quiet ending must leave no
    // trace of the bad sound at all.
    for (const auto& e : AudioEngine::journal()) {
        bad |= e.path == badPath;
        scream |= e.path == screamPath;
    }
    EXPECT_EQ(bad, wrongAnswer);
    EXPECT_TRUE(scream);
    // Nothing answers any more.
    const unsigned before = Score();
    EXPECT_FALSE(answerRight());
    // A direct tap besides the helper: the helper may refuse by itself, and this shows that the
    // button too has no effect after the game is over.
    tapNode(game()->m_pUILayer->m_pPresentButton[game()->m_nCurPresent]);
    EXPECT_EQ(Score(), before);
}

INSTANTIATE_TEST_SUITE_P(WrongAnswerOrTimeOut, GameOverWay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WrongAnswer" : "TimeOut");
                         });

TEST_F(MainSceneTest, AContinueGivesThreeSecondsMoreAndOnlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_nSantaCoin = 500; }));
    ASSERT_TRUE(waitUntilPlaying());
    // Brings the limit down to its floor, so that the three seconds added later show as exactly
    // 3.5 s.
    ASSERT_NO_FATAL_FAILURE(AnswerRight(150));
    ASSERT_EQ(game()->m_fTimeLimit, 0.5f);
    // A continue must leave all of this as it was, so it is noted before the wrong answer.
    const unsigned level = game()->m_nLevel, score = Score(), current = game()->m_nCurPresent;
    const std::vector<unsigned> queue = game()->m_vecNextPresent;
    const unsigned coins = player()->m_nSantaCoin;  // 500 and what the game found
    ASSERT_NO_FATAL_FAILURE(EndGame());
    ASSERT_TRUE(stepUntil([this] { return findVisible("ContinueCoinButton") != nullptr; }, 3.0f));
    step(30);
    // The continue is sold here at a tenth above the shop's 100 coins.
    const unsigned price = 110;  // the continue item costs 100 in the shop
    ASSERT_TRUE(press("ContinueCoinButton"));
    step();
    EXPECT_EQ(player()->m_nSantaCoin, coins - price);
    CMainScene* g = game();
    EXPECT_FALSE(g->m_bGameOver);
    EXPECT_FALSE(g->m_bCanContinue);
    EXPECT_EQ(g->m_fTimeLimit, 3.5f);
    EXPECT_NEAR(g->m_fRemainTime, 3.5f, 1.0f / 60.0f + 1e-6f);
    // The combo window gets one second more as well, from 0.39 s to 1.39 s.
    EXPECT_FLOAT_EQ(g->m_fComboTimeMax, 1.39f);
    EXPECT_EQ(g->m_nLevel, level);
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(g->m_nCurPresent, current) << "the same house still waits";
    EXPECT_EQ(g->m_vecNextPresent, queue);
    EXPECT_EQ(g->getChildByName("CRankingLayer"), nullptr);

    ASSERT_TRUE(answerRight());
    // The shrinking goes on from the raised limit, 3.5 - 0.05, and does not drop back to the old
    // floor.
    EXPECT_EQ(g->m_fTimeLimit, 3.45f) << "and it shrinks again";

    // The second game over of the game goes straight to the results.
    ASSERT_NO_FATAL_FAILURE(EndGame());
    EXPECT_FALSE(g->KeepGoing()) << "a game is continued once";
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(find("CContinuePopUpLayer"), nullptr);
    EXPECT_EQ(player()->m_nSantaCoin, coins - price);
    // The game was over twice, yet the ranking may hold one entry for it, with the score reached
    // after the continue.
    ASSERT_EQ(player()->GetRankData().size(), 1u) << "one entry per game, its final score";
    EXPECT_EQ(player()->GetRankData()[0].score, Score());
}

TEST_F(MainSceneTest, NoContinueIsOfferedThatThePlayerCannotPay)
{
    // One coin short of the 110 that a continue costs, the nearest case that must be refused.
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_nSantaCoin = 109; }));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(EndGame());
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(find("CContinuePopUpLayer"), nullptr);
    // The right to continue has not been used up; the offer was left out for lack of coins alone.
    EXPECT_TRUE(game()->m_bCanContinue);
    EXPECT_EQ(player()->m_nSantaCoin, 109u);
}

// Each press of the back key may close just the topmost thing: a pop-up before the overlay below
// it, the details before the results, and the results last, which leaves the game.
TEST_F(MainSceneTest, TheBackKeyWalksPopUpResultsPause)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // In play: the pause overlay, then closed again.
    pressKey(KeyCode::KEY_BACK);
    ASSERT_NE(find("CPauseLayer"), nullptr);
    pressKey(KeyCode::KEY_BACK);
    ASSERT_TRUE(stepUntil([this] { return !find("CPauseLayer"); }, 1.0f));
    EXPECT_FALSE(game()->m_bPause);

    // The pause overlay's home asks first; the back key takes back the question only.
    pressKey(KeyCode::KEY_BACK);
    step(20);
    ASSERT_TRUE(press("HomeButton"));
    ASSERT_NE(find("CPopUpLayer"), nullptr);
    pressKey(KeyCode::KEY_BACK);
    EXPECT_EQ(find("CPopUpLayer"), nullptr);
    EXPECT_NE(find("CPauseLayer"), nullptr);
    pressKey(KeyCode::KEY_BACK);
    ASSERT_TRUE(stepUntil([this] { return !find("CPauseLayer"); }, 1.0f));

    // After game over the results take the key; a pop-up over them goes first.
    ASSERT_NO_FATAL_FAILURE(EndGame());
    step(30);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_NE(GetScene(), nullptr) << "the results ignore the key while they arrive";
    EXPECT_EQ(find("CPauseLayer"), nullptr) << "no pause over the results";
    ASSERT_TRUE(WaitForResults());
    ASSERT_TRUE(press("DetailButton"));
    // Puts a pop-up over the open details, so three presses are needed from here: pop-up, details,
    // results.
    ASSERT_TRUE(OpenPopUp(game(), POPUP_KIND_VIDEO_AD_FAILED));
    pressKey(KeyCode::KEY_BACK);
    EXPECT_EQ(find("CPopUpLayer"), nullptr);
    EXPECT_NE(findVisible("DetailCloseButton"), nullptr);
    pressKey(KeyCode::KEY_BACK);
    EXPECT_EQ(findVisible("DetailCloseButton"), nullptr) << "the details close first";
    EXPECT_NE(GetScene(), nullptr);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(GetScene(), nullptr) << "then the results leave the game";
}

TEST_F(MainSceneTest, RetryStartsAFreshGameWithoutTheIntro)
{
    // Booted with the intro on purpose, so that its absence after the retry is the doing of the
    // retry and not of the way the program was started.
    ASSERT_NO_FATAL_FAILURE(boot("game"));
    // The intro, the half second after it and the start show take about 3.75 s together, so six
    // seconds leave some room.
    ASSERT_TRUE(waitUntilPlaying(6.0f));
    ASSERT_NO_FATAL_FAILURE(AnswerRight(25));
    game()->setTag(4242);  // marks the old layer (a new one may reuse its memory)
    ASSERT_NO_FATAL_FAILURE(EndGame());
    ASSERT_TRUE(WaitForResults());
    ASSERT_TRUE(press("RetryButton"));
    step();
    EXPECT_EQ(GetScene(), nullptr) << "the restart scene stands between the games";
    // The ranking is saved as the results leave.
    EXPECT_NE(tempDir().read(CPlayerManager::RANK_FILE).find(std::to_string(Score())), std::string::npos);
    // The game is looked up again here, as the old layer is gone and a pointer to it may not be
    // used.
    stepSeconds(0.1f);
    CMainScene* fresh = game();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->getTag(), 4242) << "a new game layer";
    EXPECT_TRUE(fresh->m_bQuickStart);
    EXPECT_EQ(find("CGameStartSeqLayer"), nullptr);
    EXPECT_EQ(fresh->m_nLevel, 1u);
    EXPECT_EQ(Score(), 0u);
    EXPECT_EQ(fresh->m_fTimeLimit, CMainScene::START_TIME_LIMIT);
    EXPECT_TRUE(fresh->m_mapBonusRate.empty());
    ASSERT_TRUE(waitUntilPlaying(2.0f)) << "the start show, then play";
}

TEST_F(MainSceneTest, EndingTheProgramMidGameKeepsWhatWasEarned)
{
    // Two items with one spent, so the file written at the end must list one. A file still showing
    // the state from the start would list two.
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_nItemCount[ITEM_KIND_COMBO_KEEP] = 2; }));
    ASSERT_TRUE(waitUntilPlaying());
    // Play until a santa coin turns up, and spend a combo-keep item on the way.
    ASSERT_NO_FATAL_FAILURE(AnswerRight(11));
    // A combo of 11 is just long enough to be worth an item, and half a second lets its window
    // close.
    stepSeconds(0.5f);
    ASSERT_EQ(player()->GetItemCount(ITEM_KIND_COMBO_KEEP), 1u);
    // Coins turn up by chance, so the loop is bounded and the check after it fails the test if
    // none came in 300 answers.
    for (int i = 0; i < 300 && player()->m_nSantaCoin == 0; ++i) AnswerRight(1);
    const unsigned coins = player()->m_nSantaCoin;
    ASSERT_GT(coins, 0u);
    shutDown();
    const std::string saved = tempDir().read(CPlayerManager::PLAYER_FILE);
    EXPECT_NE(saved.find("\"santa_coin\":" + std::to_string(coins)), std::string::npos) << saved;
    EXPECT_NE(saved.find("{\"itemID\":1,\"count\":1}"), std::string::npos) << saved;
}

TEST_F(MainSceneTest, EndingTheProgramOverTheResultsKeepsTheRanking)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(7));
    const unsigned score = Score();
    ASSERT_NO_FATAL_FAILURE(EndGame());
    // Only a sixth of a second after the game over, with the results still on their way in. Nobody
    // has left them yet, so the ranking has to be written by the shutdown itself.
    step(10);
    shutDown();
    EXPECT_NE(tempDir().read(CPlayerManager::RANK_FILE).find(std::to_string(score)), std::string::npos);
}

TEST_F(MainSceneTest, GetSceneNamesTheLiveGameLayerOnly)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    CMainScene* first = game();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetGameLayer(), first);
    // A new game made while the old one is still shown becomes the game at once, and the old
    // one going away later does not take it along.
    GoToGame(true);
    CMainScene* second = game();
    // Both layers are alive at this point, so comparing addresses is enough to tell them apart.
    EXPECT_NE(second, first);
    step(2);
    EXPECT_EQ(game(), second);
    GoToMenu();
    EXPECT_EQ(game(), second) << "alive until the end of the frame";
    step();
    // The layer goes at the end of the frame, and the lookup must then give null and not a
    // dangling pointer.
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(GetGameLayer(), nullptr);
}

TEST_F(MainSceneTest, DesktopKeysPressAndReleaseThePresentButtons)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // At level 1 the Z key stands for button 0 and V for button 1.
    for (int i = 0; i < 4; ++i) {
        const unsigned kind = game()->m_nCurPresent;
        ASSERT_LT(kind, 2u);
        const KeyCode key = kind == 0 ? KeyCode::KEY_Z : KeyCode::KEY_V;
        Button* button = game()->m_pUILayer->m_pPresentButton[kind];
        // Read before the key goes down, since the press shrinks the button to 0.9 of the scale it
        // has at that moment.
        const float scale = button->getScale();
        const unsigned delivered = player()->m_nPresentCount;
        keyDown(key);
        EXPECT_EQ(player()->m_nPresentCount, delivered + 1) << "the press answers";
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f * scale);
        keyUp(key);
        EXPECT_FLOAT_EQ(button->getScale(), game()->m_pUILayer->m_fButtonBaseScale) << "the release lets go";
        step(3);
    }
    EXPECT_FALSE(game()->m_bGameOver);
}

// Each state that refuses an answer has its own message. The game is booted with the intro because
// that is the first of these states.
TEST_F(MainSceneTest, TheAnswerCommandSaysWhyItCannotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(boot("game"));
    std::string error;
    EXPECT_FALSE(runScriptLine("answer right", &error));
    EXPECT_EQ(error, "answer right: the start intro is playing");
    // Still during the intro, so this also shows that a bad word is reported ahead of the state of
    // the game.
    EXPECT_FALSE(runScriptLine("answer maybe", &error));
    EXPECT_EQ(error, "answer takes right or wrong");
    ASSERT_TRUE(waitUntilPlaying(6.0f));
    ASSERT_TRUE(answerRight());
    ASSERT_TRUE(press(CUILayer::PAUSE_BUTTON_NAME));
    EXPECT_FALSE(runScriptLine("answer right", &error));
    EXPECT_EQ(error, "answer right: the game is paused");
    // Pressing is tried again frame by frame, as the button may not take a press as soon as the
    // overlay opens.
    ASSERT_TRUE(stepUntil([this] { return press("ResumeButton"); }, 1.0f));
    ASSERT_TRUE(stepUntil([this] { return !find("CPauseLayer"); }, 1.0f));
    const unsigned delivered = player()->m_nPresentCount;
    ASSERT_TRUE(answerWrong());
    EXPECT_TRUE(game()->m_bGameOver) << "the wrong answer was a real tap on another button";
    EXPECT_EQ(player()->m_nPresentCount, delivered);
    EXPECT_FALSE(runScriptLine("answer wrong", &error));
    EXPECT_EQ(error, "answer wrong: the game is over");
}

TEST_F(MainSceneTest, TheDumpShowsEveryFieldOfTheGameUnderItsName)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    // Twenty answers three frames apart finish level 1 in about a second, fast enough for a rate
    // under key 1. The twenty-first, at level 2, creates the score entry under key 2. Both maps
    // are then filled for the checks below.
    ASSERT_NO_FATAL_FAILURE(AnswerRight(21, 3));
    rapidjson::Document state = gameState();
    ASSERT_TRUE(state.IsObject());
    for (const char* name :
         {"m_nLevel", "m_fTimeLimit", "m_fRemainTime", "m_nCurPresent", "m_bPause", "m_bPlaying", "m_bGameOver",
          "m_bCanContinue", "m_bWaitFirstAnswer", "m_nComboKeepCount", "m_bComboKept", "m_fComboTime",
          "m_fComboTimeMax", "m_fLevelTime", "m_mapBonusRate", "m_mapBonusScore", "m_vecNextPresent"})
        EXPECT_TRUE(state.HasMember(name)) << name;
    CMainScene* g = game();
    // No frame is stepped between the dump and these reads, so even the running clocks must agree
    // exactly.
    EXPECT_EQ(state["m_nLevel"].GetUint(), g->m_nLevel);
    EXPECT_EQ(static_cast<float>(state["m_fComboTimeMax"].GetDouble()), g->m_fComboTimeMax);
    EXPECT_EQ(static_cast<float>(state["m_fLevelTime"].GetDouble()), g->m_fLevelTime);
    ASSERT_EQ(g->m_mapBonusRate.count(1), 1u);
    // JSON keys are text, so level 1 of the map is found under "1".
    EXPECT_EQ(static_cast<float>(state["m_mapBonusRate"]["1"].GetDouble()), g->m_mapBonusRate.at(1));
    EXPECT_EQ(state["m_mapBonusScore"]["2"].GetUint(), g->m_mapBonusScore.at(2));
    ASSERT_EQ(state["m_vecNextPresent"].Size(), g->m_vecNextPresent.size());
    for (rapidjson::SizeType i = 0; i < state["m_vecNextPresent"].Size(); ++i)
        EXPECT_EQ(state["m_vecNextPresent"][i].GetUint(), g->m_vecNextPresent[i]);
}

TEST_F(MainSceneTest, TheAudioSectionListsWhatWasHeardWithItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerRight());
    step(10);
    ASSERT_NO_FATAL_FAILURE(EndGame());
    // Ten frames more than the one second of the fade, so the music has reached silence before the
    // dump is taken.
    step(70);
    rapidjson::Document all = dump();
    ASSERT_TRUE(all["inspectors"].HasMember("audio"));
    const auto& audio = all["inspectors"]["audio"];
    ASSERT_TRUE(audio.IsArray());
    const std::string music = CSoundManager::GetInstance().GetSoundFilePath(SOUND_KIND_158);
    ASSERT_GT(audio.Size(), 0u);
    const auto& first = audio[0];
    EXPECT_EQ(first["op"].GetString(), std::string("play"));
    EXPECT_EQ(first["path"].GetString(), music);
    EXPECT_TRUE(first["loop"].GetBool());
    EXPECT_EQ(first["volume"].GetDouble(), 1.0);
    EXPECT_EQ(first["frame"].GetUint64(), 0u);
    // The game over fades the music out over a second: a falling run of volumes, frame by frame.
    uint64_t lastFrame = 0;
    // Above the full volume of 1, so the first volume entry passes the falling check whatever it
    // is.
    double lastVolume = 2;
    int fadeSteps = 0;
    for (const auto& e : audio.GetArray()) {
        EXPECT_GE(e["frame"].GetUint64(), lastFrame) << "in order";
        lastFrame = e["frame"].GetUint64();
        if (e["op"].GetString() == std::string("volume") && e["path"].GetString() == music) {
            EXPECT_LE(e["volume"].GetDouble(), lastVolume);
            lastVolume = e["volume"].GetDouble();
            ++fadeSteps;
        }
    }
    // A fade of one second spans about 60 frames. Asking for 55 allows for a few at its ends while
    // still ruling out a sudden cut.
    EXPECT_GE(fadeSteps, 55);
    EXPECT_EQ(lastVolume, 0.0);
}

} // namespace

namespace {

TEST_F(MainSceneTest, TapsOnTheResultsBeforeTheirButtonsArriveDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_NO_FATAL_FAILURE(AnswerRight(3));
    ASSERT_NO_FATAL_FAILURE(EndGame());
    // The buttons wait, invisible and stacked in the middle of the screen, before they fly
    // out; a player still tapping away must not be taken off to the menu.
    const Size v = Director::getInstance().getVisibleSize();
    // Fifty taps with two frames after each cover at least 1.6 s, the time in which the buttons
    // are still arriving.
    for (int i = 0; i < 50; ++i) {
        // At a visible height of 1280 this is y = 704 - 63 = 641, on the vertical middle line of
        // the screen.
        tap(Vec2(0.5f * v.width, 0.55f * v.height - 63));
        step(2);
        // A null scene would mean that a tap had left the game; stopping at once names the tap
        // that did it.
        ASSERT_NE(GetScene(), nullptr) << "tap " << i;
    }
    EXPECT_EQ(find("CPopUpLayer"), nullptr);
}

} // namespace
