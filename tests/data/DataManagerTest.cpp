// The data manager on small data files written for each test: text tables and their
// chained loading, the catalogues, the level patterns and the present queue.
#include "data/DataManager.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Drives the data manager through small JSON files that a test writes into a temporary directory
// set as the search path. The files must be written before Init or LoadTextData is called, since
// those calls read them; the static parsers are also fed strings directly. The manager is one
// shared instance, which free functions such as GetText also read, so the fixture creates and
// releases it around each test. Shuffled results are checked by gathering the outcomes of many
// runs and comparing them with the orders allowed.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file service is a singleton that outlives the test, so its paths are kept here for
        // TearDown to put back.
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        m_savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setSearchPaths({m_assets.path()});
        engine::FileUtils::getInstance().setWritablePath(m_saves.path());
        std::filesystem::create_directories(m_assets.file("data"));
        // A fixed seed, set before the manager exists, makes the shuffles in a test come out the
        // same on each run.
        engine::Random::seed(7);
        m_data = CDataManager::Create();
    }
    void TearDown() override
    {
        // The manager goes while the temporary paths are still set, so nothing it does on release
        // can meet the restored ones.
        CDataManager::Release();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        engine::FileUtils::getInstance().setWritablePath(m_savedWritable);
    }

    // Takes a bare file name such as level1.json; the data/ prefix matches the directory SetUp
    // made.
    void write(const std::string& name, const std::string& text) { m_assets.write("data/" + name, text); }

    // A level file of the given patterns, each a list of kinds.
    static std::string levelFile(const std::vector<std::vector<unsigned>>& patterns)
    {
        // Kinds are written as given, without a range check. For example {{2,3},{4}} becomes
        // {"data":[[{"nPresent":2},{"nPresent":3}],[{"nPresent":4}]]}.
        std::string text = "{\"data\":[";
        for (size_t p = 0; p < patterns.size(); ++p) {
            // The index is zero, and so false, for the first pattern alone, which therefore gets
            // no comma before it.
            text += p ? ",[" : "[";
            for (size_t s = 0; s < patterns[p].size(); ++s)
                text += (s ? "," : "") + std::string("{\"nPresent\":") + std::to_string(patterns[p][s]) + "}";
            text += "]";
        }
        return text + "]}";
    }

    harness::TempDir m_assets, m_saves;
    CDataManager* m_data = nullptr;
    std::vector<std::string> m_savedPaths;
    std::string m_savedWritable;
};

// Takes pairs in a vector rather than a map, so order and repeated ids survive into the file. The
// text is not escaped: a quote or a backslash in it would break the JSON.
std::string textsFile(const std::vector<std::pair<unsigned, std::string>>& entries)
{
    std::string text = "{\"texts\":[";
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "," : "") + std::string("{\"textID\":") + std::to_string(entries[i].first) + ",\"text\":\"" +
                entries[i].second + "\"}";
    return text + "]}";
}

// A catalogue of one item with fixed icon, description and price; callers tell languages and loads
// apart by the name. As in textsFile, the name goes in unescaped.
std::string itemsFile(unsigned id, const std::string& name)
{
    return "{\"itemInfo\":[{\"itemID\":" + std::to_string(id) +
           ",\"iconFilePath\":\"ui/item/icon.png\",\"name\":\"" + name + "\",\"desc\":\"d\",\"cost\":30}]}";
}

// --- level patterns and the present queue ----------------------------------------------------

