// The gifts: which draw gives which gift at the edges of both tables, the grant the reveal
// makes (once, saved, whatever happens to the reveal afterwards), taps on the reveal, the
// five-minute wait, and the Christmas present handed over by the menu's pop-up.
#include "menu/FreeGiftLayer.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "harness/TestProgram.h"
#include "MenuLayerTest.h"
#include "harness/EngineTest.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "overlays/PopUpLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Covers gifts at three levels: picking a type from a rate table and a number, the reveal layer on
// a test menu, and the countdown in runs of the whole program. GetFreeGift takes a fixed gift by
// pointer, or draws one from the chosen table when the pointer is null; it grants the gift and
// hangs the reveal on the menu, where the fixture finds it by name. Player, clock, random
// generator and audio journal are shared, so tests seed, set or reload them before relying on
// their values. A reveal must be gone before another gift can be given.
class FreeGiftLayerTest : public harness::MenuLayerTest {
protected:
    void SetUp() override
    {
        MenuLayerTest::SetUp();
        step();
    }
    CFreeGiftLayer* reveal() const { return m_menu->getChildByName<CFreeGiftLayer*>("CFreeGiftLayer"); }
    // The player as the next launch reads it from the player file.
    CPlayerManager& relaunched()
    {
        // Releasing first means that what the new manager holds was read from the file and not
        // kept in memory. Handlers set on the old manager are gone as well, and player() has to be
        // fetched again.
        CPlayerManager::Release();
        CPlayerManager::Create()->Init();
        return player();
    }
    int timesPlayed(SOUND_KIND kind) const
    {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const auto& e : AudioEngine::journal())
            if (e.op == AudioJournalEntry::Op::Play && e.path.find(path) != std::string::npos) ++n;
        return n;
    }

};

// Returns a freshly filled table. The draw tests iterate it in the order in which the intervals
// lie between 0 and 1, so a gift's interval starts at the sum of the chances before it.
FREE_GIFT_RATE_MAP table(bool ads)
{
    FREE_GIFT_RATE_MAP rates;
    if (ads)
        FillRateMap_AdsReward(rates);
    else
        FillRateMap_FreeGift(rates);
    return rates;
}

// --- the draw ------------------------------------------------------------------------------

