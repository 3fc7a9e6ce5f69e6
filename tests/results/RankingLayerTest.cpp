// The results after a game over, played through the real game: the continue offer and
// who gets it, paying before continuing, once a game; the back key's order; the score
// details adding up to the score; the "New" marker; the leaderboard; the ranking on disk
// whichever way the results are left; and naming a score that entered the top ten.
#include "results/RankingLayer.h"

#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextField.h"
#include "engine/services/TextInput.h"
#include "engine/services/TextureCache.h"
#include "data/FormatWithCommas.h"
#include "game/MainScene.h"
#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "harness/CaseName.h"
#include "harness/GameTest.h"
#include "overlays/RankingListLayer.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "bridge/PlatformBridge.h"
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

// The game-over picture, a screen's worth of pixels, shows through the shake and the offer:
// once the results come, or the game goes on after a continue, its texture is given back.
class GameOverPicture : public RankingLayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameOverPicture, IsGivenBackOnceTheResultsComeOrTheGameGoesOn)
{
    const bool continued = GetParam();
    auto& cache = TextureCache::getInstance();
    playToGameOver(continued ? 1 : 0, 0);
    stepSeconds(0.5f);
    const std::string file = cache.source("frostel_ingame_gameover_outlined.png")->file;
    ASSERT_TRUE(cache.holds(file)) << "shown in the shake";
    stepSeconds(kShake);
    if (continued) {
        ASSERT_NE(offer(), nullptr);
        EXPECT_TRUE(cache.holds(file)) << "shown under the offer";
        ASSERT_TRUE(press("ContinueItemButton"));
    } else {
        ASSERT_TRUE(results()->IsRankUICreated());
    }
    step();
    EXPECT_FALSE(cache.holds(file));
    EXPECT_EQ(find("GameOverSprite"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ResultsOrContinue, GameOverPicture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Continued" : "ToTheResults"; });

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
// is gone by the time the button is tapped) shows the results and takes nothing.
struct FailedPaymentCase {
    const char* what;
    const char* button;
    unsigned items, coins;            // at the game over: enough for the offer
    unsigned itemsAtTap, coinsAtTap;  // what is left when the button is tapped
};

class FailedPayment : public RankingLayerTest, public ::testing::WithParamInterface<FailedPaymentCase> {};

TEST_P(FailedPayment, ShowsTheResultsInsteadOfContinuing)
{
    const FailedPaymentCase& c = GetParam();
    playToGameOver(c.items, c.coins);
    stepSeconds(kShake + 0.1f);
    ASSERT_NE(offer(), nullptr);
    player()->m_nItemCount[ITEM_KIND_CONTINUE] = c.itemsAtTap;
    player()->m_nSantaCoin = c.coinsAtTap;
    ASSERT_TRUE(press(c.button));
    step();
    EXPECT_TRUE(game()->m_bGameOver);
    EXPECT_TRUE(game()->m_bCanContinue);
    ASSERT_NE(results(), nullptr);
    EXPECT_TRUE(results()->IsRankUICreated());
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), c.itemsAtTap);
    EXPECT_EQ(player()->GetSantaCoin(), c.coinsAtTap);
}

INSTANTIATE_TEST_SUITE_P(ItemOrCoinsGone, FailedPayment,
                         ::testing::Values(FailedPaymentCase{"the item gone", "ContinueItemButton", 1, 0, 0, 0},
                                           FailedPaymentCase{"a coin short", "ContinueCoinButton", 0, 110, 0, 109}),
                         harness::NameByWhat());

// --- the back key ----------------------------------------------------------------------

TEST_F(RankingLayerTest, BackKeyClosesTheOfferThenTheDetailsThenTheNameFieldThenLeavesForTheMenu)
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

