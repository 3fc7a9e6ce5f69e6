// The window comes back as the player left it (its own file beside the saves, never
// config.json), and its log goes to a file of its own unless --verbose asks for the
// terminal too.
#include "app/WindowPlacement.h"
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::backend::WindowOptions;

TEST(WindowPlacement, ReadsWhatItWroteAndRefusesWhatNoWindowCanTake)
{
    WindowOptions left;
    left.width = 600;
    left.height = 1000;
    left.hasPosition = true;
    left.x = -40;
    left.y = 25;
    left.fullscreen = true;
    WindowOptions read;
    std::string error;
    ASSERT_TRUE(frostel::ParseWindowPlacement(frostel::WindowPlacementJson(left), read, error)) << error;
    EXPECT_EQ(read.width, 600);
    EXPECT_EQ(read.height, 1000);
    EXPECT_TRUE(read.hasPosition);
    EXPECT_EQ(read.x, -40);
    EXPECT_EQ(read.y, 25);
    EXPECT_TRUE(read.fullscreen);

    for (const char* bad : {"", "[]", "{\"width\": 540}", "{\"width\": 10, \"height\": 960}",
                            "{\"width\": 540, \"height\": 1e9}", "{\"width\": 540, \"height\": 960, \"x\": 5}",
                            "{\"width\": 540, \"height\": 960, \"x\": \"left\", \"y\": 0}",
                            "{\"width\": 540, \"height\": 960, \"fullscreen\": 1}"}) {
        WindowOptions untouched;
        EXPECT_FALSE(frostel::ParseWindowPlacement(bad, untouched, error)) << bad;
        EXPECT_EQ(untouched.width, 540) << bad;
        EXPECT_FALSE(untouched.fullscreen) << bad;
    }
}

// The width and height of a PNG, from its header.
std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

class WindowRun : public ::testing::Test {
protected:
    harness::ProgramRun run(const std::string& options)
    {
        dir.write("shot.script", "wait 0.2\nscreenshot " + dir.file("shot.png") + "\nquit\n");
        std::filesystem::create_directories(dir.file("data"));
        return harness::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=" + dir.file("state") +
                                       " SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "
                                       "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " FROSTEL_BINARY
                                       " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption + "--scene menu --data-dir " +
                                       dir.file("data") + " --script " + dir.file("shot.script") + " " + options,
                                   90);
    }
    harness::TempDir dir;
};

TEST_F(WindowRun, TheWindowComesBackAtTheSizeItWasLeftAtUnlessTheCommandLineSays)
{
    // Left at 300 x 534 last time.
    std::filesystem::create_directories(dir.file("data"));
    dir.write("data/window.json", R"({"width": 300, "height": 534, "fullscreen": false})");
    auto first = run("");
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(pngSize(dir.file("shot.png")), std::make_pair(300, 534));
    // --window wins, and is what is kept for the next run.
    auto second = run("--window 360x640");
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(pngSize(dir.file("shot.png")), std::make_pair(360, 640));
    WindowOptions kept;
    std::string error;
    ASSERT_TRUE(frostel::ParseWindowPlacement(dir.read("data/window.json"), kept, error)) << dir.read("data/window.json");
    EXPECT_EQ(kept.width, 360);
    EXPECT_EQ(kept.height, 640);
    EXPECT_FALSE(kept.fullscreen);
    // The settings file keeps its own format: nothing of the window in it.
    EXPECT_EQ(dir.read("data/config.json").find("width"), std::string::npos) << dir.read("data/config.json");

    // A damaged file: a line says so, and the window opens at its default size.
    dir.write("data/window.json", "{\"width\": ");
    auto third = run("--verbose");
    ASSERT_EQ(third.code, 0) << third.output;
    EXPECT_NE(third.output.find("window.json: not a JSON object"), std::string::npos) << third.output;
    EXPECT_EQ(pngSize(dir.file("shot.png")), std::make_pair(540, 960));
}

TEST_F(WindowRun, AWindowsLogGoesToItsFileAndToTheTerminalOnlyWithVerbose)
{
    auto quiet = run("");
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    // What a headless run prints (the saves looked for at start) is in the file instead.
    EXPECT_EQ(quiet.output.find("rankData_dev.json"), std::string::npos) << quiet.output;
    const std::string log = dir.read("state/frostel/frostel.log");
    EXPECT_NE(log.find("rankData_dev.json"), std::string::npos) << log;

    auto verbose = run("--verbose");
    ASSERT_EQ(verbose.code, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("rankData_dev.json"), std::string::npos) << verbose.output;
    // The run before is kept beside it.
    EXPECT_EQ(dir.read("state/frostel/frostel.log.1"), log);
}

} // namespace