TEST_F(DataManagerTest, ThresholdsAndQueueFollowTheLevelPatterns)
{
    // Level 1: patterns of 3 and 5 steps; level 2: one of 4; level 3: two of 2.
    write("level1.json", levelFile({{0, 0, 0}, {1, 1, 1, 1, 1}}));
    write("level2.json", levelFile({{2, 3, 2, 3}}));
    write("level3.json", levelFile({{4, 4}, {5, 5}}));
    // Level 5 is the endless set. Its kind 6 must not show up in the opening queue, which holds
    // the 8 + 4 + 4 steps of levels 1 to 3 and nothing more.
    write("level5.json", levelFile({{6}}));
    m_data->Init();

    const std::vector<unsigned> a = {0, 0, 0}, b = {1, 1, 1, 1, 1};
    std::set<std::vector<unsigned>> firstLevelOrders;
    // Forty games make it all but certain that both orders of level 1 turn up, which is checked
    // after the loop.
    for (int game = 0; game < 40; ++game) {
        std::vector<unsigned> queue;
        m_data->InitNextPresentList(queue);
        // Thresholds are running totals of steps, starting from 0: 3 + 5 = 8, then 8 + 4 = 12,
        // then 12 + 2 + 2 = 16. The order in which patterns are drawn does not change them.
        ASSERT_EQ(m_data->GetLevelUpCounts(), (std::vector<unsigned>{0, 8, 12, 16}));
        ASSERT_EQ(queue.size(), 16u);
        std::vector<unsigned> first(queue.begin(), queue.begin() + 8);
        // The two orders allowed for level 1: a then b, or b then a. A mix such as 0, 1, 0 would
        // mean that a pattern had been split.
        std::vector<unsigned> ab = a, ba = b;
        ab.insert(ab.end(), b.begin(), b.end());
        ba.insert(ba.end(), a.begin(), a.end());
        ASSERT_TRUE(first == ab || first == ba) << "level 1 patterns must stay whole";
        firstLevelOrders.insert(first);
        // Level 2 has a single pattern, so steps 8 to 11 of the queue are the same in each game.
        EXPECT_EQ(std::vector<unsigned>(queue.begin() + 8, queue.begin() + 12), (std::vector<unsigned>{2, 3, 2, 3}));
        std::vector<unsigned> last(queue.begin() + 12, queue.end());
        EXPECT_TRUE(last == (std::vector<unsigned>{4, 4, 5, 5}) || last == (std::vector<unsigned>{5, 5, 4, 4}));
    }
    EXPECT_EQ(firstLevelOrders.size(), 2u) << "both orders of the level 1 patterns occur";

    // The threshold itself counts as reached: level 1 ends at 8 steps, not at 7 and not only at 9.
    EXPECT_FALSE(m_data->CheckLevelUp(1, 7));
    EXPECT_TRUE(m_data->CheckLevelUp(1, 8));
    EXPECT_FALSE(m_data->CheckLevelUp(2, 11));
    EXPECT_TRUE(m_data->CheckLevelUp(3, 16));
    // Level 4 has no file here, so there is no threshold to reach: even four billion steps do not
    // pass it, and its counter reads as the largest 32-bit value.
    EXPECT_FALSE(m_data->CheckLevelUp(4, 4000000000u));
    EXPECT_EQ(m_data->GetCounterToLevelUp(2), 12u);
    EXPECT_EQ(m_data->GetCounterToLevelUp(4), 4294967295u);
    EXPECT_EQ(m_data->GetLevelStepCount(1), 8u);
}

TEST_F(DataManagerTest, RefillComesWhenAPopLeavesTenAndNotEleven)
{
    // One round of the endless set is 2 + 1 = 3 steps, which is the amount a refill adds.
    write("level5.json", levelFile({{7, 7}, {8}}));
    m_data->Init();
    struct Case {
        size_t before;
        size_t after;
    };
    // A queue of 11 drops to 10 with the pop and is refilled to 13; a queue of 12 drops to 11 and
    // is left alone.
    for (Case c : {Case{11, 10 + 3}, Case{12, 11}}) {
        std::vector<unsigned> queue(c.before, 0);
        queue.erase(queue.begin());  // the game pops the front for the next house
        m_data->CheckAndRefillNextPresentList(queue);
        EXPECT_EQ(queue.size(), c.after) << "queue of " << c.before << " before the pop";
    }
}