TEST(FreeGiftDraw, EveryGiftOwnsItsIntervalFromItsFirstValueToItsLast)
{
    // Interval starts as the tables give them; the last value of an interval is the float
    // just below the next start.
    struct Edge {
        FREE_GIFT_TYPE type;
        float from, to;
    };
    // The widths are the chances: 0.35, 0.30, 0.21, 0.04 and 0.10, which add up to 1.
    const std::vector<Edge> freeGift = {{FREE_GIFT_TYPE_COIN_10, 0.0f, 0.35f},
                                        {FREE_GIFT_TYPE_COIN_20, 0.35f, 0.65f},
                                        {FREE_GIFT_TYPE_COIN_50, 0.65f, 0.86f},
                                        {FREE_GIFT_TYPE_ITEM_CONTINUE, 0.86f, 0.90f},
                                        {FREE_GIFT_TYPE_ITEM_COMBO_KEEP, 0.90f, 1.0f}};
    // Here the widths are 0.2, 0.1, 0.1, 0.075, 0.05, 0.225 and 0.25.
    const std::vector<Edge> adsReward = {{FREE_GIFT_TYPE_ITEM_CONTINUE, 0.0f, 0.2f},
                                         {FREE_GIFT_TYPE_ITEM_COMBO_KEEP, 0.2f, 0.3f},
                                         {FREE_GIFT_TYPE_COIN_100, 0.3f, 0.4f},
                                         {FREE_GIFT_TYPE_COIN_150, 0.4f, 0.475f},
                                         {FREE_GIFT_TYPE_COIN_200, 0.475f, 0.525f},
                                         {FREE_GIFT_TYPE_ITEM_COMBO_KEEP_2, 0.525f, 0.75f},
                                         {FREE_GIFT_TYPE_ITEM_COMBO_KEEP_3, 0.75f, 1.0f}};
    for (bool ads : {false, true}) {
        const FREE_GIFT_RATE_MAP rates = table(ads);
        const auto& edges = ads ? adsReward : freeGift;
        ASSERT_EQ(rates.size(), edges.size());
        float sum = 0.0f;
        for (const auto& [type, chance] : rates) sum += chance;
        // Compared exactly on purpose: if the float sum came out below 1, a draw just under 1
        // could lie beyond the last interval.
        EXPECT_EQ(sum, 1.0f) << "single-precision sum, ads " << ads;
        for (const Edge& e : edges) {
            // The running sums of the floats land within a rounding step of the decimal edges.
            const float first = e.from == 0.0f ? 0.0f : std::nextafter(e.from, 1.0f);
            // The probes sit one float above the start and two below the end, so a running sum
            // that is one step off in either direction still passes. A start of 0 is exact and is
            // not moved.
            const float last = std::nextafter(std::nextafter(e.to, 0.0f), 0.0f);
            EXPECT_EQ(PickFreeGiftType(rates, first), e.type) << "ads " << ads << " r " << first;
            EXPECT_EQ(PickFreeGiftType(rates, last), e.type) << "ads " << ads << " r " << last;
        }
        // The very edges the players hit: 0, the largest float below 1.
        EXPECT_EQ(PickFreeGiftType(rates, 0.0f), edges.front().type);
        EXPECT_EQ(PickFreeGiftType(rates, std::nextafter(1.0f, 0.0f)), edges.back().type);
        EXPECT_EQ(PickFreeGiftType(rates, 0.999f), edges.back().type);
    }
    // The first running sum is 0 + 0.35f, which is exact, so this edge needs no slack.
    EXPECT_EQ(PickFreeGiftType(table(false), 0.35f), FREE_GIFT_TYPE_COIN_20) << "0.35 opens the second interval";
}

TEST(FreeGiftDraw, ExactFloatEdgesBelongToTheIntervalTheyOpen)
{
    // The float sums themselves: each is the first value of the next gift, and the float
    // just below it the last value of the gift before.
    for (bool ads : {false, true}) {
        const FREE_GIFT_RATE_MAP rates = table(ads);
        float sum = 0.0f;
        // FREE_GIFT_TYPE_MAX stands for "no gift yet": the first interval starts at 0 and has none
        // below it to check.
        FREE_GIFT_TYPE before = FREE_GIFT_TYPE_MAX;
        for (const auto& [type, chance] : rates) {
            EXPECT_EQ(PickFreeGiftType(rates, sum), type) << "ads " << ads << " first value " << sum;
            if (before != FREE_GIFT_TYPE_MAX) {
                EXPECT_EQ(PickFreeGiftType(rates, std::nextafter(sum, 0.0f)), before) << "ads " << ads << " below " << sum;
            }
            before = type;
            // Added after the checks, so that sum is the start of the current gift's interval
            // during them: 0, then 0.35, then 0.35 + 0.30 for the free gifts. The additions must
            // be made in float and in table order to hit the same edges as the picker.
            sum += chance;
        }
    }
}

TEST(FreeGiftDraw, SharesOfManyDrawsFollowTheFreeGiftTable)
{
    // A fixed seed gives the same shares on every run. With 100000 draws the standard deviation of
    // a share is below 0.002, so the 0.01 allowed below is wide. The smallest chance is 0.04, so a
    // gift never drawn, which counts as 0, still fails.
    Random::seed(2024);
    const FREE_GIFT_RATE_MAP rates = table(false);
    std::map<FREE_GIFT_TYPE, int> seen;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++seen[PickFreeGiftType(rates, Random::randomReal(0.0f, 1.0f))];
    for (const auto& [type, chance] : rates)
        EXPECT_NEAR(static_cast<double>(seen[type]) / draws, chance, 0.01) << "gift " << type;
}

