// The save folder meeting the world outside the game, through the real program: a second
// copy on the same folder, a damaged player file, a FIFO and links where saves go.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string kProgram =
    std::string(FROSTEL_BINARY) + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption + " --lang en ";
// Headless, as on a machine without a display.
const std::string kGame = "env -u DISPLAY -u WAYLAND_DISPLAY -u FROSTEL_ASSETS " + kProgram;

bool says(const std::string& output, const std::string& fragment) { return output.find(fragment) != std::string::npos; }

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Every file of a folder with its contents (the lock file's holder number left out).
std::map<std::string, std::string> contents(const harness::TempDir& dir, const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.file(folder))) {
        const std::string name = entry.path().filename();
        files[name] = name == "frostel.lock" ? "" : dir.read(folder + "/" + name);
    }
    return files;
}

bool parses(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return !doc.HasParseError() && doc.IsObject();
}

// A first copy of the game that holds `data` until it is killed. The sign it is running:
// the dump its script writes once the launch is over.
std::string StartFirstCopy(const harness::TempDir& dir, const std::string& data)
{
    dir.write("first.txt", "wait 0.1\ndump " + dir.file("started.json") + "\nwait 86400\n");
    return kGame + "--headless --scene menu --data-dir " + data + " --script " + dir.file("first.txt") + " 2>" +
           dir.file("first.err") + " >/dev/null &\n"
           "first=$!\n"
           "tries=0\n"
           "until [ -s " + dir.file("started.json") + " ] || ! kill -0 $first 2>/dev/null || [ $tries -ge 600 ]; do"
           " sleep 0.05; tries=$((tries + 1)); done\n"
           "echo first=$first\n";
}

// Ends the first copy the hardest way there is: what the lock is held by must go with it.
const char* const kKillFirstCopy = "kill -KILL $first\nwait $first\n";

TEST(SaveFolder, ASecondHeadlessCopyOnTheSameFolderSaysSoInOneLineAndStopsWithTwo)
{
    harness::TempDir dir;
    dir.write("quit.txt", "wait 0.1\nquit\n");
    const std::string data = dir.file("data");
    dir.write("run.sh", StartFirstCopy(dir, data) +
                            kGame + "--headless --scene menu --data-dir " + data + " --script " + dir.file("quit.txt") +
                            " >" + dir.file("second.out") + " 2>&1\n"
                            "echo second=$?\n" +
                            kKillFirstCopy +
                            // The first copy's lock went with it: a copy started now has the folder.
                            kGame + "--headless --scene menu --data-dir " + data + " --script " + dir.file("quit.txt") +
                            " >" + dir.file("third.out") + " 2>&1\n"
                            "echo third=$?\n");
    auto run = harness::runCommand("sh " + dir.file("run.sh"), 90);
    ASSERT_TRUE(says(run.output, "first=")) << run.output;
    const std::string firstPid = run.output.substr(run.output.find("first=") + 6,
                                                   run.output.find('\n', run.output.find("first=")) - run.output.find("first=") - 6);
    const std::string second = dir.read("second.out");
    EXPECT_TRUE(says(run.output, "second=2")) << run.output << second;
    EXPECT_EQ(lineCount(second), 1) << second;
    EXPECT_TRUE(says(second, "the data folder " + data + "/ is in use by another copy of the game (process " + firstPid +
                                 ")"))
        << second;
    EXPECT_TRUE(says(second, "--data-dir")) << second;
    EXPECT_TRUE(says(run.output, "third=0")) << run.output << dir.read("third.out");
    EXPECT_FALSE(says(dir.read("third.out"), "in use")) << dir.read("third.out");
}