    // The score is the first of an empty top ten: its name field closes next.
    ASSERT_TRUE(results()->IsNameFieldOpen());
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(results()->IsNameFieldOpen());
    ASSERT_NE(results(), nullptr);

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
    ASSERT_NO_FATAL_FAILURE(playToResults(4));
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
    ASSERT_NO_FATAL_FAILURE(playToResults(0));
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

// "New" shows 2 s into the results, and only for a score above the best the game started
// with; the best shown is the higher of the two.
struct BestCase {
    unsigned bestBefore;
    bool newMarker;
    const char* bestShown;
};

class NewRecord : public RankingLayerTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(NewRecord, MarkerOnlyForABeatenBest)
{
    const BestCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [&] { player()->m_nBestScore = c.bestBefore; }));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    step();
    stepSeconds(kShake + 1.9f);
    ASSERT_NE(find("NewRecordLabel"), nullptr);
    EXPECT_FALSE(find("NewRecordLabel")->isVisible()) << "not before 2 s into the results";
    stepSeconds(0.2f);
    EXPECT_EQ(find("NewRecordLabel")->isVisible(), c.newMarker);
    stepSeconds(kButtonsArrived);
    EXPECT_EQ(find("NewRecordLabel")->isVisible(), c.newMarker);
    EXPECT_EQ(text("ScoreText"), "100");
    EXPECT_EQ(text("BestScoreText"), c.bestShown);
}

INSTANTIATE_TEST_SUITE_P(ScoreOf100, NewRecord,
                         ::testing::Values(BestCase{0, true, "100"}, BestCase{99, true, "100"},
                                           BestCase{100, false, "100"}, BestCase{101, false, "101"}),
                         [](const ::testing::TestParamInfo<BestCase>& info) {
                             return "BestWas" + std::to_string(info.param.bestBefore);
                         });

// --- leaving ---------------------------------------------------------------------------

class LeavingResults : public RankingLayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingResults, LeavesTheNewScoreInTheRankingFile)
{
    ASSERT_NO_FATAL_FAILURE(playToResults(3));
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

// One game, one entry: the game over before a continue is not a game of its own.
TEST_F(RankingLayerTest, AContinuedGameLeavesOneEntryWithItsFinalScore)
{
    ASSERT_NO_FATAL_FAILURE(playToGameOver(1, 0, 1));
    EXPECT_EQ(player()->GetRankData().size(), 1u);
    stepSeconds(kShake + 0.1f);
    ASSERT_TRUE(press("ContinueItemButton"));
    step();
    ASSERT_TRUE(answerRightWhenPossible());
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + kButtonsArrived + 0.5f);
    const unsigned final = player()->GetScore();
    ASSERT_GT(final, 100u);
    ASSERT_EQ(player()->GetRankData().size(), 1u);
    EXPECT_EQ(player()->GetRankData()[0].score, final);
    EXPECT_NE(findVisible("NewRecordLabel"), nullptr) << "the game beat the best it started with";
    ASSERT_TRUE(press("RetryButton"));
    step();
    const std::string ranking = tempDir().read("rankData_dev.json");
    EXPECT_EQ(ranking.find("\"score\":100,"), std::string::npos) << ranking;
    EXPECT_NE(ranking.find("\"score\":" + std::to_string(final)), std::string::npos) << ranking;
    EXPECT_EQ(player()->GetBestScore(), final);
}

// --- the game service ------------------------------------------------------------------

TEST_F(RankingLayerTest, EveryResultGoesToTheLeaderboard)
{
    useGameService(true);
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [&] { player()->m_nBestScore = 5000; }));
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
    EXPECT_EQ(find("RankingList"), nullptr) << "the online leaderboard, not the local list";
    ASSERT_TRUE(press("ShareButton"));
    step();
    EXPECT_EQ(m_activity->calls("shareApp"), 1);
}

TEST_F(RankingLayerTest, LeaderboardButtonAsksToSignInWithoutTheGameService)
{
    useGameService(false);
    ASSERT_NO_FATAL_FAILURE(playToResults(0));
    EXPECT_EQ(m_activity->calls("submitScoreToLeaderboard"), 0);
    ASSERT_TRUE(press("RankButton"));
    step();
    EXPECT_EQ(m_activity->calls("OpenPlayGameServiceSignIn"), 1);
    EXPECT_EQ(m_activity->calls("openLeaderboardUI"), 0);
}

// --- naming a top-ten score ------------------------------------------------------------