// --- the reveal ------------------------------------------------------------------------------

TEST_F(FreeGiftLayerTest, EachGiftGrantsWhatItNamesAndShowsItsCount)
{
    struct Case {
        FREE_GIFT_TYPE type;
        // What the gift adds, not the totals afterwards.
        unsigned coins, continues, comboKeeps;
        const char* image;
        const char* count;  // "" for none
    };
    const std::vector<Case> cases = {
        {FREE_GIFT_TYPE_COIN_10, 10, 0, 0, "etc/santa_coin3_128.png", "x10"},
        {FREE_GIFT_TYPE_COIN_20, 20, 0, 0, "etc/santa_coin3_128.png", "x20"},
        {FREE_GIFT_TYPE_COIN_50, 50, 0, 0, "etc/santa_coin3_128.png", "x50"},
        {FREE_GIFT_TYPE_ITEM_CONTINUE, 0, 1, 0, "ui/item/item_icon_continue.png", ""},
        {FREE_GIFT_TYPE_ITEM_COMBO_KEEP, 0, 0, 1, "ui/item/item_icon_combo_keep.png", ""},
        {FREE_GIFT_TYPE_COIN_100, 100, 0, 0, "etc/santa_coin3_128.png", "x100"},
        {FREE_GIFT_TYPE_COIN_150, 150, 0, 0, "etc/santa_coin3_128.png", "x150"},
        {FREE_GIFT_TYPE_COIN_200, 200, 0, 0, "etc/santa_coin3_128.png", "x200"},
        {FREE_GIFT_TYPE_ITEM_COMBO_KEEP_2, 0, 0, 2, "ui/item/item_icon_combo_keep.png", "x2"},
        {FREE_GIFT_TYPE_ITEM_COMBO_KEEP_3, 0, 0, 3, "ui/item/item_icon_combo_keep.png", "x3"},
        {FREE_GIFT_TYPE_COIN_1000, 1000, 0, 0, "etc/santa_coin3_128.png", "x1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The cases run on one player whose coins and items pile up, so each is judged by its
        // difference from these counts.
        const unsigned coins = player().GetSantaCoin();
        const unsigned continues = player().GetItemCount(ITEM_KIND_CONTINUE);
        const unsigned keeps = player().GetItemCount(ITEM_KIND_COMBO_KEEP);
        // The pointer fixes the gift, so the table choice plays no part.
        ASSERT_TRUE(GetFreeGift(m_menu, false, &c.type));
        ASSERT_NE(reveal(), nullptr);
        EXPECT_EQ(reveal()->getLocalZOrder(), 1000);
        auto* image = reveal()->getChildByName<Sprite*>("FreeGiftImage");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getImagePath(), c.image);
        auto* count = image->getChildByName<Label*>("FreeGiftCount");
        // A missing label reads as an empty string, which is what the gifts of a single item
        // expect.
        EXPECT_EQ(count ? count->getString() : std::string(), c.count);

        // Granted and written to the player file as the reveal opens.
        CPlayerManager& saved = relaunched();
        // Read from the reloaded player while the reveal is still open: the grant must not wait
        // for the closing tap, or quitting during the reveal would lose the gift.
        EXPECT_EQ(saved.GetSantaCoin(), coins + c.coins);
        EXPECT_EQ(saved.GetItemCount(ITEM_KIND_CONTINUE), continues + c.continues);
        EXPECT_EQ(saved.GetItemCount(ITEM_KIND_COMBO_KEEP), keeps + c.comboKeeps);
        // Removed directly instead of waiting until it can be tapped away; left open, it would
        // make the next GetFreeGift return false.
        reveal()->removeFromParent();
        step();
    }
}