// A window on a folder that another copy has: it plays, says so, and writes nothing there.
TEST(SaveFolder, ASecondWindowOnTheSameFolderRunsWithoutSaving)
{
    if (harness::runCommand("sh -c 'command -v xvfb-run'", 10).code != 0)
        GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs it)";
    harness::TempDir dir;
    const std::string data = dir.file("data");
    fs::create_directory(data);
    // The settings are saved again at start-up once read: the window would, if it could.
    dir.write("data/config.json", "{\"Sound\":true}");
    // The window runs until it is interrupted; its launch is over once it has looked for the
    // last save file. Leak checks are left out as in the other window tests: X11's and
    // Mesa's libraries keep memory to the end.
    dir.write("window.sh", ": >" + dir.file("window.err") + "\n"
                           "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_STATE_HOME=" + dir.file("state") + " " +
                           kProgram + "--window 270x480 --verbose --data-dir " + data + " 2>" + dir.file("window.err") + " >/dev/null &\n"
                           "window=$!\n"
                           "tries=0\n"
                           "until grep -q rankData_dev.json " + dir.file("window.err") + " || ! kill -0 $window 2>/dev/null ||"
                           " [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries + 1)); done\n"
                           "kill -INT $window\nwait $window\necho window=$?\n");
    dir.write("run.sh", StartFirstCopy(dir, data) +
                            "cp -p " + data + "/config.json " + dir.file("config-before.json") + "\n"
                            "env -u WAYLAND_DISPLAY xvfb-run -a sh " + dir.file("window.sh") + "\n" +
                            kKillFirstCopy);
    auto run = harness::runCommand("sh " + dir.file("run.sh"), 120);
    const std::string err = dir.read("window.err");
    EXPECT_TRUE(says(run.output, "window=0")) << run.output << err;
    EXPECT_TRUE(says(err, "is in use by another copy of the game")) << err;
    EXPECT_TRUE(says(err, "this one runs without saving")) << err;
    EXPECT_TRUE(says(err, "config.json is not saved: another copy of the game keeps its saves in this folder")) << err;
    EXPECT_FALSE(says(err, "Failed to Write File")) << err;
    // What the first copy wrote is all there is: nothing of the window's.
    std::set<std::string> names;
    for (const auto& [name, text] : contents(dir, "data")) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"config.json", "frostel.lock"}));
    EXPECT_EQ(dir.read("data/config.json"), "{\"Sound\":true}");
    struct stat now {}, was {};
    ::stat(dir.file("data/config.json").c_str(), &now);
    ::stat(dir.file("config-before.json").c_str(), &was);
    EXPECT_TRUE(now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec)
        << "not written again";
}

// A player file with one "}" too many: it does not parse, the game starts from nothing as
// always, and the file is kept beside the new one when the game first saves.
TEST(SaveFolder, ADamagedPlayerFileIsKeptAsideBeforeTheFirstSaveOverIt)
{
    harness::TempDir dir;
    const std::string damaged =
        "{\"santa_coin\":1000,\"equip_cos_hat\":0,\"hasCostumes\":[],\"tutorial\":true}}";
    fs::create_directory(dir.file("data"));
    // The free gift is ready (the gift time of a fresh start): taking it saves the player file.
    dir.write("gift.txt", "wait 0.5\npress FreeGiftButton\nwait 4\ntap 360 640\nwait 0.5\nquit\n");
    const std::string run = kGame + "--headless --scene menu --data-dir " + dir.file("data") + " --script " +
                            dir.file("gift.txt");
    const std::string kept = "player_data.json.damaged-20260610-100000";

    dir.write("data/player_data.json", damaged);
    auto first = harness::runCommand(run, 60);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_TRUE(says(first.output, "player_data.json: not a JSON object")) << first.output;
    EXPECT_TRUE(says(first.output, "player_data.json could not be read; it is kept as " + dir.file("data/") + kept))
        << first.output;
    EXPECT_EQ(dir.read("data/" + kept), damaged);
    const std::string saved = dir.read("data/player_data.json");
    ASSERT_TRUE(parses(saved)) << saved;
    EXPECT_FALSE(says(saved, "\"santa_coin\":1000,")) << "the game started from nothing: " << saved;

    // Whole now: the next runs keep nothing more.
    auto again = harness::runCommand(run, 60);
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_FALSE(says(again.output, "kept as")) << again.output;

    // Damaged again and again, in the same second of the game's clock: the newest three stay.
    for (int i = 0; i < 4; ++i) {
        dir.write("data/player_data.json", damaged + std::to_string(i));
        auto next = harness::runCommand(run, 60);
        ASSERT_EQ(next.code, 0) << next.output;
    }
    std::set<std::string> keptNames;
    for (const auto& [name, text] : contents(dir, "data"))
        if (name.find(".damaged-") != std::string::npos) keptNames.insert(name);
    EXPECT_EQ(keptNames, (std::set<std::string>{kept + "-3", kept + "-4", kept + "-5"}));
    EXPECT_EQ(dir.read("data/" + kept + "-5"), damaged + "3");
}

