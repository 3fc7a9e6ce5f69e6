// The program measuring itself, as the benchmarks and the soak run it: the frame report,
// headless runs that draw every frame, the quad recording, a run that ends by the clock,
// and a script stopped by a signal.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

const std::string kProgram = std::string("env -u DISPLAY SDL_VIDEODRIVER=offscreen ") + FROSTEL_BINARY +
                             " --headless --assets " FROSTEL_TEST_ASSETS " --lang en --seed 7" + harness::kTestNowOption;

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

TEST(FrameReport, AHeadlessRunReportsEachFrameAndDrawsThemWhenAsked)
{
    for (bool draw : {false, true}) {
        SCOPED_TRACE(draw ? "--draw-frames" : "drawing only screenshots");
        harness::TempDir dir;
        dir.write("s.script", "wait 1\nquit\n");
        auto run = harness::runCommand(kProgram + " --data-dir " + dir.file("data") + " --script " + dir.file("s.script") +
                                       " --frame-report " + dir.file("report.json") + (draw ? " --draw-frames" : ""));
        ASSERT_EQ(run.code, 0) << run.output;
        const auto r = parse(dir.read("report.json"));
        ASSERT_TRUE(r.IsObject()) << dir.read("report.json");

        EXPECT_EQ(r["frames"].GetUint(), 60u);
        EXPECT_EQ(r["drawnFrames"].GetUint(), draw ? 60u : 0u);
        EXPECT_NEAR(r["gameSeconds"].GetDouble(), 1.0, 1e-4);
        // The first frame is start-up; the other 59 are the logo's frames.
        const auto& startup = r["startup"];
        EXPECT_EQ(startup["firstFrameDrawn"].GetBool(), draw);
        EXPECT_STREQ(startup["firstFramePhase"].GetString(), "logo");
        EXPECT_GT(startup["sinceProgramLoadMs"].GetDouble(), 0);
        EXPECT_GE(startup["sinceProcessStartMs"].GetDouble(), 0);
        EXPECT_EQ(r["all"]["frames"].GetUint(), 59u);
        EXPECT_EQ(r["phases"]["logo"]["frames"].GetUint(), 59u);
        EXPECT_EQ(r["phases"]["play"]["frames"].GetUint(), 0u);
        const auto& wall = r["all"]["wallMs"];
        EXPECT_LE(wall["median"].GetDouble(), wall["p99"].GetDouble());
        EXPECT_LE(wall["p99"].GetDouble(), wall["max"].GetDouble());
        EXPECT_GE(wall["median"].GetDouble(), 0);
        // Draw calls only of frames drawn: the logo is its backdrop and its picture.
        if (draw)
            EXPECT_GE(r["all"]["drawCalls"]["median"].GetDouble(), 1);
        else
            EXPECT_TRUE(r["all"]["drawCalls"].IsNull());
        // The plain program counts no allocations; the benchmarks' build does.
        EXPECT_FALSE(r["allocationsCounted"].GetBool());
        EXPECT_TRUE(r["all"]["allocations"].IsNull());
        EXPECT_GT(r["memory"]["peakRssKb"].GetInt64(), 1024);
        EXPECT_GE(r["memory"]["peakRssKb"].GetInt64(), r["memory"]["rssKb"].GetInt64());
        EXPECT_FALSE(r["autoplay"]["on"].GetBool());
    }
}

TEST(FrameReport, RecordedFramesAreLeftOutOfTheFigures)
{
    harness::TempDir dir;
    dir.write("s.script", "autoplay on\nwait 2\nquit\n");
    auto run = harness::runCommand(kProgram + " --scene game-quick --draw-frames --data-dir " + dir.file("data") +
                                   " --script " + dir.file("s.script") + " --frame-report " + dir.file("report.json") +
                                   " --record-quads " + dir.file("quads.bin") + " --record-every 10");
    ASSERT_EQ(run.code, 0) << run.output;
    const auto r = parse(dir.read("report.json"));
    ASSERT_TRUE(r.IsObject());
    // Frames 9, 19, ... 119 were recorded; the first is start-up either way.
    EXPECT_EQ(r["framesLeftOut"].GetUint(), 12u);
    EXPECT_EQ(r["frames"].GetUint(), 108u);
    EXPECT_NEAR(r["gameSeconds"].GetDouble(), 2.0, 1e-4);
    const std::string quads = dir.read("quads.bin");
    ASSERT_GT(quads.size(), 20u);
    EXPECT_EQ(quads.substr(0, 8), "FROSTELQ");
    EXPECT_EQ(quads[8], 1) << "version 1";
}

TEST(MeasuringRun, QuitAfterEndsARunWithoutAScript)
{
    harness::TempDir dir;
    auto run = harness::runCommand(kProgram + " --quit-after 0.5 --data-dir " + dir.file("data") +
                                       " --frame-report " + dir.file("report.json"),
                                   30);
    EXPECT_EQ(run.code, 0) << run.output;
    const auto r = parse(dir.read("report.json"));
    ASSERT_TRUE(r.IsObject());
    // Real time at about 60 frames a second.
    EXPECT_GT(r["frames"].GetUint(), 5u);
    EXPECT_LT(r["frames"].GetUint(), 120u);
}

TEST(MeasuringRun, ASignalStopsAScriptAfterItsFrame)
{
    harness::TempDir dir;
    // A day of game time, the longest wait: only the signal can end it within the test's time.
    dir.write("long.script", "autoplay on\nwait 86400\nquit\n");
    const std::string program = kProgram + " --scene game-quick --data-dir " + dir.file("data") + " --script " +
                                dir.file("long.script") + " --frame-report " + dir.file("report.json");
    // The ad network's first answer comes a second into the game's time: the script is then
    // in its long wait, however slowly the machine runs it.
    dir.write("run.sh", program + " 2>" + dir.file("err.txt") + " &\n"
                        "pid=$!\n"
                        "until grep -q 'connect Succeeded' " + dir.file("err.txt") + " || ! kill -0 $pid 2>/dev/null;"
                        " do sleep 0.05; done\n"
                        "kill -TERM $pid\n"
                        "wait $pid\n"
                        "echo code=$?\n"
                        "cat " + dir.file("err.txt") + "\n");
    auto run = harness::runCommand("sh " + dir.file("run.sh"), 60);
    EXPECT_NE(run.output.find("code=143"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("long.script:2: interrupted"), std::string::npos) << run.output;
    // It ended the way a finished run does: the report is written, the saves kept.
    EXPECT_TRUE(parse(dir.read("report.json")).IsObject());
    EXPECT_TRUE(dir.exists("data/player_data.json"));
}

} // namespace
