// The results after a game over, played through the real game: the continue offer and
// who gets it, paying before continuing, once a game; the back key's order; the score
// details adding up to the score; the "New" marker; the leaderboard; and the ranking on
// disk whichever way the results are left.
#include "results/RankingLayer.h"

#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "data/FormatWithCommas.h"
#include "game/MainScene.h"
#include "app/AppDelegate.h"
#include "app/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "harness/GameTest.h"
#include "platform/JavaBridge.h"
#include "player/PlayerManager.h"
#include "results/ContinuePopUpLayer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Retry's fly-in ends 1.8 s into the results, home's 2.2 s.
constexpr float kButtonsArrived = 2.5f;
constexpr float kShake = 1.0f;

// The Java side with a game service that answers, recording what the game asked of it.
class GameServiceActivity : public platform::JavaActivity {
public:
    explicit GameServiceActivity(bool available) : m_available(available) {}
    bool findStaticMethod(platform::JavaMethodInfo&) override { return true; }
    platform::JavaValue callStaticMethod(const platform::JavaMethodInfo& info, const platform::JavaValue& arg) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls[info.name];
        if (const auto* n = std::get_if<int32_t>(&arg)) m_ints[info.name].push_back(*n);
        if (info.signature == "()Z") return m_available;
        if (info.signature == "()Ljava/lang/String;") return std::string("en");
        return {};
    }
    int calls(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        return m_calls[name];
    }
    std::vector<int32_t> ints(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        return m_ints[name];
    }

private:
    bool m_available;
    std::mutex m_mutex;
    std::map<std::string, int> m_calls;
    std::map<std::string, std::vector<int32_t>> m_ints;
};

class RankingLayerTest : public harness::GameTest {
protected:
    void TearDown() override
    {
        GameTest::TearDown();
        platform::setJavaActivity(m_previousActivity);
    }

    void useGameService(bool available)
    {
        m_activity = std::make_shared<GameServiceActivity>(available);
        m_previousActivity = platform::setJavaActivity(m_activity);
    }

    // A game with `rightAnswers` presents delivered, then a wrong answer; the player starts
    // with the given continue items and santa coins.
    void playToGameOver(unsigned items, unsigned coins, int rightAnswers = 0)
    {
        boot("game-quick", [&] {
            player()->m_nItemCount[ITEM_KIND_CONTINUE] = items;
            player()->m_nSantaCoin = coins;
        });
        ASSERT_TRUE(waitUntilPlaying());
        for (int i = 0; i < rightAnswers; ++i) ASSERT_TRUE(answerRightWhenPossible());
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(answerWrong());
        step();
        ASSERT_NE(results(), nullptr);
    }
    // To the results themselves: game over, no continue taken, buttons arrived.
    void playToResults(int rightAnswers = 0)
    {
        playToGameOver(0, 0, rightAnswers);
        stepSeconds(kShake + kButtonsArrived);
        ASSERT_TRUE(results()->IsRankUICreated());
    }

    CRankingLayer* results() const
    {
        return game() ? game()->getChildByName<CRankingLayer*>("CRankingLayer") : nullptr;
    }
    CContinuePopUpLayer* offer() const
    {
        return results() ? results()->getChildByName<CContinuePopUpLayer*>("CContinuePopUpLayer") : nullptr;
    }
    std::string text(const std::string& name) const
    {
        auto* label = dynamic_cast<Label*>(find(name));
        return label ? label->getString() : "<no " + name + ">";
    }

    std::shared_ptr<GameServiceActivity> m_activity;
    std::shared_ptr<platform::JavaActivity> m_previousActivity;
};

// --- the continue offer ----------------------------------------------------------------

struct OfferCase {
    unsigned items, coins;
    bool offered;
};

class ContinueOffer : public RankingLayerTest, public ::testing::WithParamInterface<OfferCase> {};