// The four files fail in different ways: data of the wrong type, a kind given as a string, a root
// that is not an object, and an empty list. The manager must then fall back on presents of its
// own.
TEST_F(DataManagerTest, DamagedLevelFilesNeverLeaveTheQueueDry)
{
    // Every level file is present but useless: no usable pattern anywhere.
    write("level1.json", "{\"data\":{}}");
    write("level2.json", "{\"data\":[[{\"nPresent\":\"1\"}]]}");
    write("level3.json", "[1,2,3]");
    write("level5.json", "{\"data\":[]}");
    // The capture has to exist before Init, or the messages about the damaged files would be
    // missed.
    engine::LogCapture log;
    m_data->Init();
    std::vector<unsigned> queue;
    m_data->InitNextPresentList(queue);
    // The pop of the first step must still leave ten, the length at which a refill comes.
    EXPECT_GE(queue.size(), 11u);
    // The pop comes before the refill, as in the game, so the check for an empty queue at the top
    // of a round tests the refill of the round before.
    for (int pop = 0; pop < 100; ++pop) {
        ASSERT_FALSE(queue.empty());
        EXPECT_LE(queue.front(), 1u) << "only the two presents every level shows";
        queue.erase(queue.begin());
        m_data->CheckAndRefillNextPresentList(queue);
    }
    EXPECT_TRUE(log.contains("data/level3.json"));
    EXPECT_TRUE(log.contains("no level has patterns"));
}

// Level 5 is absent and levels 2 and 4 have patterns, so the refill must take level 4. Starting
// from an empty queue, one call adds one round of three steps, even though the queue is still
// under the refill mark.
TEST_F(DataManagerTest, MissingEndlessSetRefillsFromTheHighestLevelThatHasPatterns)
{
    write("level2.json", levelFile({{2, 2}}));
    write("level4.json", levelFile({{3, 3, 3}}));
    m_data->Init();
    std::vector<unsigned> queue;
    m_data->CheckAndRefillNextPresentList(queue);
    EXPECT_EQ(queue, (std::vector<unsigned>{3, 3, 3}));
}

// A bad step is dropped by itself and the rest of its pattern stays; a pattern left with no steps
// is dropped whole. Kinds run from 0 to 11, so 11 is kept while 12 and 4294967296, one past 32
// bits, are not.
TEST_F(DataManagerTest, LevelStepsAreReadWithTheirTypesChecked)
{
    struct Case {
        const char* file;
        std::vector<LEVEL_PATTERN> patterns;
    };
    const Case cases[] = {
        {"{\"data\":[[{\"nPresent\":1},{\"nPresent\":0}]]}", {{1, 0}}},
        {"{\"data\":[[{\"nPresent\":1},{\"other\":3},{\"nPresent\":2}]]}", {{1, 2}}},
        {"{\"data\":[[{\"nPresent\":\"1\"},{\"nPresent\":1.5},{\"nPresent\":-1},{\"nPresent\":true}]]}", {}},
        {"{\"data\":[[{\"nPresent\":4294967296},{\"nPresent\":12},{\"nPresent\":11}]]}", {{11}}},
        {"{\"data\":[5,\"x\",{},[[]],[3],[{\"nPresent\":2}]]}", {{2}}},
        {"{\"data\":\"patterns\"}", {}},
        {"{}", {}},
    };
    for (const Case& c : cases) {
        std::vector<LEVEL_PATTERN> patterns;
        // Wrong types inside a readable object still count as success, with fewer patterns or
        // none. The parser returns false below for text that is not JSON or whose root is not an
        // object.
        EXPECT_TRUE(CDataManager::ParseLevelPatterns(c.file, patterns)) << c.file;
        EXPECT_EQ(patterns, c.patterns) << c.file;
    }
    // A deep nest must not run the stack out.
    const std::string deep(100000, '[');
    std::vector<LEVEL_PATTERN> none;
    for (const std::string& broken : {std::string(), std::string("[]"), std::string("{\"data\":["), deep})
        EXPECT_FALSE(CDataManager::ParseLevelPatterns(broken, none)) << broken.substr(0, 20);
}

TEST_F(DataManagerTest, LevelNumbersOutsideOneToFiveAreIgnored)
{
    // Files for levels 0 and 6 do exist, so an empty table shows that the number was refused, not
    // that the file was missing.
    write("level1.json", levelFile({{1}}));
    write("level0.json", levelFile({{2}}));
    write("level6.json", levelFile({{3}}));
    LEVEL_PATTERN_TABLE table;
    for (unsigned level : {0u, 6u, 4294967295u}) LevelData(level, &table);
    EXPECT_TRUE(table.empty());
    LevelData(1, &table);
    EXPECT_EQ(table[1], (std::vector<LEVEL_PATTERN>{{1}}));
}