using Entries = std::vector<std::pair<unsigned, std::string>>;

// The ranking file as the game writes it.
std::string RankFile(unsigned best, const Entries& entries)
{
    std::string json = "{\"BestScore\":" + std::to_string(best) + ",\"rankDatas\":[";
    for (size_t i = 0; i < entries.size(); ++i)
        json += (i ? "," : "") + std::string("{\"score\":") + std::to_string(entries[i].first) + ",\"name\":\"" +
                entries[i].second + "\"}";
    return json + "]}";
}

class NameEntry : public RankingLayerTest {
protected:
    // A game with `rightAnswers` presents delivered, then a wrong answer, up to the moment
    // everything of the results is in (the name field too, when the score made the top ten).
    void playToNameField(int rightAnswers = 0)
    {
        ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
        ASSERT_TRUE(waitUntilPlaying());
        for (int i = 0; i < rightAnswers; ++i) ASSERT_TRUE(answerRightWhenPossible());
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(answerWrong());
        stepSeconds(kShake + CRankingLayer::NAME_FIELD_DELAY + 0.3f);
        ASSERT_NE(results(), nullptr);
        ASSERT_TRUE(results()->CanLeave());
    }
    TextField* field() const { return dynamic_cast<TextField*>(findVisible("NameField")); }
    std::string rankFile() { return tempDir().read("rankData_dev.json"); }
    // The labels the field draws its text and composition with.
    std::vector<Label*> fieldLabels() const
    {
        std::vector<Label*> labels;
        if (TextField* f = field())
            for (Node* child : f->getChildren())
                if (auto* label = dynamic_cast<Label*>(child)) labels.push_back(label);
        return labels;
    }
};

TEST_F(NameEntry, TheFieldComesOnceTheResultsHaveFlownInAndHasTheKeyboard)
{
    playToGameOver(0, 0, 1);
    stepSeconds(kShake + CRankingLayer::NAME_FIELD_DELAY - 0.1f);
    EXPECT_EQ(find("NameField"), nullptr);
    std::string error;
    EXPECT_FALSE(runScriptLine("type Early", &error));
    EXPECT_EQ(error, "no text field has the keyboard");
    stepSeconds(0.2f);
    ASSERT_NE(field(), nullptr);
    EXPECT_TRUE(field()->isFocused());
    EXPECT_EQ(field()->getText(), "") << "no name has been given before";
    EXPECT_EQ(text("NamePlaceText"), "#1");

    // Once all is still, neither the field nor the list button covers any of the five
    // results buttons.
    stepSeconds(0.5f);
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    };
    for (const char* button : {"RetryButton", "RankButton", "ShareButton", "DetailButton", "HomeButton"}) {
        const Rect box = find(button)->getWorldBoundingBox();
        EXPECT_FALSE(overlap(box, find("NameRow")->getWorldBoundingBox())) << button;
        EXPECT_FALSE(overlap(box, find("RankingListButton")->getWorldBoundingBox())) << button;
    }
}

class NamingSubmit : public NameEntry, public ::testing::WithParamInterface<const char*> {};

// Typed and submitted with Return or the OK button: the entry is named in the file at once,
// and it stays so when the results are left.
TEST_P(NamingSubmit, NamesTheEntryAndSavesItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(playToNameField(2));
    const unsigned score = player()->GetScore();
    ASSERT_GE(score, 200u);
    ASSERT_NE(field(), nullptr);
    ASSERT_TRUE(runScriptLine("type Blitzen"));
    EXPECT_EQ(field()->getText(), "Blitzen");
    ASSERT_TRUE(runScriptLine(GetParam()));
    step();
    EXPECT_EQ(rankFile(), RankFile(score, {{score, "Blitzen"}}));
    EXPECT_EQ(tempDir().read("last_name.txt"), "Blitzen");
    EXPECT_EQ(find("NameField"), nullptr);
    EXPECT_EQ(text("NamedText"), "Blitzen");
    EXPECT_FALSE(TextInput::isActive());

    ASSERT_TRUE(press("HomeButton"));
    step();
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(rankFile(), RankFile(score, {{score, "Blitzen"}}));
}