// A continue costs 110 coins (the item's 100 and a tenth); one item also pays for it.
TEST_P(ContinueOffer, IsMadeOnlyWhenThePlayerCanPay)
{
    const OfferCase& c = GetParam();
    playToGameOver(c.items, c.coins);
    stepSeconds(kShake - 0.1f);
    EXPECT_EQ(offer(), nullptr) << "not during the shake";
    stepSeconds(0.2f);
    EXPECT_EQ(offer() != nullptr, c.offered);
    EXPECT_EQ(results()->IsRankUICreated(), !c.offered);
}

INSTANTIATE_TEST_SUITE_P(ItemsAndCoins, ContinueOffer,
                         ::testing::Values(OfferCase{0, 0, false}, OfferCase{0, 109, false}, OfferCase{0, 110, true},
                                           OfferCase{1, 0, true}, OfferCase{2, 500, true}));

TEST_F(RankingLayerTest, CoinsPayForOneContinueAGame)
{
    playToGameOver(0, 300);
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(offer(), nullptr);
    const float limitBefore = game()->m_fTimeLimit;
    ASSERT_TRUE(press("ContinueCoinButton"));
    step();
    EXPECT_EQ(player()->GetSantaCoin(), 190u);
    EXPECT_FALSE(game()->m_bGameOver);
    EXPECT_FALSE(game()->m_bCanContinue);
    EXPECT_FLOAT_EQ(game()->m_fTimeLimit, limitBefore + 3.0f);
    EXPECT_EQ(results(), nullptr);

    // The second game over of the same game goes straight to the results, coins or not.
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
    EXPECT_EQ(player()->GetSantaCoin(), 190u);
}

TEST_F(RankingLayerTest, AnItemPaysWhenCoinsDoNot)
{
    playToGameOver(1, 50);
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(offer(), nullptr);
    // The coin button is covered and takes no tap.
    EXPECT_FALSE(offer()->GetCoinButton()->isEnabled());
    EXPECT_TRUE(offer()->GetItemButton()->isEnabled());
    tapNode(offer()->GetCoinButton());
    tap(Vec2(30, 30));
    step();
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(player()->GetSantaCoin(), 50u);

    ASSERT_TRUE(press("ContinueItemButton"));
    step();
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 0u);
    EXPECT_EQ(player()->GetSantaCoin(), 50u);
    EXPECT_FALSE(game()->m_bGameOver);
    EXPECT_EQ(results(), nullptr);
}

TEST_F(RankingLayerTest, DecliningShowsTheResultsAndSpendsNothing)
{
    playToGameOver(1, 200);
    stepSeconds(kShake + 0.1f);
    ASSERT_TRUE(press("CloseButton"));
    step();
    EXPECT_EQ(offer(), nullptr);
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
    EXPECT_TRUE(game()->m_bGameOver);
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 1u);
    EXPECT_EQ(player()->GetSantaCoin(), 200u);
}

// The game goes on only once the payment went through; a payment that fails (the balance
// is gone by the time the button is tapped) shows the results instead.
TEST_F(RankingLayerTest, NoContinueWithoutTheItemSpent)
{
    playToGameOver(1, 0);
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(offer(), nullptr);
    player()->m_nItemCount[ITEM_KIND_CONTINUE] = 0;
    ASSERT_TRUE(press("ContinueItemButton"));
    step();
    EXPECT_TRUE(game()->m_bGameOver);
    EXPECT_TRUE(game()->m_bCanContinue);
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
    EXPECT_EQ(offer(), nullptr);
}

TEST_F(RankingLayerTest, NoContinueWithoutTheCoinsSpent)
{
    playToGameOver(0, 110);
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(offer(), nullptr);
    player()->m_nSantaCoin = 109;
    ASSERT_TRUE(press("ContinueCoinButton"));
    step();
    EXPECT_EQ(player()->GetSantaCoin(), 109u);
    EXPECT_TRUE(game()->m_bGameOver);
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
}

// --- the back key ----------------------------------------------------------------------

