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
                             "SDL_FRAMEBUFFER_ACCELERATION=0 " FROSTEL_BINARY " --verbose"};
const Mode kHeadless{"headless", "env -u DISPLAY " FROSTEL_BINARY " --headless"};

struct Played {
    harness::ProgramRun program;
    double seconds = 0;  // real time it took
};

Played play(const Mode& mode, harness::TempDir& dir, const std::string& scene, const std::string& script,
            const std::string& options = "")
{
    const std::string name = std::string(mode.name) + "-" + scene;
    dir.write(name + ".script", script);
    const auto started = std::chrono::steady_clock::now();
    Played run;
    // A window's log goes to its file, kept in the test's folder (and, with --verbose, to
    // what a failure shows).
    run.program = harness::runCommand("env XDG_STATE_HOME=" + dir.file("state") + " " + mode.command + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption +
                                          "--seed 11 --scene " + scene + " --data-dir " + dir.file(name + "-data") +
                                          " --script " + dir.file(name + ".script") + options,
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

// A PNG's width and height, from its header.
std::pair<int, int> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 | static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

TEST_P(WindowScript, AResizeMidGameKeepsTheGameAndMovesToTheArtForTheNewSize)
{
    const Mode& mode = GetParam();
    const bool window = std::string(mode.name) == "window";
    harness::TempDir dir;
    // 540 x 960 (the window's default size) to a full-HD portrait screen, while the game
    // plays itself.
    const Played run = play(mode, dir, "game-quick",
                         "autoplay on 0.3\nwait 2\ndump " + dir.file("before.json") + "\nresize 1080 1920\ndump " +
                             dir.file("resized.json") + "\nuntil pixels.set 1.5x 10\ndump " + dir.file("moved.json") +
                             "\nwait 2\ndump " + dir.file("later.json") + "\nscreenshot " + dir.file("big.png") + "\n",
                         " --window 540x960");
    ASSERT_EQ(run.program.code, 0) << run.program.output;
    const auto before = parse(dir.read("before.json")), resized = parse(dir.read("resized.json"));
    const auto moved = parse(dir.read("moved.json")), later = parse(dir.read("later.json"));
    ASSERT_TRUE(before.IsObject() && resized.IsObject() && moved.IsObject() && later.IsObject()) << run.program.output;
    // Headless too, --window is the size drawn at: 540 x 960 is three quarters of a pixel a point.
    EXPECT_EQ(before["inspectors"]["pixels"]["perPoint"].GetDouble(), 0.75);
    EXPECT_STREQ(before["inspectors"]["pixels"]["set"].GetString(), "1x");
    EXPECT_EQ(moved["inspectors"]["pixels"]["perPoint"].GetDouble(), 1.5);
    if (window) {
        // Until the new art is there, the old shows: the window moves to it over frames.
        EXPECT_STREQ(resized["inspectors"]["pixels"]["set"].GetString(), "1x");
        EXPECT_STREQ(resized["inspectors"]["pixels"]["loading"].GetString(), "1.5x");
    }
    // The same game goes on: playing, not over, its level and its time kept (a game started
    // again would begin its level's time anew), answers coming.
    const auto& was = before["inspectors"]["game"];
    for (const auto* state : {&moved, &later}) {
        const auto& game = (*state)["inspectors"]["game"];
        EXPECT_TRUE(game["m_bPlaying"].GetBool());
        EXPECT_FALSE(game["m_bGameOver"].GetBool());
        EXPECT_FALSE(game["m_bPause"].GetBool());
        EXPECT_GE(game["m_nLevel"].GetInt(), was["m_nLevel"].GetInt());
        EXPECT_GE(game["m_fLevelTime"].GetFloat(), was["m_fLevelTime"].GetFloat());
        EXPECT_GE((*state)["inspectors"]["autoplay"]["answers"].GetUint(), before["inspectors"]["autoplay"]["answers"].GetUint());
    }
    EXPECT_GT(later["inspectors"]["autoplay"]["answers"].GetUint(), moved["inspectors"]["autoplay"]["answers"].GetUint());
    EXPECT_GT(later["inspectors"]["game"]["m_fLevelTime"].GetFloat(), was["m_fLevelTime"].GetFloat());
    EXPECT_EQ(pngSize(dir.read("big.png")), std::make_pair(1080, 1920)) << "the screenshot is the window's pixels";
}

// The largest window the art is made for, 2160 x 3840, draws a game after a visit to the
// shop. With the 3x set's atlas pages as large as they once were (3840 x 8190), SDL's own
// rasteriser crashed there, in the headless program.
TEST(LargestWindow, AGameIsDrawnAt2160By3840)
{
    harness::TempDir dir;
    const Played run = play(kHeadless, dir, "menu",
                            "wait 1\npress ShopButton\nwait 0.5\npress CostumeShopButton\nwait 1.5\nkey back\nwait 0.5\nkey back\n"
                            "wait 0.5\npress StartArea\nwait 3\nscreenshot " + dir.file("largest.png") + "\n",
                            " --window 2160x3840");
    ASSERT_EQ(run.program.code, 0) << run.program.output;
    EXPECT_EQ(pngSize(dir.read("largest.png")), std::make_pair(2160, 3840));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowScript, ::testing::Values(kWindow, kHeadless),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