INSTANTIATE_TEST_SUITE_P(ReturnAndOk, NamingSubmit, ::testing::Values("key return", "press NameOkButton"));

// A score equal to the last of a full top ten goes behind it, out of the list: nothing to
// name, and the ten stay as they were.
TEST_F(NameEntry, AScoreOutsideTheTopTenOffersNoField)
{
    Entries ten = {{900, "Comet"}, {800, "Cupid"}, {700, "Vixen"}, {600, "Donner"}, {500, "Dancer"},
                   {400, "Prancer"}, {300, "Dasher"}, {0, "Olive"}, {0, "Rudolph"}, {0, "Blitzen"}};
    tempDir().write("rankData_dev.json", RankFile(900, ten));
    ASSERT_NO_FATAL_FAILURE(playToNameField(0));
    ASSERT_EQ(player()->GetScore(), 0u);
    EXPECT_EQ(results()->GetRankIndex(), -1);
    EXPECT_EQ(find("NameField"), nullptr);
    EXPECT_EQ(find("NameRow"), nullptr);
    EXPECT_FALSE(TextInput::isActive());
    EXPECT_NE(findVisible("RankingListButton"), nullptr) << "the list is there to look at";
    ASSERT_TRUE(press("RetryButton"));
    step();
    EXPECT_EQ(rankFile(), RankFile(900, ten));
}

struct LeavingCase {
    const char* what;
    const char* how;       // the button pressed, or "back"
    std::string lastName;  // in last_name.txt before the game
    int backspaces;
    std::string typed;
    std::string saved;
};
void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.what; }

class LeavingWithTheField : public NameEntry, public ::testing::WithParamInterface<LeavingCase> {};

// Never submitted: what the field shows when the results are left is the entry's name (and
// the name offered next time); an emptied field, or one the back key closed first, leaves
// "No Name".
TEST_P(LeavingWithTheField, SavesWhatTheFieldShows)
{
    const LeavingCase& c = GetParam();
    if (!c.lastName.empty()) tempDir().write("last_name.txt", c.lastName);
    ASSERT_NO_FATAL_FAILURE(playToNameField(1));
    const unsigned score = player()->GetScore();
    ASSERT_NE(field(), nullptr);
    for (int i = 0; i < c.backspaces; ++i) ASSERT_TRUE(TextInput::backspace());
    if (!c.typed.empty()) {
        ASSERT_TRUE(TextInput::commit(c.typed));
    }
    if (std::string(c.how) == "back") {
        pressKey(KeyCode::KEY_BACK);
        step();
        EXPECT_EQ(find("NameField"), nullptr) << "the first back key closes the field";
        EXPECT_NE(game(), nullptr);
        pressKey(KeyCode::KEY_BACK);
    } else {
        ASSERT_TRUE(press(c.how));
    }
    step();
    EXPECT_EQ(find("CRankingLayer"), nullptr) << "the results are left";
    EXPECT_EQ(rankFile(), RankFile(score, {{score, c.saved}}));
    const std::string offered = c.saved == "No Name" ? c.lastName : c.saved;
    if (offered.empty()) {
        EXPECT_FALSE(tempDir().exists("last_name.txt"));
    } else {
        EXPECT_EQ(tempDir().read("last_name.txt"), offered);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingWithTheField,
    ::testing::Values(LeavingCase{"retry_with_the_last_name", "RetryButton", "Comet", 0, "", "Comet"},
                      LeavingCase{"home_with_the_last_name", "HomeButton", "Comet", 0, "", "Comet"},
                      LeavingCase{"retry_typed", "RetryButton", "", 0, "Dancer", "Dancer"},
                      LeavingCase{"home_typed_over_the_last", "HomeButton", "Comet", 5, "Dancer", "Dancer"},
                      LeavingCase{"home_emptied", "HomeButton", "Comet", 5, "", "No Name"},
                      LeavingCase{"retry_spaces_only", "RetryButton", "", 0, "   ", "No Name"},
                      LeavingCase{"back_closes_the_field_first", "back", "Comet", 0, "", "No Name"},
                      LeavingCase{"back_after_typing", "back", "", 0, "Dancer", "No Name"}),
    [](const auto& info) { return std::string(info.param.what); });

struct TypedCase {
    const char* what;
    std::string lastName;  // in last_name.txt before the game
    int backspaces;
    std::string typed;     // the bytes the window hands over
    std::string fieldShows;
    std::string saved;
};
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.what; }

