// The program as someone meets it the first time: started from a shell, with whatever
// display, folders and options they have. Run through the real binary.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kAssetsOption = " --assets " FROSTEL_TEST_ASSETS;

// No display of any kind: what a terminal on a server or a container has.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u FROSTEL_ASSETS ";

harness::ProgramRun frostel(const std::string& args, const std::string& environment = kNoDisplay)
{
    return harness::runCommand(environment + FROSTEL_BINARY + harness::kTestNowOption + args, 30);
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool says(const harness::ProgramRun& run, const std::string& fragment)
{
    return run.output.find(fragment) != std::string::npos;
}

TEST(ProgramStart, WithoutADisplayItSaysHowToRunHeadlessInsteadOfRunningUnseen)
{
    harness::TempDir dir;
    for (const char* driver : {"offscreen", "dummy"}) {
        auto run = frostel("--data-dir " + dir.file("data") + kAssetsOption,
                           kNoDisplay + "SDL_VIDEODRIVER=" + driver + " ");
        EXPECT_EQ(run.code, 2) << driver << "\n" << run.output;
        EXPECT_TRUE(says(run, "no window can be opened")) << run.output;
        EXPECT_TRUE(says(run, "--headless")) << run.output;
        EXPECT_EQ(lineCount(run.output), 1) << run.output;
        // Said before anything was loaded.
        EXPECT_FALSE(says(run, "PARSE ERROR")) << run.output;
    }
}

TEST(ProgramStart, AWindowThatCannotOpenIsAFailure)
{
    harness::TempDir dir;
    auto run = frostel("--data-dir " + dir.file("data") + kAssetsOption, kNoDisplay + "SDL_VIDEODRIVER=no-such-driver ");
    EXPECT_NE(run.code, 0) << run.output;
    EXPECT_NE(run.code, 124) << "still running: " << run.output;
    EXPECT_TRUE(says(run, "no window can be opened")) << run.output;
}

TEST(ProgramStart, HeadlessNeedsNoDisplay)
{
    harness::TempDir dir;
    dir.write("quit.txt", "wait 0.1\nquit\n");
    auto run = frostel("--headless --data-dir " + dir.file("data") + kAssetsOption + " --script " + dir.file("quit.txt"),
                       kNoDisplay + "SDL_VIDEODRIVER=offscreen ");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_FALSE(says(run, "no window")) << run.output;
}

TEST(ProgramStart, GalleryOptionOpensTheGallery)
{
    harness::TempDir dir;
    dir.write("look.txt", "wait 0.1\ndump " + dir.file("state.json") + "\nquit\n");
    const std::string args = "--headless --data-dir " + dir.file("data") + kAssetsOption + " --script " + dir.file("look.txt");

    auto gallery = frostel("--gallery " + args);
    ASSERT_EQ(gallery.code, 0) << gallery.output;
    EXPECT_TRUE(dir.read("state.json").find("\"name\":\"GalleryList\"") != std::string::npos);
    EXPECT_FALSE(says(gallery, "showing the asset gallery")) << gallery.output;

    // Without it the program opens on the maker's logo, the game's own first scene.
    auto game = frostel(args);
    ASSERT_EQ(game.code, 0) << game.output;
    EXPECT_EQ(dir.read("state.json").find("\"name\":\"GalleryList\""), std::string::npos);
    EXPECT_NE(dir.read("state.json").find("ui/qlm_ci.png"), std::string::npos);
}

TEST(ProgramStart, MissingAssetTreeNamesWhereItLookedAndTheOption)
{
    harness::TempDir dir;
    dir.write("quit.txt", "quit\n");
    // A copy of the program in a folder of its own, started from there: nothing beside it.
    fs::copy_file(FROSTEL_BINARY, dir.file("frostel"));
    fs::permissions(dir.file("frostel"), fs::perms::owner_all);
    auto run = harness::runCommand("env -C " + dir.path() + " " + kNoDisplay + dir.file("frostel") + harness::kTestNowOption + "--headless --data-dir " +
                                       dir.file("data") + " --script " + dir.file("quit.txt"),
                                   30);
    const std::string here = fs::canonical(dir.path()).string();
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_TRUE(says(run, here + "/assets")) << run.output;
    EXPECT_TRUE(says(run, "--assets")) << run.output;
    EXPECT_EQ(lineCount(run.output), 1) << run.output;

    auto given = frostel("--headless --assets " + dir.file("nothing-here") + " --data-dir " + dir.file("data") + " --script " +
                         dir.file("quit.txt"));
    EXPECT_EQ(given.code, 2) << given.output;
    EXPECT_TRUE(says(given, "no asset tree at " + here + "/nothing-here")) << given.output;
}

// A folder that is there but is not the built tree (empty, or of other files, or the
// sources' assets/ before the build) stops the program as a missing one does, instead of
// running a game without its images and saying it went well.
TEST(ProgramStart, AFolderWithoutTheAssetTreeIsNoAssetTree)
{
    harness::TempDir dir;
    dir.write("quit.txt", "wait 0.1\nquit\n");
    fs::create_directory(dir.file("empty"));
    fs::create_directories(dir.file("unrelated/data"));
    dir.write("unrelated/notes.txt", "shopping list");
    dir.write("unrelated/data/texts_us.json", "{}");
    for (const char* folder : {"empty", "unrelated"}) {
        SCOPED_TRACE(folder);
        for (const std::string& how : {std::string("--assets ") + dir.file(folder) + " ", std::string()}) {
            const std::string environment = how.empty() ? kNoDisplay + "FROSTEL_ASSETS=" + dir.file(folder) + " " : kNoDisplay;
            auto run = frostel("--headless " + how + "--data-dir " + dir.file("data") + " --script " + dir.file("quit.txt"),
                               environment);
            EXPECT_EQ(run.code, 2) << run.output;
            EXPECT_EQ(lineCount(run.output), 1) << run.output;
            EXPECT_TRUE(says(run, "no asset tree at " + fs::canonical(dir.file(folder)).string())) << run.output;
            EXPECT_FALSE(says(run, "PARSE ERROR")) << "said before anything loads: " << run.output;
        }
    }
}

TEST(ProgramStart, UnusableDataFolderIsToldOnceAndTheGameGoesOn)
{
    harness::TempDir dir;
    dir.write("plain-file", "not a folder");
    dir.write("quit.txt", "wait 0.1\nquit\n");
    const std::string unusable[] = {dir.file("plain-file"), dir.file("plain-file/saves"), "/proc",
                                    "/proc/frostel-saves"};
    for (const std::string& place : unusable) {
        auto run = frostel("--headless --data-dir " + place + kAssetsOption + " --script " + dir.file("quit.txt"));
        EXPECT_EQ(run.code, 0) << place << "\n" << run.output;
        EXPECT_TRUE(says(run, "saves cannot be kept in " + place)) << place << "\n" << run.output;
        EXPECT_EQ(dir.read("plain-file"), "not a folder");
    }
    auto usable = frostel("--headless --data-dir " + dir.file("fresh/saves") + kAssetsOption + " --script " + dir.file("quit.txt"));
    EXPECT_EQ(usable.code, 0) << usable.output;
    EXPECT_FALSE(says(usable, "cannot be kept")) << usable.output;
    EXPECT_TRUE(fs::is_directory(dir.file("fresh/saves")));
}

TEST(ProgramStart, UnreadableScriptIsReportedBeforeAnythingLoads)
{
    harness::TempDir dir;
    fs::create_directory(dir.file("a-folder"));
    for (const std::string& script : {dir.file("no-such-script.txt"), dir.file("a-folder")}) {
        auto run = frostel("--headless --data-dir " + dir.file("data") + kAssetsOption + " --script " + script);
        EXPECT_EQ(run.code, 2) << script << "\n" << run.output;
        EXPECT_TRUE(says(run, "cannot read the script " + script)) << run.output;
        // A fresh data folder would say "PARSE ERROR" once loading began.
        EXPECT_FALSE(says(run, "PARSE ERROR")) << run.output;
        EXPECT_FALSE(fs::exists(dir.file("data"))) << script;
    }
}

TEST(ProgramStart, CommandLineErrorIsOneLineAndPointsToHelp)
{
    for (const char* args : {"--bogus", "--lang fr", "--seed", "--window 10x10", "--now yesterday"}) {
        auto run = frostel(args);
        EXPECT_EQ(run.code, 2) << args << "\n" << run.output;
        EXPECT_EQ(lineCount(run.output), 1) << args << "\n" << run.output;
        EXPECT_TRUE(says(run, "try --help")) << args << "\n" << run.output;
        EXPECT_FALSE(says(run, "usage:")) << args << "\n" << run.output;
    }
}

// Values no calendar or clock has, and waits no run could mean: one line each and 2,
// before anything is loaded (a sanitizer build would add its report to the one line).
TEST(ProgramStart, BadValuesAreOneLineEachAndStopWithTwo)
{
    harness::TempDir dir;
    const struct {
        const char* now;
        const char* says;
    } dates[] = {
        {"-2147483648-01-01T00:00:00", "--now takes a local time like"},
        {"2026-02-31T10:00:00", "--now takes a day of the calendar (2026-02-31 is none)"},
        {"2027-02-29T10:00:00", "2027-02-29 is none"},
        {"2026-06-10T-1:00:00", "--now takes a local time like"},
        {"2026-06-10T10:-5:00", "--now takes a local time like"},
        {"2026-06-10T10:00:-1", "--now takes a local time like"},
        {"2026-06-10T24:00:00", "--now takes a time of day"},
        {"2026-06-10T10:60:00", "--now takes a time of day"},
        {"2026-06-10T10:00:00x", "--now takes a local time like"},
        {"1969-12-31T23:59:59", "--now takes a year from 1970"},
    };
    dir.write("quit.txt", "quit\n");
    for (const auto& c : dates) {
        // The last --now given is the one taken.
        auto run = frostel("--now " + std::string(c.now) + " --data-dir " + dir.file("data") + kAssetsOption +
                           " --headless --script " + dir.file("quit.txt"));
        EXPECT_EQ(run.code, 2) << c.now << "\n" << run.output;
        EXPECT_TRUE(says(run, c.says)) << c.now << "\n" << run.output;
        EXPECT_EQ(lineCount(run.output), 1) << c.now << "\n" << run.output;
    }
    auto leap = frostel("--now 2028-02-29T08:00:00 --data-dir " + dir.file("leap-data") + kAssetsOption + " --headless --script " +
                        dir.file("quit.txt"));
    EXPECT_EQ(leap.code, 0) << leap.output;

    const char* scripts[] = {"wait 3e7", "wait 4e7", "wait 86400.1", "wait -1", "wait nan", "wait inf",
                             "until results.canLeave true 1e9", "until canLeave true", "until results.canLeave"};
    for (const char* line : scripts) {
        dir.write("bad.txt", "wait 0.1\n" + std::string(line) + "\nquit\n");
        auto run = frostel("--data-dir " + dir.file("data") + kAssetsOption + " --headless --script " + dir.file("bad.txt"));
        EXPECT_EQ(run.code, 2) << line << "\n" << run.output;
        EXPECT_TRUE(says(run, dir.file("bad.txt") + ":2: ")) << line << "\n" << run.output;
        EXPECT_EQ(lineCount(run.output), 1) << line << "\n" << run.output;
    }
    EXPECT_FALSE(fs::exists(dir.file("data"))) << "stopped before the data folder was made";
}

TEST(ProgramStart, AWindowWithoutASoundDeviceSaysSoInOneLine)
{
    if (harness::runCommand("sh -c 'command -v xvfb-run'", 10).code != 0)
        GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs it)";
    harness::TempDir dir;
    // The window runs until it is interrupted; the launch is over once the last save file
    // has been looked for (a fresh data folder has none), and the sound device is opened
    // before that.
    // The log is emptied before the program starts, or the wait could read the last case's.
    dir.write("run.sh", ": >" + dir.file("err.txt") + "\n"
                        "\"$@\" 2>>" + dir.file("err.txt") + " >/dev/null &\n"
                        "pid=$!\n"
                        "tries=0\n"
                        "until grep -q rankData_dev.json " + dir.file("err.txt") + " || ! kill -0 $pid 2>/dev/null ||"
                        " [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries + 1)); done\n"
                        "kill -INT $pid\n"
                        "wait $pid\n");
    // ALSA failing to open (what a machine without a sound card sees), and no audio driver at all.
    const std::string cases[] = {"SDL_AUDIODRIVER=alsa AUDIODEV=frostel-no-such-device", "SDL_AUDIODRIVER=no-such-driver"};
    int fresh = 0;
    for (const std::string& audio : cases) {
        const std::string data = dir.file("data-" + std::to_string(++fresh));
        // A window's X11, D-Bus and Mesa libraries keep memory until the process ends (Mesa's
        // driver is even unloaded before the leak check could name it): not the game's leaks,
        // so a sanitizer build leaves the leak check out here and still checks everything else.
        auto run = harness::runCommand("env -u WAYLAND_DISPLAY -u FROSTEL_ASSETS ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_STATE_HOME=" +
                                           dir.file("state") + " " + audio +
                                           " xvfb-run -a sh " + dir.file("run.sh") + " " FROSTEL_BINARY + harness::kTestNowOption +
                                           "--window 270x480 --verbose"
                                           " --data-dir " + data + kAssetsOption,
                                       90);
        const std::string err = dir.read("err.txt");
        EXPECT_EQ(run.code, 0) << audio << "\n" << run.output << err;
        std::string soundLines;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            for (const char* word : {"ALSA", "sound", "audio"})
                if (line.find(word) != std::string::npos) {
                    soundLines += line + "\n";
                    break;
                }
        EXPECT_EQ(lineCount(soundLines), 1) << audio << "\n" << err;
        EXPECT_EQ(soundLines.rfind("no sound device: the game runs silent (", 0), 0u) << audio << "\n" << err;
    }
}

} // namespace
