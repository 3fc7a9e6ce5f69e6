// A script played in the window, through the window's own loop, events and frame pacing,
// under SDL's offscreen driver (no display needed), and the same script headless: what a
// player meets in a window must be what a headless run shows.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

struct Mode {
    const char* name;
    std::string command;  // the program with what this way of running it needs
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

// Software drawing: no screen to accelerate, and Mesa's EGL keeps memory past the end that
// the sanitizers' leak check would blame on the game.
const Mode kWindow{"window", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
                             "SDL_FRAMEBUFFER_ACCELERATION=0 " FROSTEL_BINARY};
const Mode kHeadless{"headless", "env -u DISPLAY " FROSTEL_BINARY " --headless"};

struct Played {
    harness::ProgramRun program;
    double seconds = 0;  // real time it took
};

Played play(const Mode& mode, harness::TempDir& dir, const std::string& scene, const std::string& script)
{
    const std::string name = std::string(mode.name) + "-" + scene;
    dir.write(name + ".script", script);
    const auto started = std::chrono::steady_clock::now();
    Played run;
    run.program = harness::runCommand(mode.command + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption +
                                          "--seed 11 --scene " + scene + " --data-dir " + dir.file(name + "-data") +
                                          " --script " + dir.file(name + ".script"),
                                      90);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

bool hasLayer(const rapidjson::Value& node, const std::string& name)
{
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return true;
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (hasLayer(child, name)) return true;
    return false;
}

class WindowScript : public ::testing::TestWithParam<Mode> {};

TEST_P(WindowScript, AWatchedVideoEndsInItsGiftWithinSeconds)
{
    const Mode& mode = GetParam();
    harness::TempDir dir;
    // The network connects a second in; the video plays three seconds away from the screen.
    const Played run = play(mode, dir, "menu",
                         "until menu.videoAdButtonShown true 30\npress VideoAdButton\nwait 0.2\npress YesButton\nuntil menu.openLayers.0 CFreeGiftLayer 40\nwait 3\n"
                         "dump " + dir.file("after.json") + "\n");
    ASSERT_EQ(run.program.code, 0) << run.program.output;
    const auto state = parse(dir.read("after.json"));
    ASSERT_TRUE(state.IsObject()) << run.program.output;
    const auto& player = state["inspectors"]["playerManager"];
    EXPECT_TRUE(hasLayer(state["scene"], "CFreeGiftLayer")) << run.program.output;
    EXPECT_FALSE(hasLayer(state["scene"], "CWaitLayer"));
    EXPECT_FALSE(player["waitForVideoAdsReturn"].GetBool());
    EXPECT_GT(player["santaCoin"].GetUint() + player["itemContinue"].GetUint() + player["itemComboKeep"].GetUint(), 0u);
    if (std::string(mode.name) == "window") {
        // Paced as a person sees it: the network's second, the video's three and the
        // script's last wait of three took their time.
        EXPECT_GT(run.seconds, 6.5) << "the window's frames ran faster than real time";
    }
}

TEST_P(WindowScript, AGameLeftForTheBackgroundWaitsPausedWhereItWasLeft)
{
    const Mode& mode = GetParam();
    harness::TempDir dir;
    const Played run = play(mode, dir, "game-quick",
                         "until game.m_bPlaying true\nuntil game.m_bPause false\nanswer right\nwait 0.2\ndump " +
                             dir.file("left.json") + "\nbackground\nwait 9\ndump " +
                             dir.file("away.json") + "\nforeground\nwait 0.5\ndump " + dir.file("back.json") + "\n");
    ASSERT_EQ(run.program.code, 0) << run.program.output;
    const auto left = parse(dir.read("left.json")), away = parse(dir.read("away.json")), back = parse(dir.read("back.json"));
    ASSERT_TRUE(left.IsObject() && away.IsObject() && back.IsObject()) << run.program.output;
    const auto& before = left["inspectors"]["game"];
    ASSERT_TRUE(before["m_bPlaying"].GetBool());
    ASSERT_FALSE(before["m_bPause"].GetBool());
    // Nine seconds away are longer than the timer: a game that ran on would be over.
    for (const auto* state : {&away, &back}) {
        const auto& game = (*state)["inspectors"]["game"];
        EXPECT_FALSE(game["m_bGameOver"].GetBool());
        EXPECT_TRUE(game["m_bPause"].GetBool());
        EXPECT_EQ(game["m_fRemainTime"].GetFloat(), before["m_fRemainTime"].GetFloat());
        EXPECT_TRUE(hasLayer((*state)["scene"], "CPauseLayer"));
    }
    EXPECT_EQ(away["frame"].GetUint64(), left["frame"].GetUint64()) << "no frame runs while away";
    EXPECT_GT(back["frame"].GetUint64(), away["frame"].GetUint64());
}

TEST_P(WindowScript, ClosingTheWindowMidGameSavesWhatThePlayerHas)
{
    const Mode& mode = GetParam();
    harness::TempDir dir;
    const Played run = play(mode, dir, "game-quick",
                         "autoplay on 0.2\nuntil autoplay.answers 4 40\ndump " + dir.file("last.json") +
                             "\nclose\nwait 80\n");
    ASSERT_EQ(run.program.code, 0) << run.program.output;
    const auto last = parse(dir.read("last.json"));
    ASSERT_TRUE(last.IsObject()) << run.program.output;
    EXPECT_GT(last["inspectors"]["autoplay"]["answers"].GetUint(), 3u);
    // Nothing wrote the player's file before the game was left: the way out did.
    const auto saved = parse(dir.read(std::string(mode.name) + "-game-quick-data/player_data.json"));
    ASSERT_TRUE(saved.IsObject()) << run.program.output;
    EXPECT_EQ(saved["santa_coin"].GetUint(), last["inspectors"]["playerManager"]["santaCoin"].GetUint());
    if (std::string(mode.name) == "window") {
        EXPECT_LT(run.seconds, 80) << "the close ended the script's last wait";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowScript, ::testing::Values(kWindow, kHeadless),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