TEST_F(RankingLayerTest, BackKeyClosesTheOfferThenTheDetailsThenLeavesForTheMenu)
{
    playToGameOver(1, 0);
    pressKey(KeyCode::KEY_BACK);  // during the shake: nothing to close, nowhere to go yet
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(results(), nullptr);
    ASSERT_NE(offer(), nullptr);

    pressKey(KeyCode::KEY_BACK);  // declines the offer
    step();
    EXPECT_EQ(offer(), nullptr);
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 1u);

    pressKey(KeyCode::KEY_BACK);  // the buttons are still flying in: ignored
    step();
    ASSERT_NE(results(), nullptr);

    stepSeconds(kButtonsArrived);
    ASSERT_TRUE(press("DetailButton"));
    step();
    EXPECT_TRUE(results()->IsDetailWindowOpen());
    pressKey(KeyCode::KEY_BACK);  // closes only the details
    step();
    ASSERT_NE(results(), nullptr);
    EXPECT_FALSE(results()->IsDetailWindowOpen());

    pressKey(KeyCode::KEY_BACK);  // now it leaves the game
    step();
    EXPECT_EQ(game(), nullptr);
}

TEST_F(RankingLayerTest, BackKeyWaitsForTheRetryButtonToArrive)
{
    playToGameOver(0, 0);
    stepSeconds(kShake + 0.05f);
    ASSERT_TRUE(results()->IsRankUICreated());
    stepSeconds(1.7f);
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_NE(game(), nullptr);
    EXPECT_FALSE(results()->CanLeave());
    stepSeconds(0.2f);
    EXPECT_TRUE(results()->CanLeave());
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(game(), nullptr);
}

// --- the score details -----------------------------------------------------------------

TEST_F(RankingLayerTest, DetailsOfAGameWithoutFastLevelsAddUpToTheScore)
{
    playToResults(4);
    ASSERT_TRUE(game()->m_mapBonusScore.empty());
    ASSERT_TRUE(press("DetailButton"));
    step();
    const unsigned score = player()->GetScore();
    EXPECT_EQ(score, 400u + player()->GetComboBonus());
    EXPECT_EQ(text("DetailTotalText"), FormatWithCommas(score));
    // No level rows: nothing names a level.
    for (Node* child : results()->GetDetailWindow()->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            EXPECT_EQ(label->getString().rfind("Lv.", 0), std::string::npos);
        }
    }
}

// Every level that earned bonus points is listed with the multipliers of the fast levels
// before it, also a level that follows a slow one, so the total is what was scored.
TEST_F(RankingLayerTest, DetailsListEveryLevelThatEarnedBonusPoints)
{
    playToResults(0);
    game()->m_mapBonusRate = {{1, 4.0f}, {3, 2.5f}};
    game()->m_mapBonusScore = {{2, 6000}, {3, 3000}, {4, 9000}};
    player()->m_nPresentCount = 95;
    player()->m_nComboBonus = 1234;
    ASSERT_TRUE(press("DetailButton"));
    step();

    std::vector<std::string> texts;
    for (Node* child : results()->GetDetailWindow()->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("Lv. 2"));
    EXPECT_TRUE(has("Lv. 3"));
    EXPECT_TRUE(has("Lv. 4"));
    EXPECT_TRUE(has("( x4.00)"));
    EXPECT_TRUE(has("( x4.00 x2.50)"));
    EXPECT_TRUE(has("6,000"));
    EXPECT_TRUE(has("9,500"));
    EXPECT_TRUE(has("1,234"));
    EXPECT_EQ(text("DetailTotalText"), FormatWithCommas(9500 + 1234 + 6000 + 3000 + 9000));

    ASSERT_TRUE(press("DetailCloseButton"));
    step();
    EXPECT_FALSE(results()->IsDetailWindowOpen());
}

// --- the best score --------------------------------------------------------------------

