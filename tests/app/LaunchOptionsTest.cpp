// Where the program starts, as the command line asks.
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the arguments as main would get them, program name first. The list is taken by value
// because the parser needs writable char pointers, and those must outlive the call.
std::optional<frostel::LaunchOptions> Parse(std::vector<std::string> args, std::string& error)
{
    args.insert(args.begin(), "frostel");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are collected only after the insert,
    // which moves those strings.
    for (auto& a : args) argv.push_back(a.data());
    return frostel::parseLaunchOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(LaunchOptionsTest, TheSceneOptionNamesTheFirstScene)
{
    // The last row gives both options: a --scene that follows --gallery decides.
    struct Case {
        std::vector<std::string> args;
        const char* scene;
    } cases[] = {
        {{"--scene", "game"}, "game"},
        {{"--scene", "game-quick"}, "game-quick"},
        {{"--scene", "gallery"}, "gallery"},
        {{"--gallery"}, "gallery"},
        {{"--gallery", "--scene", "game-quick"}, "game-quick"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = Parse(c.args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scene, c.scene);
    }
}

TEST(LaunchOptionsTest, AnUnknownSceneIsRefused)
{
    // The first element spells out its type so the braced list can be deduced; the second is the
    // option with its value left off.
    for (std::vector<std::string> args : {std::vector<std::string>{"--scene", "credits"}, {"--scene"}}) {
        std::string error;
        EXPECT_FALSE(Parse(args, error));
        EXPECT_NE(error.find("--scene"), std::string::npos) << error;
    }
    EXPECT_NE(std::string(frostel::usageText()).find("--scene NAME"), std::string::npos);
}

TEST(LaunchOptionsTest, MeasuringOptionsAreReadAndCheckedLikeTheOthers)
{
    std::string error;
    auto options = Parse({"--draw-frames", "--frame-report", "r.json", "--record-quads", "q.bin", "--record-every", "30",
                          "--autoplay", "0.3,0.01", "--quit-after", "2.5"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->drawFrames);
    EXPECT_EQ(options->frameReport, "r.json");
    EXPECT_EQ(options->recordQuads, "q.bin");
    EXPECT_EQ(options->recordEvery, 30);
    ASSERT_TRUE(options->autoplay);
    // Compared without tolerance: 0.3 rounded through a float on the way would fail here.
    EXPECT_EQ(options->autoplay->reaction, 0.3);
    EXPECT_EQ(options->autoplay->missRate, 0.01);
    EXPECT_EQ(options->quitAfter, 2.5);

    auto plain = Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->drawFrames || plain->autoplay || plain->quitAfter);
    EXPECT_TRUE(plain->frameReport.empty() && plain->recordQuads.empty());

    // Each row starts with the option at fault, since args[0] is what the message must name. "2x"
    // must be refused whole, not read as 2, and in "0.2,3" the miss rate of 3 is refused.
    const std::vector<std::string> wrong[] = {{"--quit-after", "0"},    {"--quit-after", "soon"}, {"--record-every", "0"},
                                              {"--record-every", "2x"}, {"--autoplay", "quick"},  {"--autoplay", "0.2,3"},
                                              {"--frame-report"},       {"--record-quads"}};
    for (const auto& args : wrong) {
        // Emptied for each row, or the message of the first --quit-after row could pass for the
        // second's.
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
    for (const char* option : {"--draw-frames", "--frame-report FILE", "--record-quads FILE", "--autoplay", "--quit-after"})
        EXPECT_NE(std::string(frostel::usageText()).find(option), std::string::npos) << option;
}

} // namespace