TEST_F(DataManagerTest, RandomIndexListIsAPermutationAppended)
{
    // The 99 already in the list must stay in front. Both bounds are included, so the range 0 to 0
    // adds one index.
    std::vector<unsigned> out = {99};
    AddRandomIndexList(0, 0, out);
    EXPECT_EQ(out, (std::vector<unsigned>{99, 0}));
    for (int run = 0; run < 20; ++run) {
        std::vector<unsigned> list;
        AddRandomIndexList(3, 5, list);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, (std::vector<unsigned>{3, 4, 5}));
    }
    std::vector<unsigned> empty;
    // A range whose start lies above its end adds nothing; with unsigned bounds, a length taken by
    // subtraction would wrap round here.
    AddRandomIndexList(5, 3, empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(DataManagerTest, ImageNamesAndTheColourShuffle)
{
    std::set<std::vector<std::string>> seen;
    // Init does the shuffle, so each seed is set just before it. Two pairs, each swapped or not,
    // give 2 x 2 = 4 arrangements, and 64 seeds are enough to meet them all.
    for (uint32_t seed = 0; seed < 64; ++seed) {
        engine::Random::seed(seed);
        m_data->Init();
        std::vector<std::string> kinds;
        for (unsigned k = 0; k < 4; ++k) kinds.push_back(m_data->GetPresentFileName(k));
        // Colours swap only in pairs: 0/2 share green and mint, 1/3 pink and red.
        EXPECT_EQ(std::set<std::string>({kinds[0], kinds[2]}),
                  std::set<std::string>({"present_box/green.png", "present_box/mint.png"}));
        EXPECT_EQ(std::set<std::string>({kinds[1], kinds[3]}),
                  std::set<std::string>({"present_box/pink_2.png", "present_box/red_2.png"}));
        seen.insert(kinds);
    }
    EXPECT_EQ(seen.size(), 4u) << "each of the four arrangements occurs";
    // Kinds 4 to 11 are valid but share one picture, which the shuffle leaves alone. From 12 on
    // the name is empty, as it is past the five houses and the three trees.
    for (unsigned k = 4; k < 12; ++k) EXPECT_EQ(m_data->GetPresentFileName(k), "present_box/green.png");
    EXPECT_EQ(m_data->GetPresentFileName(12), "");
    EXPECT_EQ(m_data->GetHouseFileName(0), "building/building_1.png");
    EXPECT_EQ(m_data->GetHouseFileName(4), "building/building_5.png");
    EXPECT_EQ(m_data->GetHouseFileName(5), "");
    EXPECT_EQ(m_data->GetTreeFileName(2), "tree/tree_3.png");
    EXPECT_EQ(m_data->GetTreeFileName(3), "");
}

// --- texts ------------------------------------------------------------------------------------

TEST_F(DataManagerTest, LanguageChoosesFilesAndFont)
{
    // The suffix itself is the content of each table, so a text read back names the file it came
    // from.
    for (const char* suffix : {"kr", "us", "jp"}) {
        write(std::string("texts_") + suffix + ".json", textsFile({{6, suffix}}));
        write(std::string("costume_name_") + suffix + ".json", textsFile({{101, suffix}}));
        write(std::string("item_info_") + suffix + ".json", itemsFile(0, suffix));
    }
    struct Case {
        int language;
        const char* suffix;
        const char* font;
        LANGUAGE_KIND recorded;
    };
    const Case cases[] = {
        {LANGUAGE_KIND_KR, "kr", "fonts/BMJUA_ttf.ttf", LANGUAGE_KIND_KR},
        {LANGUAGE_KIND_US, "us", "fonts/BMJUA_ttf.ttf", LANGUAGE_KIND_US},
        {LANGUAGE_KIND_JP, "jp", "fonts/GodoB.ttf", LANGUAGE_KIND_JP},
        {7, "kr", "fonts/BMJUA_ttf.ttf", LANGUAGE_KIND_KR},
    };
    // The value 7 is no known language: it loads the Korean files and is recorded as Korean, so
    // GetLanguage does not hand the odd value back.
    for (const Case& c : cases) {
        m_data->LoadTextData(static_cast<LANGUAGE_KIND>(c.language));
        EXPECT_EQ(m_data->GetText(6), c.suffix) << c.language;
        EXPECT_EQ(GetCostumeText(101), c.suffix) << c.language;
        ASSERT_NE(m_data->GetItemInfo(0), nullptr);
        EXPECT_EQ(m_data->GetItemInfo(0)->name, c.suffix);
        EXPECT_EQ(m_data->GetFontPath(), c.font);
        EXPECT_EQ(m_data->GetLanguage(), c.recorded);
    }
}

// Loading goes texts, costume names, items, and stops at the first file that fails. With the
// costume names broken, for instance, the texts are there but names and items are both empty,
// although the item file is good.
TEST_F(DataManagerTest, ABrokenFileLeavesItselfAndTheLaterTablesEmpty)
{
    struct Case {
        const char* brokenFile;
        bool texts, names, items;
    };
    const Case cases[] = {
        {nullptr, true, true, true},
        {"texts_us.json", false, false, false},
        {"costume_name_us.json", true, false, false},
        {"item_info_us.json", true, true, false},
    };
    for (const Case& c : cases) {
        write("texts_us.json", textsFile({{1, "Put on"}}));
        write("costume_name_us.json", textsFile({{101, "Red hat"}}));
        write("item_info_us.json", itemsFile(1, "Combo keep"));
        // Fill every table first, so that a stale entry would show.
        m_data->LoadTextData(LANGUAGE_KIND_US);
        // The JSON breaks off in the middle of an entry, so parsing fails whichever of the three
        // files it stands in for.
        if (c.brokenFile) write(c.brokenFile, "{\"texts\":[{\"textID\":1,");
        m_data->LoadTextData(LANGUAGE_KIND_US);
        std::string label = c.brokenFile ? c.brokenFile : "none broken";
        EXPECT_EQ(GetText(1) == "Put on", c.texts) << label;
        EXPECT_EQ(GetCostumeText(101) == "Red hat", c.names) << label;
        EXPECT_EQ(m_data->GetItemInfo(1) != nullptr, c.items) << label;
    }
}

// Unusable entries are skipped one by one, and those after them are still read: id 9 at the end
// arrives in spite of the bad ones before it. An id must be a whole number that fits 32 unsigned
// bits.
TEST_F(DataManagerTest, TextEntriesAreTypeCheckedAndTheFirstOfAnIdStays)
{
    std::map<uint32_t, std::string> table;
    ASSERT_TRUE(CDataManager::ParseTextTable(
        "{\"texts\":[{\"textID\":5,\"text\":\"first\"},{\"textID\":5,\"text\":\"second\"},"
        "{\"textID\":\"6\",\"text\":\"id as string\"},{\"textID\":-1,\"text\":\"negative\"},"
        "{\"textID\":4294967296,\"text\":\"too big\"},{\"textID\":7,\"text\":7},{\"textID\":8},"
        "\"loose\",{\"textID\":9,\"text\":\"ok\"}]}",
        table));
    EXPECT_EQ(table, (std::map<uint32_t, std::string>{{5, "first"}, {9, "ok"}}));
    EXPECT_TRUE(CDataManager::ParseTextTable("{\"texts\":{}}", table));
    EXPECT_FALSE(CDataManager::ParseTextTable("", table));
    EXPECT_EQ(GetText(12345), "");
}

// --- catalogues ---------------------------------------------------------------------------------

TEST_F(DataManagerTest, CostumeCatalogueIsReadAsTheFileSaysAndOddValuesAreSafe)
{
    // Of the five entries two survive: the second 101 is a repeat, id 0 is not a usable costume
    // id, and "103" is a string.
    write("costume.json", R"({"bodyPosX":1.5,"bodyPosY":-2,"headPosX":3,"headPosY":4,"bodyScale":0.5,
        "headScale":"big","equipTest":9,"data":[
        {"itemID":101,"cost":120,"posX":10,"posY":20,"scale":1.25,"animate":true,"hideEar":1,
         "part":"COSTUME_PART_NECK","images":[{"strFile":"a.png","zOrder":2,"colorR":300,"colorG":-1,"colorB":7},
                                               {"strFile":"b.png"}, 5]},
        {"itemID":101,"cost":1,"part":"COSTUME_PART_GLASSES"},
        {"itemID":102,"part":"COSTUME_PART_GLASES","animate":1,"cost":4294967296},
        {"itemID":0,"part":"COSTUME_PART_NOSE"},
        {"itemID":"103"}]})");
    m_data->Init();
    EXPECT_FLOAT_EQ(m_data->GetBodyPosX(), 1.5f);
    EXPECT_FLOAT_EQ(m_data->GetBodyPosY(), -2.0f);
    EXPECT_FLOAT_EQ(m_data->GetHeadScale(), 0.0f);
    // The value is passed on as the file has it, without being matched against the costumes in the
    // table.
    EXPECT_EQ(m_data->GetEquipTest(), 9);
    EXPECT_EQ(m_data->GetCostumeTable().size(), 2u);

    const COSTUME_DATA* neck = m_data->GetCostumeData(101);
    ASSERT_NE(neck, nullptr);
    EXPECT_EQ(neck->cost, 120) << "the first of a repeated id stays";
    EXPECT_EQ(neck->part, COSTUME_PART_NECK);
    EXPECT_TRUE(neck->animate);
    EXPECT_FALSE(neck->hideEar) << "only the literal true sets a flag";
    EXPECT_FLOAT_EQ(neck->scale, 1.25f);
    ASSERT_EQ(neck->images.size(), 2u);
    EXPECT_EQ(neck->images[0].strFile, "a.png");
    EXPECT_EQ(neck->images[0].zOrder, 2);
    // Colour parts keep their low eight bits rather than being clamped: 300 - 256 = 44, and -1
    // becomes 255. Parts that are missing read as 0, as the second image shows.
    EXPECT_EQ(neck->images[0].color, (COSTUME_COLOR{44, 255, 7}));
    EXPECT_EQ(neck->images[1].strFile, "b.png");
    EXPECT_EQ(neck->images[1].color, (COSTUME_COLOR{0, 0, 0}));

    const COSTUME_DATA* misspelled = m_data->GetCostumeData(102);
    ASSERT_NE(misspelled, nullptr);
    // A part name that is not recognised falls back to the hat, and the costume stays in the
    // catalogue.
    EXPECT_EQ(misspelled->part, COSTUME_PART_HAT);
    EXPECT_FALSE(misspelled->animate);
    EXPECT_EQ(misspelled->cost, 0) << "a price beyond 32 bits reads as missing";

    EXPECT_EQ(m_data->GetCostumeData(0), nullptr);
    EXPECT_EQ(m_data->GetCostumeData(999), nullptr) << "an id an old save may still hold";
}

