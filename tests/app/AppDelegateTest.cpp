// The program started on a scene by name, played by a script, and ended mid-game.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

namespace {

// Starts the built program through a command line and hands back its exit code and output. The
// caller's arguments are joined on as they are, so a path with a space in it would split into two
// arguments.
harness::ProgramRun RunFrostel(const std::string& args)
{
    // Nothing here puts a space between kTestNowOption and "--headless", so the option has to
    // bring its own separating space.
    return harness::runCommand(std::string(FROSTEL_BINARY) + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption + "--headless " + args);
}

TEST(AppDelegateTest, AScriptPlaysTheGameAndQuittingMidGameSavesIt)
{
    harness::TempDir dir;
    // A player with a combo-keep item, which the long combo below spends.
    std::filesystem::create_directories(dir.file("data"));
    // Item 1 starts with a count of one. The test expects that one to be gone in two places:
    // itemComboKeep in the dump and the count of itemID 1 in the saved file.
    dir.write("data/player_data.json",
              "{\"santa_coin\":3,\"hasItems\":[{\"itemID\":0,\"count\":0},{\"itemID\":1,\"count\":1}]}");
    std::string script = "wait 1.5\n";
    // Twelve right answers, each followed by 0.1 s of play, are what the presentCount of 12 below
    // comes from. Changing the loop means changing that number too.
    for (int i = 0; i < 12; ++i) script += "answer right\nwait 0.1\n";
    // The dump comes before the quit, so it shows the game still in play, and the file written on
    // quitting can be compared with it.
    script += "wait 0.5\n"
              "dump " + dir.file("state.json") + "\n"
              "quit\n";
    dir.write("play.txt", script);
    harness::ProgramRun run = RunFrostel("--scene game-quick --seed 5 --data-dir " + dir.file("data") + " --script " + dir.file("play.txt"));
    ASSERT_EQ(run.code, 0) << run.output;

    rapidjson::Document state;
    state.Parse(dir.read("state.json").c_str());
    // RapidJSON's operator[] needs an object to look in, so a dump that did not parse has to end
    // the test before the lookups that follow.
    ASSERT_FALSE(state.HasParseError());
    const auto& game = state["inspectors"]["game"];
    ASSERT_TRUE(game.IsObject());
    EXPECT_TRUE(game["m_bQuickStart"].GetBool());
    EXPECT_TRUE(game["m_bComboKept"].GetBool()) << "the item kept the combo of 12";
    const auto& player = state["inspectors"]["playerManager"];
    EXPECT_EQ(player["presentCount"].GetUint(), 12u);
    // The coins are read from the dump, not written here as a number: the check is that the saved
    // amount equals what the player held, whatever the game paid out.
    const unsigned coins = player["santaCoin"].GetUint();
    EXPECT_EQ(player["itemComboKeep"].GetUint(), 0u);

    // The quit left the game the way the menu does: what it earned and spent is saved.
    const std::string saved = dir.read("data/player_data.json");
    EXPECT_NE(saved.find("\"santa_coin\":" + std::to_string(coins)), std::string::npos) << saved;
    EXPECT_NE(saved.find("{\"itemID\":1,\"count\":0}"), std::string::npos) << saved;
}

TEST(AppDelegateTest, TheGameSceneOpensWithItsIntro)
{
    harness::TempDir dir;
    // The answer stands on the script's third line, which is where the "s.txt:3" in the expected
    // message comes from. The dump is on the line before it, so the state is already written when
    // the answer is refused.
    dir.write("s.txt", "wait 0.5\ndump " + dir.file("state.json") + "\nanswer right\n");
    harness::ProgramRun run = RunFrostel("--scene game --data-dir " + dir.file("data") + " --script " + dir.file("s.txt"));
    // The refused answer is meant to fail the run, so here a non-zero code is the right result.
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("s.txt:3: answer right: the start intro is playing"), std::string::npos) << run.output;
    rapidjson::Document state;
    state.Parse(dir.read("state.json").c_str());
    ASSERT_FALSE(state.HasParseError());
    EXPECT_FALSE(state["inspectors"]["game"]["m_bQuickStart"].GetBool());
}

} // namespace

#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "flow/SceneFlow.h"
#include "harness/GameTest.h"
#include "overlays/WaitLayer.h"
#include "player/PlayerManager.h"