TEST_F(FreeGiftLayerTest, ARevealStillOpenRefusesTheNextGiftEntirely)
{
    const FREE_GIFT_TYPE fifty = FREE_GIFT_TYPE_COIN_50, thousand = FREE_GIFT_TYPE_COIN_1000;
    ASSERT_TRUE(GetFreeGift(m_menu, false, &fifty));
    // The sound of the reveal is counted here and again after the refused calls, to show that they
    // make no sound either.
    EXPECT_EQ(timesPlayed(SOUND_KIND_FX_2012040320), 1);
    CFreeGiftLayer* first = reveal();

    EXPECT_FALSE(GetFreeGift(m_menu, false, &thousand));
    // A drawn gift is refused like a fixed one. Any gift of the ad table would have added coins, a
    // continue or a combo keep.
    EXPECT_FALSE(GetFreeGift(m_menu, true, nullptr));
    EXPECT_EQ(player().GetSantaCoin(), 50u);
    EXPECT_EQ(player().GetItemCount(ITEM_KIND_COMBO_KEEP), 0u);
    EXPECT_EQ(reveal(), first);
    // The one child is the first reveal, so the refused calls left nothing on the menu.
    EXPECT_EQ(m_menu->getChildrenCount(), 1u);
    EXPECT_EQ(timesPlayed(SOUND_KIND_FX_2012040320), 1);
    EXPECT_FALSE(GetFreeGift(nullptr, false, &fifty)) << "no layer to show it on";
}

TEST_F(FreeGiftLayerTest, DrawnGiftComesFromTheSharedGeneratorAndTheChosenTable)
{
    for (bool ads : {false, true}) {
        for (uint32_t seed : {1u, 7u, 99u, 2026u}) {
            Random::seed(seed);
            const FREE_GIFT_TYPE expected = PickFreeGiftType(table(ads), Random::randomReal(0.0f, 1.0f));
            // Seeded again because working out the expected gift used up a number. This holds only
            // while the gift's draw is the first number GetFreeGift takes from the generator; one
            // taken earlier would shift the result.
            Random::seed(seed);
            ASSERT_TRUE(GetFreeGift(m_menu, ads, nullptr));
            EXPECT_EQ(reveal()->GetGiftType(), expected) << "ads " << ads << " seed " << seed;
            // The reveal has to go before the next seed, as an open one refuses the gift.
            reveal()->removeFromParent();
            step();
        }
    }
    // A fixed gift ignores the table, also in ad-reward mode.
    const FREE_GIFT_TYPE ten = FREE_GIFT_TYPE_COIN_10;
    // The gifts drawn above may have added coins already, so the 10 are measured from here.
    const unsigned coins = player().GetSantaCoin();
    ASSERT_TRUE(GetFreeGift(m_menu, true, &ten));
    EXPECT_EQ(reveal()->GetGiftType(), FREE_GIFT_TYPE_COIN_10);
    EXPECT_EQ(player().GetSantaCoin(), coins + 10);
}