class TypedNames : public NameEntry, public ::testing::WithParamInterface<TypedCase> {};

// What the keyboard delivers is cut at twelve whole characters and cleaned in the field,
// trimmed when submitted; what leaves nothing keeps "No Name" and the name given before.
TEST_P(TypedNames, AreCutOrRefusedSafely)
{
    const TypedCase& c = GetParam();
    if (!c.lastName.empty()) tempDir().write("last_name.txt", c.lastName);
    ASSERT_NO_FATAL_FAILURE(playToNameField(1));
    const unsigned score = player()->GetScore();
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->getText(), c.lastName);
    for (int i = 0; i < c.backspaces; ++i) ASSERT_TRUE(TextInput::backspace());
    if (!c.typed.empty()) {
        ASSERT_TRUE(TextInput::commit(c.typed));
    }
    EXPECT_EQ(field()->getText(), c.fieldShows);
    ASSERT_TRUE(runScriptLine("key return"));
    step();
    EXPECT_EQ(find("NameField"), nullptr) << "Return closes the field either way";
    const bool refused = c.saved == "No Name";
    if (refused) {
        EXPECT_EQ(find("NamedText"), nullptr);
    } else {
        EXPECT_EQ(text("NamedText"), c.saved);
    }
    ASSERT_TRUE(press("HomeButton"));
    step();
    EXPECT_EQ(rankFile(), RankFile(score, {{score, c.saved}}));
    EXPECT_EQ(tempDir().read("last_name.txt"), refused ? c.lastName : c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNames,
    ::testing::Values(
        TypedCase{"forty_characters", "", 0, std::string(40, 'R'), std::string(12, 'R'), std::string(12, 'R')},
        TypedCase{"korean_forty", "", 0, "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아자차카타",
                  "가나다라마바사아자차카타", "가나다라마바사아자차카타"},
        TypedCase{"invalid_bytes_dropped", "", 0, "Vi\xffxen\xc3", "Vixen", "Vixen"},
        TypedCase{"only_invalid_bytes", "", 0, "\xff\xfe\xc0\xaf", "", "No Name"},
        TypedCase{"controls_dropped", "", 0, "Da\tsh\ner\x1b", "Dasher", "Dasher"},
        TypedCase{"spaces_trimmed", "", 0, "  Rudolph  ", "  Rudolph  ", "Rudolph"},
        TypedCase{"only_spaces", "", 0, "     ", "     ", "No Name"},
        TypedCase{"last_name_kept", "Comet", 0, "", "Comet", "Comet"},
        TypedCase{"last_name_extended", "Comet", 0, " Jr", "Comet Jr", "Comet Jr"},
        TypedCase{"last_name_erased", "Comet", 5, "", "", "No Name"}),
    [](const auto& info) { return std::string(info.param.what); });

