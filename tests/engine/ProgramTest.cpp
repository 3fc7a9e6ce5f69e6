// The frostel program run as a player or a tool runs it: its command line and scripts.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// The arguments are pasted into one command string as they stand, so callers separate options with
// spaces and the temporary paths they pass must not contain any.
harness::ProgramRun runFrostel(const std::string& args)
{
    // The adjacent literals join at compile time. No space is added around kTestNowOption, so it
    // has to bring its own on both sides.
    return harness::runCommand(std::string(FROSTEL_BINARY) + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption + "--headless " + args);
}

// Depth-first search that tests a node before its children and returns the first match, or null.
// The result points into the parsed document and is valid only while that document lives.
const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name)
{
    // Nodes may lack a name, and rapidjson's operator[] asserts on a missing member, hence the
    // HasMember check first.
    if (node.HasMember("name") && name == node["name"].GetString()) return &node;
    // Every node visited needs a "children" array, even an empty one: GetArray asserts on anything
    // else.
    for (auto& child : node["children"].GetArray())
        if (auto* found = findNamed(child, name)) return found;
    return nullptr;
}

TEST(Program, ScriptTapsWaitsDumpsAndTakesAScreenshot)
{
    harness::TempDir dir;
    // The last line is no known command and would fail the run, so an exit code of 0 also shows
    // that quit ended the script before it.
    dir.write("run.txt", "# the gallery lists the sounds; tapping one plays it\n"
                         "wait 0.5\n"
                         "press sound:sound/android/econovation/fx/click2.ogg\n"
                         "tap 360 1200\n"
                         "wait 0.1\n"
                         "dump " + dir.file("state.json") + "\n"
                         "screenshot " + dir.file("shot.png") + "\n"
                         "quit\n"
                         "this line is never reached\n");
    harness::ProgramRun run = runFrostel("--scene gallery --seed 7 --data-dir " + dir.file("data") + " --script " + dir.file("run.txt"));
    ASSERT_EQ(run.code, 0) << run.output;

    rapidjson::Document state;
    state.Parse(dir.read("state.json").c_str());
    ASSERT_FALSE(state.HasParseError());
    // At 60 frames a second the waits take 30 + 6 frames; press and tap add none before the dump.
    EXPECT_EQ(state["frame"].GetUint64(), 36u);
    const rapidjson::Value* list = findNamed(state["scene"], "GalleryList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE((*list)["visible"].GetBool());
    EXPECT_EQ((*list)["type"].GetString(), std::string("ListView"));
    ASSERT_TRUE(state["scene"]["children"].IsArray());

    SDL_Surface* shot = IMG_Load(dir.file("shot.png").c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1280);
    SDL_FreeSurface(shot);
}

TEST(Program, ABadScriptLineStopsTheScriptWithItsNumber)
{
    harness::TempDir dir;
    // The first line is valid, so the reported 2 shows that lines are counted from 1 and that the
    // fault is pinned to its own line.
    dir.write("bad.txt", "wait 0.1\nwait soon\nquit\n");
    harness::ProgramRun run = runFrostel("--data-dir " + dir.file("data") + " --script " + dir.file("bad.txt"));
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("bad.txt:2:"), std::string::npos) << run.output;

    dir.write("unknown.txt", "jump 3\n");
    run = runFrostel("--data-dir " + dir.file("data") + " --script " + dir.file("unknown.txt"));
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("unknown.txt:1: unknown command jump"), std::string::npos) << run.output;
}

TEST(Program, PressingANodeThatIsNotThereFails)
{
    harness::TempDir dir;
    // There is no quit here: the failed press itself has to end the run.
    dir.write("press.txt", "press NoSuchButton\n");
    harness::ProgramRun run = runFrostel("--data-dir " + dir.file("data") + " --script " + dir.file("press.txt"));
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("no visible node named NoSuchButton"), std::string::npos);
}

TEST(Program, CommandLineIsChecked)
{
    // One run of the program: its arguments, the exit code expected (0 for help, 2 for a rejected
    // option) and a piece of text its output must contain.
    struct Case {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"--help", 0, "--script FILE"},
        {"--lang fr", 2, "--lang takes ko, en or ja"},
        {"--window 100", 2, "--window takes"},
        {"--seed -4", 2, "--seed takes"},
        {"--now yesterday", 2, "--now takes"},
        {"--bogus", 2, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        harness::ProgramRun run = runFrostel(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    }
}

} // namespace