TEST_F(FreeGiftLayerTest, TapsSwallowedForThreeSecondsThenTheFirstTapClosesWithoutGrantingAgain)
{
    // A button under the reveal, as the menu's buttons are.
    int pressed = 0;
    auto* below = Button::create("white.png");
    below->setScale(40);
    below->setPosition(360, 640);
    // Counts completed taps, as a touch that begins and is then cancelled never reaches ENDED.
    below->addTouchEventListener([&](Node*, Widget::TouchEventType t) { pressed += t == Widget::TouchEventType::ENDED; });
    m_menu->addChild(below, 0);

    const FREE_GIFT_TYPE twenty = FREE_GIFT_TYPE_COIN_20;
    ASSERT_TRUE(GetFreeGift(m_menu, false, &twenty));
    auto* prompt = reveal()->getChildByName("FreeGiftClosePrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->isVisible());

    // Just short of the three seconds, so the tap must neither close the reveal nor reach the
    // button.
    stepSeconds(2.9f);
    tap(Vec2(360, 640));
    step();
    EXPECT_NE(reveal(), nullptr) << "not closable yet";
    EXPECT_FALSE(reveal()->IsClosable());
    EXPECT_EQ(pressed, 0) << "the reveal swallows the tap";

    // 2.9 + 0.2 is 3.1 seconds, past the limit even without the frames stepped in between.
    stepSeconds(0.2f);
    EXPECT_TRUE(reveal()->IsClosable());
    EXPECT_TRUE(prompt->isVisible());
    // The whole file is compared, so a second grant or any other change saved on closing would
    // show, not just a change in coins.
    const std::string fileBefore = tempDir().read(CPlayerManager::PLAYER_FILE);
    tap(Vec2(100, 100));
    step();
    EXPECT_EQ(reveal(), nullptr);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(player().GetSantaCoin(), 20u);
    EXPECT_EQ(tempDir().read(CPlayerManager::PLAYER_FILE), fileBefore) << "closing writes nothing";

    // The same spot as the swallowed tap: a count of 1 now proves that the button worked and that
    // the reveal was what held the earlier tap back.
    tap(Vec2(360, 640));
    EXPECT_EQ(pressed, 1) << "the menu answers again";
}

TEST_F(FreeGiftLayerTest, ClosedTheRevealGivesBackItsLightWheels)
{
    const FREE_GIFT_TYPE twenty = FREE_GIFT_TYPE_COIN_20;
    ASSERT_TRUE(GetFreeGift(m_menu, false, &twenty));
    auto& cache = engine::TextureCache::getInstance();
    // The cache is asked by file, so the image name is first resolved to the file that holds it.
    // It is found while the reveal is open, since the check after closing would otherwise prove
    // nothing.
    const std::string wheels = cache.source("effect/light_fx1.png")->file;
    ASSERT_TRUE(cache.holds(wheels));
    stepSeconds(3.2f);
    tap(Vec2(100, 100));
    step(2);
    ASSERT_EQ(reveal(), nullptr);
    EXPECT_FALSE(cache.holds(wheels)) << "nothing shows the wheels after the reveal";
}

TEST_F(FreeGiftLayerTest, AnUnknownGiftGrantsAndShowsNothing)
{
    // A value that no table contains. The call still returns true and opens a reveal, so its
    // result does not tell whether anything was granted.
    const auto bogus = static_cast<FREE_GIFT_TYPE>(42);
    ASSERT_TRUE(GetFreeGift(m_menu, false, &bogus));
    EXPECT_EQ(reveal()->getChildByName("FreeGiftImage"), nullptr);
    EXPECT_EQ(player().GetSantaCoin(), 0u);
    EXPECT_EQ(player().GetItemCount(ITEM_KIND_CONTINUE) + player().GetItemCount(ITEM_KIND_COMBO_KEEP), 0u);
}

// --- the wait ----------------------------------------------------------------------------------

TEST_F(FreeGiftLayerTest, FreeGiftIsReadyOnlyOnceTheFiveMinutesHavePassed)
{
    // With the clock stepped and set by hand, the seconds compared below do not depend on how fast
    // the test runs.
    Clock::setStepped(true);
    Clock::setNow(*Clock::parseLocal("2026-06-01T08:00:00"));
    EXPECT_LT(GetRemainFreeGiftTime(), 0) << "a new player's first gift is ready at once";
    // Starts the wait at the current time, 08:00:00, so the gift falls due at 08:05:00.
    player().SetFreeGiftTimeData();
    EXPECT_EQ(GetRemainFreeGiftTime(), 300);
    Clock::setNow(*Clock::parseLocal("2026-06-01T08:05:00"));
    EXPECT_EQ(GetRemainFreeGiftTime(), 0) << "0 is not yet ready";
    Clock::setNow(*Clock::parseLocal("2026-06-01T08:05:01"));
    // Readiness begins below 0, one second after the due time: 300 seconds passed leave 0, 301
    // leave -1.
    EXPECT_EQ(GetRemainFreeGiftTime(), -1);
    // The phone's clock set back by a day: one wait from now, not a day and five minutes.
    Clock::setNow(*Clock::parseLocal("2026-05-31T08:00:00"));
    // The due time is 86400 + 300 = 86700 seconds away by this clock; the result is held to one
    // wait of 300.
    EXPECT_EQ(GetRemainFreeGiftTime(), 300);
}

// --- the Christmas present -------------------------------------------------------------------

TEST_F(FreeGiftLayerTest, ChristmasPopUpHandsOverAThousandCoinsOncePerYear)
{
    Clock::setStepped(true);
    // Wired as the menu wires it.
    player().SetXMasPresentHandler(m_menu, [this] {
        const FREE_GIFT_TYPE present = FREE_GIFT_TYPE_COIN_1000;
        GetFreeGift(m_menu, false, &present);
    });
    // The present is reached through the pop-up's OK button, so the handler set above is tested
    // along with the grant. The step between lets a frame pass before the tap.
    auto takePresent = [this] {
        CPopUpLayer* popUp = OpenPopUp(m_menu, POPUP_KIND_XMAS_PRESENT);
        step();
        tapNode(popUp->GetOkButton());
        step();
    };
    // Waits out the three seconds in which the reveal ignores taps.
    auto closeReveal = [this] {
        stepSeconds(3.1f);
        tap(Vec2(360, 640));
        step();
    };

    Clock::setNow(*Clock::parseLocal("2026-12-26T09:00:00"));
    ASSERT_TRUE(player().CheckGetXMasPresent());
    takePresent();
    ASSERT_NE(reveal(), nullptr);
    EXPECT_EQ(reveal()->GetGiftType(), FREE_GIFT_TYPE_COIN_1000);
    auto* count = reveal()->getChildByName("FreeGiftImage")->getChildByName<Label*>("FreeGiftCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "x1000");
    EXPECT_EQ(m_menu->getChildByName("CPopUpLayer"), nullptr) << "the pop-up closes";
    closeReveal();
    // Reloading shows that the coins and the year of the present were both saved; without the year
    // the present would be due again after a restart.
    EXPECT_EQ(relaunched().GetSantaCoin(), 1000u);
    EXPECT_EQ(player().GetXmasPresentGetYear(), 2026u);

    // Later the same season, the present is not due again.
    Clock::setNow(*Clock::parseLocal("2026-12-30T09:00:00"));
    EXPECT_FALSE(player().CheckGetXMasPresent());
    // relaunched() put a new player manager in place, so the handler has to be set again. Without
    // it no reveal could open and the check below would pass for the wrong reason.
    player().SetXMasPresentHandler(m_menu, [this] {
        const FREE_GIFT_TYPE present = FREE_GIFT_TYPE_COIN_1000;
        GetFreeGift(m_menu, false, &present);
    });
    // The pop-up is opened although the present is not due, so the refusal has to come from what
    // happens behind the button, not from the menu leaving the pop-up closed.
    takePresent();
    EXPECT_EQ(reveal(), nullptr);
    EXPECT_EQ(player().GetSantaCoin(), 1000u);

    // The next Christmas brings the next one.
    Clock::setNow(*Clock::parseLocal("2027-12-25T09:00:00"));
    EXPECT_TRUE(player().CheckGetXMasPresent());
    takePresent();
    ASSERT_NE(reveal(), nullptr);
    // 1000 from 2026 and 1000 from 2027; the attempt in between added nothing.
    EXPECT_EQ(player().GetSantaCoin(), 2000u);
    // The handler captures this fixture and the player manager is shared, so it is emptied before
    // the fixture goes away.
    player().SetXMasPresentHandler({});
}

} // namespace

// --- a gift saved far ahead, as the player meets it -----------------------------------------

#include "harness/ProgramRun.h"
#include "harness/TestClock.h"

#include <rapidjson/document.h>

#include <filesystem>

namespace {

// The countdown as the menu shows it and the dump tells it, read off a program run.
struct Countdown {
    std::string label;
    // Whole seconds left; 0 still counts as waiting and a negative value as ready.
    int remain = 0;
    bool ready = false;
};

Countdown ReadCountdown(const std::string& dumpText)
{
    rapidjson::Document doc;
    doc.Parse(dumpText.c_str());
    Countdown c;
    // A dump that is missing or broken gives an empty label and not ready, so the caller's checks
    // fail instead of the parser's access.
    if (!doc.IsObject()) return c;
    const auto& menu = doc["inspectors"]["menu"];
    c.remain = menu["freeGiftRemain"].GetInt();
    c.ready = menu["giftReady"].GetBool();
    // A std::function, because the lambda calls itself through the captured name. It visits the
    // whole scene tree, and children are optional on a node.
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& node) {
        if (node.HasMember("name") && std::string(node["name"].GetString()) == "FreeGiftLabel") c.label = node["text"].GetString();
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray()) walk(child);
    };
    walk(doc["scene"]);
    return c;
}

