// The game playing itself: through the touch path, from game to game, across the continue
// offer and the results, and the same way every time for the same seed.
#include "instruments/Autoplay.h"
#include "data/ItemInfo.h"
#include "game/MainScene.h"
#include "harness/CaseName.h"
#include "harness/GameTest.h"
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "player/PlayerManager.h"
#include "results/ContinuePopUpLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AutoplayTest : public harness::GameTest {
protected:
    // Through the script command, as a script starts it.
    void autoplay(const std::string& args)
    {
        std::string error;
        ASSERT_TRUE(runScriptLine("autoplay " + args, &error)) << error;
    }
};

TEST_F(AutoplayTest, WithoutMissesASeededRunClimbsToLevelThreeInOneGame)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    frostel::Autoplay autoplayer(kSeed);
    ASSERT_NO_FATAL_FAILURE(autoplay("on"));
    stepSeconds(240);
    ASSERT_NE(game(), nullptr);
    EXPECT_GE(game()->m_nLevel, 3u);
    EXPECT_FALSE(game()->m_bGameOver);
    EXPECT_EQ(autoplayer.counts().misses, 0u);
    EXPECT_EQ(autoplayer.counts().retries, 0u);
    // Every answer delivered a present, and a quarter-second reaction keeps the combo.
    EXPECT_EQ(player()->GetPresentCount(), autoplayer.counts().answers);
    EXPECT_GT(autoplayer.counts().longestCombo, 100u);
}

TEST_F(AutoplayTest, WithAMissRateItLosesAndRetriesFromTheResults)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    frostel::Autoplay autoplayer(kSeed);
    ASSERT_NO_FATAL_FAILURE(autoplay("on 0.25 0.2"));
    stepSeconds(90);
    EXPECT_GE(autoplayer.counts().misses, 3u);
    EXPECT_GE(autoplayer.counts().retries, 3u);
    // Each retry led to a new game that it plays again.
    EXPECT_TRUE(stepUntil([this] { return game() && game()->m_bPlaying && !game()->m_bGameOver; }, 10));
    EXPECT_GT(autoplayer.counts().answers, autoplayer.counts().misses);
}

// Each case is a launch of its own with no saves: the player has only what the case gives.
struct ContinueOfferCase {
    const char* name;
    unsigned items;
    bool coinsForAContinue;
    unsigned continues, declines;
};

class ContinueOffer : public AutoplayTest, public ::testing::WithParamInterface<ContinueOfferCase> {};

TEST_P(ContinueOffer, TheContinueOfferIsPaidWithAnItemAndDeclinedWithoutOne)
{
    const ContinueOfferCase& c = GetParam();
    boot("game-quick", [&c, this] {
        if (c.items) player()->AddItem(ITEM_KIND_CONTINUE, c.items);
        if (c.coinsForAContinue) player()->AddSantaCoin(CContinuePopUpLayer::GetContinuePrice());
    });
    const unsigned coins = player()->GetSantaCoin();
    frostel::Autoplay autoplayer(kSeed);
    // Every answer wrong: the first game over comes with the first house.
    ASSERT_NO_FATAL_FAILURE(autoplay("on 0.25 1"));
    ASSERT_TRUE(stepUntil([&autoplayer] { return autoplayer.counts().retries >= 1; }, 30));
    EXPECT_EQ(autoplayer.counts().continues, c.continues);
    EXPECT_EQ(autoplayer.counts().declines, c.declines);
    EXPECT_EQ(player()->GetItemCount(ITEM_KIND_CONTINUE), 0u);
    EXPECT_GE(player()->GetSantaCoin(), coins) << "coins are never spent on a continue";
    // A continued game ends a second time before the results: two misses for one retry.
    EXPECT_EQ(autoplayer.counts().misses, 1 + c.continues);
}

