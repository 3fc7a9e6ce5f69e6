// The game installed the way a user or a package installs it: into a prefix, with its
// assets, desktop entry, icons and metadata, and a program that finds its assets there.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kAppId = "org.frostel.Frostel";

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto run = harness::runCommand(
            "env -u DESTDIR " FROSTEL_CMAKE " --install " FROSTEL_BUILD_DIR " --prefix " + prefix(), 120);
        ASSERT_EQ(run.code, 0) << run.output;
    }
    std::string prefix() const { return m_dir.file("usr"); }

    harness::TempDir m_dir;
};

// Width and height from a PNG's header; {0, 0} when it is not one.
std::pair<uint32_t, uint32_t> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
        return {0, 0};
    auto word = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    return {word(16), word(20)};
}

bool haveTool(const std::string& name) { return harness::runCommand("sh -c 'command -v " + name + "'", 10).code == 0; }

TEST_F(Installed, EveryPartIsInItsStandardPlace)
{
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/bin/frostel"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/frostel/assets/data/texts_us.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/frostel/assets/tutorial_screen_shot.png"));
    EXPECT_TRUE(fs::is_directory(prefix() + "/share/frostel/assets/fonts/licenses"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/applications/" + kAppId + ".desktop"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/metainfo/" + kAppId + ".metainfo.xml"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
    for (uint32_t size : {48u, 64u, 128u, 256u, 512u}) {
        const std::string n = std::to_string(size);
        const auto [w, h] = pngSize(prefix() + "/share/icons/hicolor/" + n + "x" + n + "/apps/" + kAppId + ".png");
        EXPECT_EQ(w, size) << n;
        EXPECT_EQ(h, size) << n;
    }
}

TEST_F(Installed, DesktopEntryAndMetadataValidate)
{
    struct Check {
        const char* tool;
        std::string command;
    };
    const Check checks[] = {
        {"desktop-file-validate", "desktop-file-validate " + prefix() + "/share/applications/" + kAppId + ".desktop"},
        {"appstreamcli",
         "appstreamcli validate --no-net --strict " + prefix() + "/share/metainfo/" + kAppId + ".metainfo.xml"},
    };
    for (const Check& check : checks) {
        if (!haveTool(check.tool)) {
            ADD_FAILURE() << check.tool << " is missing: scripts/setup installs it";
            continue;
        }
        auto run = harness::runCommand(check.command, 30);
        EXPECT_EQ(run.code, 0) << check.command << "\n" << run.output;
    }
}

TEST_F(Installed, ProgramFindsItsAssetsInItsPrefixWhereverThatIsMoved)
{
    harness::TempDir work;
    // A prefix that has moved since it was installed, and a program started from a folder
    // with no assets in it, with nothing on the command line or in the environment to say
    // where they are.
    fs::create_directories(work.file("opt"));
    fs::rename(prefix(), work.file("opt/frostel"));
    work.write("look.txt", "wait 0.1\ndump " + work.file("state.json") + "\nquit\n");
    auto run = harness::runCommand("env -C " + work.path() + " -u FROSTEL_ASSETS -u DISPLAY -u WAYLAND_DISPLAY " +
                                       work.file("opt/frostel/bin/frostel") + harness::kTestNowOption + "--headless --seed 1 --data-dir " +
                                       work.file("data") + " --script " + work.file("look.txt"),
                                   60);
    ASSERT_EQ(run.code, 0) << run.output;
    // Every image, font and data file it looked for was there.
    EXPECT_EQ(run.output.find("cannot"), std::string::npos) << run.output;

    rapidjson::Document dump;
    dump.Parse(work.read("state.json").c_str());
    ASSERT_TRUE(dump.IsObject()) << work.read("state.json");
    const auto& data = dump["inspectors"]["dataManager"];
    EXPECT_GT(data["texts"].GetInt(), 0);
    EXPECT_GT(data["costumes"].GetInt(), 0);
    EXPECT_NE(work.read("state.json").find("ui/qlm_ci.png"), std::string::npos);
}

// `make install`, as the README tells a user to install: the program goes in stripped (the
// build keeps its debug information for `make run`).
TEST(MakeInstall, PutsTheProgramInStripped)
{
    harness::TempDir dir;
    // The build is this test's own, already made: only the install recipe runs (-o build).
    auto run = harness::runCommand("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DESTDIR make -s -C " FROSTEL_SOURCE_DIR
                                   " -o build install BUILD=" FROSTEL_BUILD_DIR " PREFIX=" + dir.file("usr"),
                                   300);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string program = dir.file("usr/bin/frostel");
    ASSERT_TRUE(fs::is_regular_file(program)) << run.output;
    auto sections = harness::runCommand("readelf -S --wide " + program, 30);
    ASSERT_EQ(sections.code, 0) << sections.output;
    EXPECT_EQ(sections.output.find(".debug_info"), std::string::npos) << "debug information installed";
    EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << "symbols installed";
    EXPECT_LT(fs::file_size(program), fs::file_size(FROSTEL_BUILD_DIR "/frostel"));
    auto help = harness::runCommand(program + " --help", 30);
    EXPECT_EQ(help.code, 0) << help.output;
}

} // namespace