// FIFOs where every save goes: nothing ever writes into them, so a game that opened one the
// usual way would wait for good, past SIGINT and SIGTERM.
TEST(SaveFolder, AFifoWhereASaveGoesIsAFailedReadAndWriteNotAHang)
{
    harness::TempDir dir;
    fs::create_directory(dir.file("data"));
    for (const char* name : {"player_data.json", "rankData_dev.json", "config.json", "last_name.txt"})
        ASSERT_EQ(::mkfifo(dir.file(std::string("data/") + name).c_str(), 0600), 0) << name;
    dir.write("saves.txt", "wait 0.5\npress SoundButton\nwait 0.2\npress FreeGiftButton\nwait 4\ntap 360 640\nwait 0.5\n"
                           "quit\n");
    auto run = harness::runCommand(kGame + "--headless --scene menu --data-dir " + dir.file("data") + " --script " +
                                       dir.file("saves.txt"),
                                   60);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(says(run.output, "player_data.json: the saved file cannot be read (it is not a plain file)")) << run.output;
    EXPECT_TRUE(says(run.output, "config.json: the saved file cannot be read (it is not a plain file)")) << run.output;
    EXPECT_TRUE(says(run.output, "config.json: it is not a plain file")) << run.output;
    EXPECT_TRUE(says(run.output, "saveData Failed to Write File")) << run.output;
    EXPECT_TRUE(says(run.output, "[12321] Failed to Write File")) << run.output;
    for (const char* name : {"player_data.json", "rankData_dev.json", "config.json", "last_name.txt"})
        EXPECT_TRUE(fs::is_fifo(dir.file(std::string("data/") + name))) << name;
}

// Links where the game writes: the file they point at is the player's own and stays so.
TEST(SaveFolder, ASoundToggleNeverWritesThroughALink)
{
    harness::TempDir dir;
    fs::create_directory(dir.file("data"));
    dir.write("notes.txt", "the player's own notes");
    dir.write("diary.txt", "the player's diary");
    // The temporary name older versions used, and the settings file itself.
    fs::create_symlink(dir.file("notes.txt"), dir.file("data/config.json.tmp"));
    fs::create_symlink(dir.file("diary.txt"), dir.file("data/player_data.json"));
    dir.write("toggle.txt", "wait 0.5\npress SoundButton\nwait 0.2\npress SoundButton\nwait 0.2\npress SoundButton\n"
                            "wait 0.2\npress FreeGiftButton\nwait 4\ntap 360 640\nwait 0.5\nquit\n");
    auto run = harness::runCommand(kGame + "--headless --scene menu --data-dir " + dir.file("data") + " --script " +
                                       dir.file("toggle.txt"),
                                   60);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(dir.read("notes.txt"), "the player's own notes");
    EXPECT_EQ(dir.read("diary.txt"), "the player's diary");
    EXPECT_EQ(dir.read("data/config.json"), "{\"Sound\":true}");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("data/config.json"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("data/player_data.json"))));
    EXPECT_TRUE(parses(dir.read("data/player_data.json")));
    // The link of the old temporary name is not the game's to remove: it stays, unused.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("data/config.json.tmp"))));
}

// A run killed inside a save leaves its temporary file (or, at its start, the file that
// checks the folder can be written); the next copy that takes the folder clears them (and
// the single ".tmp" of older versions), and only what is the game's.
TEST(SaveFolder, TemporaryFilesOfSavesCutShortAreRemovedByTheNextCopy)
{
    harness::TempDir dir;
    fs::create_directory(dir.file("data"));
    for (const char* name : {"config.json.tmp", "config.json.tmp-4242-0", "player_data.json.tmp-4242-7",
                             "rankData_dev.json.tmp", "last_name.txt.tmp-1-1", ".write-test-4242", "notes.tmp-4242-0"})
        dir.write(std::string("data/") + name, "{\"half");
    dir.write("quit.txt", "wait 0.1\nquit\n");
    auto run = harness::runCommand(kGame + "--headless --scene menu --data-dir " + dir.file("data") + " --script " +
                                       dir.file("quit.txt"),
                                   60);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(says(run.output, "removed 6 temporary files left by a run that was cut short")) << run.output;
    std::set<std::string> names;
    for (const auto& [name, text] : contents(dir, "data")) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"frostel.lock", "notes.tmp-4242-0"}));
}

} // namespace