TEST_F(DataManagerTest, CostumePartNamesMapBothWays)
{
    // The seven parts are numbered 0 to 6 without gaps. Names are matched with their case, so the
    // lower-case one below falls back to the hat.
    for (int part = 0; part < 7; ++part)
        EXPECT_EQ(GetEnum_COSTUME_PART(GetString_COSTUME_PART(part)), part);
    EXPECT_EQ(GetEnum_COSTUME_PART("costume_part_nose"), COSTUME_PART_HAT);
    EXPECT_EQ(GetString_COSTUME_PART(7), "");
    EXPECT_EQ(GetString_COSTUME_PART(-1), "");
}

// Unlike in the costume catalogue, id 0 is a real item here. A repeated id keeps its first entry,
// and a string id drops the entry, while a wrong type in another field just leaves that field
// empty. A negative price is kept as it stands.
TEST_F(DataManagerTest, ItemEntriesWithoutAUsableIdAreLeftOut)
{
    std::map<uint32_t, ITEM_INFO> table;
    ASSERT_TRUE(CDataManager::ParseItemTable(
        R"({"itemInfo":[{"itemID":0,"iconFilePath":"ui/item/item_icon_continue.png","name":"Continue","desc":"d","cost":50},
            {"itemID":0,"name":"again"},{"itemID":"1","name":"string id"},{"itemID":1,"cost":-3,"name":7}]})",
        table));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, "Continue");
    EXPECT_EQ(table[0].cost, 50);
    EXPECT_EQ(table[0].iconFilePath, "ui/item/item_icon_continue.png");
    EXPECT_EQ(table[1].itemID, 1u);
    EXPECT_EQ(table[1].name, "");
    EXPECT_EQ(table[1].cost, -3);
}

} // namespace