namespace {

using AppDelegateGameTest = harness::GameTest;

TEST_F(AppDelegateGameTest, ComingBackFromAWatchedVideoClosesTheWaitOverlay)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step(5);
    ShowWaitLayer(true);
    ASSERT_NE(find("CWaitLayer"), nullptr);
    app().applicationDidEnterBackground();
    // The flag is set between the two calls, as if the video had ended while the game was in the
    // background. Only the return to the foreground is left to act on it.
    player()->m_bWaitForVideoAdsReturn = true;  // the ad network reported the video watched
    app().applicationWillEnterForeground();
    EXPECT_FALSE(player()->IsWaitForVideoAdsReturn());
    // The flag is checked straight after the call, but the two layers only after 0.2 s of frames,
    // which gives the overlay time to close and the gift layer time to open.
    stepSeconds(0.2f);
    EXPECT_EQ(find("CWaitLayer"), nullptr) << "the wait is over";
    EXPECT_NE(find("CFreeGiftLayer"), nullptr) << "and the reward is shown";
}

} // namespace

#include "game/MainScene.h"

namespace {

// Counts the nodes of that name in the whole tree, the given node included; the node must not be
// null. A count tells one pause overlay from two, which a plain search for the name would not.
int countNamed(const engine::Node* node, const std::string& name)
{
    // The comparison gives 1 or 0 for this node, and each child's subtree adds its own: a scene
    // with one CPauseLayer anywhere below it gives 1.
    int n = node->getName() == name;
    for (const engine::Node* child : node->getChildren()) n += countNamed(child, name);
    return n;
}

struct BackgroundCase {
    const char* when;
    const char* scene;
    // A plain function pointer, so the lambdas in the table below cannot capture anything and work
    // through the test they are handed.
    void (*before)(harness::GameTest&);
    int pauseOverlays;  // after the way to the background and back
    // The expected m_bPause, kept apart from the overlay count because the two can differ:
    // StartShow expects a paused game with no overlay.
    bool paused;
};

class GoingToTheBackground : public harness::GameTest, public ::testing::WithParamInterface<BackgroundCase> {};

// A window that loses its focus mid-game must not cost the player the house: the game
// comes back paused, as if its pause button had been pressed, and only then.
TEST_P(GoingToTheBackground, PausesAGameInPlayAndNothingElse)
{
    const BackgroundCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot(c.scene));
    // An ASSERT inside the lambda only leaves the lambda. This wrapper makes its failure end the
    // test as well, so nothing is checked on a game that never reached the wanted state.
    ASSERT_NO_FATAL_FAILURE(c.before(*this));
    app().applicationDidEnterBackground();
    step(30);
    app().applicationWillEnterForeground();
    step();
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(countNamed(engine::Director::getInstance().getRunningScene(), "CPauseLayer"), c.pauseOverlays);
    EXPECT_EQ(game()->m_bPause, c.paused);
    // The name is a const char*, so it is made a std::string to compare the text and not the
    // pointers.
    if (std::string(c.when) == "StartShow") {
        // The show goes on where it was and ends in play, without the overlay.
        EXPECT_TRUE(waitUntilPlaying());
        EXPECT_EQ(countNamed(engine::Director::getInstance().getRunningScene(), "CPauseLayer"), 0);
    }
}

// The last argument names each test after its "when", so these words must be unique and hold only
// what gtest allows in a name: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    When, GoingToTheBackground,
    ::testing::Values(BackgroundCase{"InPlay", "game-quick", [](harness::GameTest& t) { ASSERT_TRUE(t.waitUntilPlaying()); }, 1, true},
                      BackgroundCase{"StartShow", "game", [](harness::GameTest& t) { t.stepSeconds(1); }, 0, true},
                      BackgroundCase{"AlreadyPaused", "game-quick",
                                     [](harness::GameTest& t) {
                                         ASSERT_TRUE(t.waitUntilPlaying());
                                         // The game already has its overlay when it goes to the
                                         // background, so the expected count of 1 means that no
                                         // second one was laid over it.
                                         ASSERT_TRUE(t.press("PauseButton"));
                                         t.step();
                                     },
                                     1, true},
                      BackgroundCase{"Over", "game-quick",
                                     [](harness::GameTest& t) {
                                         ASSERT_TRUE(t.waitUntilPlaying());
                                         // A wrong answer ends the game, and a game that is over
                                         // must come back with neither an overlay nor the pause
                                         // flag.
                                         ASSERT_TRUE(t.answerWrong());
                                     },
                                     0, false}),
    [](const auto& info) { return std::string(info.param.when); });

} // namespace