// A Korean input method builds each syllable before handing it over (the script's
// `compose` and `type` hand the field what the window's editing and text events do); the
// field shows it meanwhile in a font that has Hangul (the Japanese game's own font has
// none), and the whole syllables are saved.
TEST_F(NameEntry, AKoreanNameIsComposedAndSaved)
{
    auto desktop = std::dynamic_pointer_cast<platform::DesktopActivity>(platform::getJavaActivity());
    ASSERT_NE(desktop, nullptr);
    desktop->setLanguage("ja");
    ASSERT_NO_FATAL_FAILURE(playToNameField(1));
    const unsigned score = player()->GetScore();
    ASSERT_NE(field(), nullptr);
    auto drawnIn = [&](const std::string& shown) {
        for (Label* label : fieldLabels())
            if (label->getString() == shown) return label->getDrawnFontFile();
        return std::string("<nothing shows ") + shown + ">";
    };
    for (const char* line : {"compose ㄴ", "compose 누", "compose 눈"}) ASSERT_TRUE(runScriptLine(line));
    EXPECT_EQ(field()->getComposition(), "눈");
    EXPECT_EQ(field()->getText(), "");
    EXPECT_EQ(drawnIn("눈"), "fonts/BMJUA_ttf.ttf");
    ASSERT_TRUE(runScriptLine("type 눈"));
    for (const char* line : {"compose ㅅ", "compose 사"}) ASSERT_TRUE(runScriptLine(line));
    TextInput::backspace(); // Backspace is the input method's own while it composes
    EXPECT_EQ(field()->getText(), "눈");
    ASSERT_TRUE(runScriptLine("type 사"));
    // A composition given up leaves what was typed.
    ASSERT_TRUE(runScriptLine("compose ㄹ"));
    ASSERT_TRUE(runScriptLine("compose"));
    EXPECT_EQ(field()->getText(), "눈사");
    for (const char* line : {"compose ㄹ", "compose 라", "compose 람"}) ASSERT_TRUE(runScriptLine(line));
    EXPECT_EQ(field()->getComposition(), "람");
    ASSERT_TRUE(runScriptLine("type 람"));
    EXPECT_EQ(field()->getText(), "눈사람");
    EXPECT_EQ(drawnIn("눈사람"), "fonts/BMJUA_ttf.ttf");
    ASSERT_TRUE(runScriptLine("key return"));
    step();
    EXPECT_EQ(rankFile(), RankFile(score, {{score, "눈사람"}}));
    auto* named = dynamic_cast<Label*>(find("NamedText"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getDrawnFontFile(), "fonts/BMJUA_ttf.ttf");
}

// The last name given is in the field of the next top-ten score, also after the program
// has been closed and started again.
TEST_F(NameEntry, TheLastNameIsOfferedNextTimeAlsoAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(playToNameField(1));
    ASSERT_TRUE(runScriptLine("type Blitzen"));
    ASSERT_TRUE(runScriptLine("key return"));
    ASSERT_TRUE(press("RetryButton"));
    ASSERT_TRUE(stepUntil([&] { return game() && game()->m_bPlaying; }, 5.0f));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    stepSeconds(kShake + CRankingLayer::NAME_FIELD_DELAY + 0.3f);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->getText(), "Blitzen");

    shutDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(playToNameField(0));
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->getText(), "Blitzen");
    ASSERT_TRUE(runScriptLine("key return"));
    step();
    unsigned blitzens = 0;
    for (const RANK_DATA& entry : player()->GetRankData()) blitzens += entry.name == "Blitzen";
    // The second game's results were left (the program ended) with the name in its field.
    EXPECT_EQ(blitzens, 3u) << rankFile();
}

// The back key takes away what is on top first: the list, then the details, then the name
// field (the entry stays unnamed), and only then leaves the results.
TEST_F(NameEntry, TheBackKeyClosesTheListThenTheDetailsThenTheFieldThenLeaves)
{
    ASSERT_NO_FATAL_FAILURE(playToNameField(1));
    const unsigned score = player()->GetScore();
    ASSERT_TRUE(press("DetailButton"));
    step();
    EXPECT_FALSE(TextInput::isActive()) << "the details cover the field";
    ShowGooglePlayServiceSignIn(); // what the leaderboard button asks on the desktop
    step();
    ASSERT_NE(find("RankingList"), nullptr);
    ASSERT_TRUE(results()->IsDetailWindowOpen());

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(find("RankingList"), nullptr);
    EXPECT_TRUE(results()->IsDetailWindowOpen());
    EXPECT_FALSE(TextInput::isActive());

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(results()->IsDetailWindowOpen());
    ASSERT_TRUE(results()->IsNameFieldOpen());
    EXPECT_TRUE(results()->GetNameField()->isFocused()) << "uncovered, it has the keyboard again";

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_FALSE(results()->IsNameFieldOpen());
    EXPECT_FALSE(TextInput::isActive());
    ASSERT_NE(game(), nullptr);

    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(rankFile(), RankFile(score, {{score, "No Name"}}));
}

} // namespace