// A phone's clock set back after a gift was taken leaves the next gift due far ahead. The
// countdown shows at most one wait, and runs down from it to the gift, whatever lay ahead:
// ready as a gift just taken would be (a remaining 0 is not yet ready).
TEST(FreeGiftCountdown, AGiftSavedFarAheadIsReadyOneWaitAfterItIsSeen)
{
    // The program is started with the same fixed time, so the saved gift time lies exactly the
    // chosen distance ahead of its clock.
    const std::time_t now = *Clock::parseLocal(harness::kTestNow);
    struct Case {
        const char* ahead;
        std::time_t seconds;
    };
    // The three distances share one set of expectations: how far ahead the gift lay must not
    // change the countdown.
    for (const Case& c : {Case{"an hour", 3600}, Case{"a day", 86400}, Case{"a year", 365 * 86400}}) {
        SCOPED_TRACE(c.ahead);
        harness::TempDir dir;
        std::filesystem::create_directory(dir.file("data"));
        dir.write("data/player_data.json", "{\"santa_coin\":0,\"getFreeGiftTime\":" + std::to_string(now + c.seconds) +
                                               ",\"tutorial\":true}");
        // The dumps fall at 0.1, 60.1, 299.6 and 301.6 seconds. In whole seconds 0, 60, 299 and
        // 301 have passed, leaving 300, 240, 1 and -1: "05:00", "04:00", "00:01" and ready. The
        // fractions keep each dump away from the moment a second changes.
        dir.write("look.script", "wait 0.1\ndump " + dir.file("first.json") + "\nwait 60\ndump " + dir.file("minute.json") +
                                     "\nwait 239.5\ndump " + dir.file("almost.json") + "\nwait 2\ndump " +
                                     dir.file("due.json") + "\n");
        auto run = harness::runCommand(std::string("env -u DISPLAY ") + FROSTEL_BINARY + " --headless --assets " FROSTEL_TEST_ASSETS +
                                       harness::kTestNowOption + "--scene menu --data-dir " + dir.file("data") +
                                       " --script " + dir.file("look.script"));
        ASSERT_EQ(run.code, 0) << run.output;
        const Countdown first = ReadCountdown(dir.read("first.json")), minute = ReadCountdown(dir.read("minute.json"));
        const Countdown almost = ReadCountdown(dir.read("almost.json")), due = ReadCountdown(dir.read("due.json"));
        EXPECT_EQ(first.label, "05:00");
        EXPECT_EQ(minute.label, "04:00");
        EXPECT_EQ(minute.remain, 240);
        EXPECT_EQ(almost.label, "00:01");
        EXPECT_FALSE(almost.ready);
        EXPECT_TRUE(due.ready);
        EXPECT_LT(due.remain, 0);
    }
}

} // namespace