TEST_F(RankingLayerTest, NewMarkerOnlyForABeatenBest)
{
    playToGameOver(0, 0, 1);
    stepSeconds(kShake + 1.9f);
    ASSERT_NE(find("NewRecordLabel"), nullptr);
    EXPECT_FALSE(find("NewRecordLabel")->isVisible()) << "shown 2 s into the results";
    stepSeconds(0.2f);
    EXPECT_TRUE(find("NewRecordLabel")->isVisible());
    EXPECT_EQ(text("ScoreText"), "100");
    EXPECT_EQ(text("BestScoreText"), "100");
}

TEST_F(RankingLayerTest, NoNewMarkerForAScoreEqualToTheBest)
{
    boot("game-quick", [&] { player()->m_nBestScore = 100; });
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + kButtonsArrived + 1.0f);
    ASSERT_NE(find("NewRecordLabel"), nullptr);
    EXPECT_FALSE(find("NewRecordLabel")->isVisible());
    EXPECT_EQ(text("BestScoreText"), "100");
}

// --- leaving ---------------------------------------------------------------------------

class LeavingResults : public RankingLayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingResults, LeavesTheNewScoreInTheRankingFile)
{
    playToResults(3);
    const unsigned score = player()->GetScore();
    ASSERT_GE(score, 300u);
    EXPECT_FALSE(tempDir().exists("rankData_dev.json"));
    ASSERT_TRUE(press(GetParam()));
    step();
    EXPECT_EQ(game(), nullptr) << GetParam() << " leaves the game";
    ASSERT_TRUE(tempDir().exists("rankData_dev.json"));
    const std::string ranking = tempDir().read("rankData_dev.json");
    EXPECT_NE(ranking.find("\"score\":" + std::to_string(score)), std::string::npos) << ranking;
    EXPECT_NE(ranking.find("\"BestScore\":" + std::to_string(score)), std::string::npos) << ranking;
}

INSTANTIATE_TEST_SUITE_P(RetryAndHome, LeavingResults, ::testing::Values("RetryButton", "HomeButton"));

TEST_F(RankingLayerTest, ContinuedGameLeavesBothScoresInTheRanking)
{
    playToGameOver(1, 0, 1);
    stepSeconds(kShake + 0.1f);
    ASSERT_TRUE(press("ContinueItemButton"));
    step();
    ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + kButtonsArrived);
    ASSERT_TRUE(press("RetryButton"));
    step();
    const std::string ranking = tempDir().read("rankData_dev.json");
    EXPECT_NE(ranking.find("\"score\":100"), std::string::npos) << ranking;
    EXPECT_NE(ranking.find("\"score\":" + std::to_string(player()->GetBestScore())), std::string::npos) << ranking;
    EXPECT_EQ(player()->GetRankData().size(), 2u);
}

// --- the game service ------------------------------------------------------------------

TEST_F(RankingLayerTest, EveryResultGoesToTheLeaderboard)
{
    useGameService(true);
    boot("game-quick", [&] { player()->m_nBestScore = 5000; });
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + 0.1f);
    EXPECT_EQ(m_activity->ints("submitScoreToLeaderboard"), std::vector<int32_t>{100});
    EXPECT_EQ(m_activity->ints("openLeaderboard"), std::vector<int32_t>{0});

    stepSeconds(kButtonsArrived);
    ASSERT_TRUE(press("RankButton"));
    step();
    EXPECT_EQ(m_activity->calls("openLeaderboardUI"), 1);
    EXPECT_EQ(m_activity->calls("OpenPlayGameServiceSignIn"), 0);
    ASSERT_TRUE(press("ShareButton"));
    step();
    EXPECT_EQ(m_activity->calls("shareApp"), 1);
}

TEST_F(RankingLayerTest, LeaderboardButtonAsksToSignInWithoutTheGameService)
{
    useGameService(false);
    playToResults(0);
    EXPECT_EQ(m_activity->calls("submitScoreToLeaderboard"), 0);
    ASSERT_TRUE(press("RankButton"));
    step();
    EXPECT_EQ(m_activity->calls("OpenPlayGameServiceSignIn"), 1);
    EXPECT_EQ(m_activity->calls("openLeaderboardUI"), 0);
}

} // namespace
