// A whole visit played without a pointer, by the real program: once with the keyboard
// alone and once with a game controller alone (tests/scripts/*_only_visit.script): logo,
// menu, tutorial, two games to their end, the continue offer declined, the results with a
// name saved, retry, home, a costume bought with exactly enough coins and worn, the item
// shop, the free gift, the credits and the quit question answered No.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct Visit {
    const char* name;
    const char* script;
    const char* lastName;  // offered in the name field at the first results ("" for none)
    const char* savedName;
};

void PrintTo(const Visit& visit, std::ostream* out) { *out << visit.name; }

class NoPointerVisit : public ::testing::TestWithParam<Visit> {};

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

TEST_P(NoPointerVisit, PlaysTheWholeVisit)
{
    const Visit& visit = GetParam();
    harness::TempDir dir;
    std::filesystem::create_directories(dir.file("data"));
    // Exactly the santa hat's price, and nothing else.
    dir.write("data/player_data.json", R"({"santa_coin": 300})");
    if (*visit.lastName) dir.write("data/last_name.txt", visit.lastName);
    const harness::ProgramRun run = harness::runCommand(
        "sh -c \"cd " + dir.file("") + " && exec env -u DISPLAY " FROSTEL_BINARY " --headless --assets " FROSTEL_TEST_ASSETS +
            harness::kTestNowOption + "--seed 11 --data-dir " + dir.file("data") + " --script " FROSTEL_SOURCE_DIR
            "/tests/scripts/" + visit.script + "\"",
        180);
    ASSERT_EQ(run.code, 0) << run.output;

    // The hat bought with every coin and worn; the free gift's coins came after.
    const rapidjson::Document player = parse(dir.read("data/player_data.json"));
    ASSERT_TRUE(player.IsObject()) << dir.read("data/player_data.json");
    EXPECT_EQ(player["equip_cos_hat"].GetUint(), 101u);
    ASSERT_TRUE(player["hasCostumes"].IsArray());
    ASSERT_EQ(player["hasCostumes"].Size(), 1u);
    EXPECT_EQ(player["hasCostumes"][0]["costumeID"].GetUint(), 101u);
    EXPECT_TRUE(player["tutorial"].GetBool());
    EXPECT_GT(player["getFreeGiftTime"].GetInt64(), 0);

    // Both games are in the top ten under the name given.
    const rapidjson::Document ranking = parse(dir.read("data/rankData_dev.json"));
    ASSERT_TRUE(ranking.IsObject()) << dir.read("data/rankData_dev.json");
    ASSERT_EQ(ranking["rankDatas"].Size(), 2u);
    for (const auto& entry : ranking["rankDatas"].GetArray()) EXPECT_STREQ(entry["name"].GetString(), visit.savedName);

    // It ended on the menu with the quit question answered No, the mark on the quit button.
    const rapidjson::Document end = parse(dir.read(std::string("end-") + visit.name + ".json"));
    ASSERT_TRUE(end.IsObject());
    const auto& focus = end["inspectors"]["focus"];
    EXPECT_STREQ(focus["focused"].GetString(), "QuitButton");
    EXPECT_TRUE(focus["markShown"].GetBool());
    EXPECT_STREQ(focus["device"].GetString(), visit.name == std::string("keys") ? "keyboard" : "pad");
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPointerVisit,
                         ::testing::Values(Visit{"keys", "keys_only_visit.script", "", "Keys"},
                                           Visit{"pad", "pad_only_visit.script", "Pad", "Pad"}),
                         [](const ::testing::TestParamInfo<Visit>& info) { return std::string(info.param.name); });

} // namespace