const ContinueOfferCase kContinueOfferCases[] = {
    {"one continue item", 1, false, 1, 0},
    {"coins but no item", 0, true, 0, 1},
    {"nothing to pay with", 0, false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(ItemsAndCoins, ContinueOffer, ::testing::ValuesIn(kContinueOfferCases),
                         [](const ::testing::TestParamInfo<ContinueOfferCase>& info) {
                             return harness::CaseName(info.param.name);
                         });

TEST_F(AutoplayTest, OffStopsItAndTheGameRunsOutOfTime)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    frostel::Autoplay autoplayer(kSeed);
    ASSERT_NO_FATAL_FAILURE(autoplay("on 0.1"));
    stepSeconds(10);
    const unsigned answers = autoplayer.counts().answers;
    EXPECT_GT(answers, 20u);
    ASSERT_NO_FATAL_FAILURE(autoplay("off"));
    EXPECT_FALSE(autoplayer.isOn());
    EXPECT_TRUE(stepUntil([this] { return game() && game()->m_bGameOver; }, 10));
    EXPECT_EQ(autoplayer.counts().answers, answers);
}

TEST_F(AutoplayTest, TheCommandTakesAReactionAndAMissRate)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    frostel::Autoplay autoplayer(kSeed);
    for (const char* wrong : {"", "sideways", "on x", "on -0.5", "on 0.2 1.5", "on 0.2 -0.1", "on 0.2 0.1 9", "off now"}) {
        std::string error;
        EXPECT_FALSE(runScriptLine(std::string("autoplay ") + wrong, &error)) << wrong;
        EXPECT_NE(error.find("autoplay takes on [REACTION] [MISS_RATE] or off"), std::string::npos) << error;
    }
    EXPECT_FALSE(autoplayer.isOn());
    ASSERT_NO_FATAL_FAILURE(autoplay("on 0.5 0.125"));
    EXPECT_TRUE(autoplayer.isOn());
    EXPECT_EQ(autoplayer.settings().reaction, 0.5);
    EXPECT_EQ(autoplayer.settings().missRate, 0.125);
    ASSERT_NO_FATAL_FAILURE(autoplay("on"));
    EXPECT_EQ(autoplayer.settings().reaction, 0.25);
    EXPECT_EQ(autoplayer.settings().missRate, 0.0);
}

TEST(AutoplayOption, TakesAReactionAndOptionallyAMissRate)
{
    struct Case {
        const char* text;
        bool ok;
        double reaction, missRate;
    } cases[] = {
        {"0.25", true, 0.25, 0}, {"0.3,0.01", true, 0.3, 0.01}, {"0,1", true, 0, 1},
        {"", false, 0, 0},       {"fast", false, 0, 0},         {"0.2,", false, 0, 0},
        {"0.2,2", false, 0, 0},  {"-1", false, 0, 0},           {"0.2,0.1,3", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto settings = frostel::parseAutoplayOption(c.text, error);
        EXPECT_EQ(settings.has_value(), c.ok) << c.text;
        if (settings) {
            EXPECT_EQ(settings->reaction, c.reaction) << c.text;
            EXPECT_EQ(settings->missRate, c.missRate) << c.text;
        } else {
            EXPECT_NE(error.find("--autoplay"), std::string::npos) << c.text;
        }
    }
}

// The real program, twice with each seed: a seeded run repeats to the last field of the
// dump, through retries and scene changes, and another seed plays another run.
TEST(AutoplayProgram, TheSameSeedGivesTheSameRun)
{
    harness::TempDir dir;
    auto run = [&dir](const std::string& seed, const std::string& name) {
        dir.write(name + ".script", "autoplay on 0.2 0.05\nwait 90\ndump " + dir.file(name + ".json") + "\nquit\n");
        auto result = harness::runCommand(std::string("env -u DISPLAY ") + FROSTEL_BINARY + " --assets " FROSTEL_TEST_ASSETS +
                                              " --headless --scene game-quick --lang en --now 2026-12-01T10:00:00 --seed " + seed +
                                              " --data-dir " + dir.file(name + "-data") + " --script " +
                                              dir.file(name + ".script"),
                                          120);
        EXPECT_EQ(result.code, 0) << result.output;
        return dir.read(name + ".json");
    };
    const std::string first = run("41", "first"), second = run("41", "second"), other = run("42", "other");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("\"autoplay\":{\"on\":true"), std::string::npos);
    EXPECT_EQ(first.find("\"retries\":0,"), std::string::npos) << "the run should lose and retry at least once";
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

} // namespace
