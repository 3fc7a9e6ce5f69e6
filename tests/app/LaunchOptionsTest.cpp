// Where the program starts, as the command line asks.
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<frostel::LaunchOptions> Parse(std::vector<std::string> args, std::string& error)
{
    args.insert(args.begin(), "frostel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return frostel::parseLaunchOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(LaunchOptionsTest, TheSceneOptionNamesTheFirstScene)
{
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
    for (std::vector<std::string> args : {std::vector<std::string>{"--scene", "credits"}, {"--scene"}}) {
        std::string error;
        EXPECT_FALSE(Parse(args, error));
        EXPECT_NE(error.find("--scene"), std::string::npos) << error;
    }
    EXPECT_NE(std::string(frostel::usageText()).find("--scene NAME"), std::string::npos);
}

} // namespace
