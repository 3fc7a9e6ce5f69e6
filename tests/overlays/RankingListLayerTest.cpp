// The local top ten as a list, played through the real game: opened from the results and,
// on the desktop, by the leaderboard buttons of the results and the menu; ten rows in
// order with this game's entry marked, names in whatever script they were typed, every
// touch under it taken while it is open, and its close button.
#include "overlays/RankingListLayer.h"

#include "data/FormatWithCommas.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/TextField.h"
#include "engine/services/Log.h"
#include "engine/services/TextInput.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "bridge/PlatformBridge.h"
#include "player/PlayerManager.h"
#include "results/RankingLayer.h"

#include <string>
#include <utility>
#include <vector>

namespace {
using namespace engine;

using Entries = std::vector<std::pair<unsigned, std::string>>;

std::string RankFile(unsigned best, const Entries& entries)
{
    std::string json = "{\"BestScore\":" + std::to_string(best) + ",\"rankDatas\":[";
    for (size_t i = 0; i < entries.size(); ++i)
        json += (i ? "," : "") + std::string("{\"score\":") + std::to_string(entries[i].first) + ",\"name\":\"" +
                entries[i].second + "\"}";
    return json + "]}";
}

struct Row {
    std::string place, name, score;
    bool marked;
    std::string font = {}; // the font the name is drawn in (not compared)
    bool operator==(const Row& o) const
    {
        return place == o.place && name == o.name && score == o.score && marked == o.marked;
    }
};

void PrintTo(const Row& r, std::ostream* out)
{
    *out << r.place << " " << r.name << " " << r.score << (r.marked ? " (marked)" : "");
}

class RankingListTest : public harness::GameTest {
protected:
    // A game lost at once (score 0), up to the moment the results and the name field are in.
    void playToResults()
    {
        ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(answerWrong());
        stepSeconds(1.0f + CRankingLayer::NAME_FIELD_DELAY + 0.5f);
        ASSERT_NE(results(), nullptr);
    }
    CRankingLayer* results() const
    {
        return game() ? game()->getChildByName<CRankingLayer*>("CRankingLayer") : nullptr;
    }
    CRankingListLayer* list() const { return dynamic_cast<CRankingListLayer*>(findVisible("RankingList")); }
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        if (!list()) return out;
        for (Node* item : list()->GetListView()->getItems()) {
            auto label = [item](const char* name) { return dynamic_cast<Label*>(item->getChildByName(name)); };
            Row row{label("RankingPlace")->getString(), label("RankingName")->getString(),
                    label("RankingScore")->getString(), item->getChildByName("RankingNewMark") != nullptr,
                    label("RankingName")->getDrawnFontFile()};
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(RankingListTest, ShowsTheTopTenInOrderWithThisGamesEntryMarked)
{
    // Nine entries, three of them 0 like the game about to end: it goes behind those, tenth.
    tempDir().write("rankData_dev.json", RankFile(1234567, {{1234567, "Comet"},
                                                            {98765, "눈사람"},
                                                            {5000, "トナカイ"},
                                                            {4000, "ラーメン好き"},
                                                            {3000, "Dancer"},
                                                            {2000, "雪だるま"},
                                                            {0, "Vixen"},
                                                            {0, "Donner"},
                                                            {0, ""}}));
    ASSERT_NO_FATAL_FAILURE(playToResults());
    ASSERT_EQ(results()->GetRankIndex(), 9);
    ASSERT_TRUE(results()->IsNameFieldOpen());
    ASSERT_TRUE(press("RankingListButton"));
    step(10);
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(TextInput::isActive()) << "typing does not go to the covered field";
    const std::vector<Row> expected = {
        {"1", "Comet", "1,234,567", false},    {"2", "눈사람", "98,765", false}, {"3", "トナカイ", "5,000", false},
        {"4", "ラーメン好き", "4,000", false}, {"5", "Dancer", "3,000", false}, {"6", "雪だるま", "2,000", false},
        {"7", "Vixen", "0", false},            {"8", "Donner", "0", false},     {"9", "No Name", "0", false},
        {"10", "No Name", "0", true},
    };
    std::vector<Row> shown = rows();
    EXPECT_EQ(shown, expected);
    // The English game's font has Hangul and kana but no kanji.
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[1].font, "fonts/BMJUA_ttf.ttf");
    EXPECT_EQ(shown[2].font, "fonts/BMJUA_ttf.ttf");
    EXPECT_EQ(shown[3].font, "fonts/GodoB.ttf");
    EXPECT_EQ(shown[5].font, "fonts/GodoB.ttf");

    // While it is open, nothing under it takes a touch, even beside its panel.
    tapNode(find("HomeButton"));
    step();
    ASSERT_NE(results(), nullptr);
    EXPECT_NE(list(), nullptr);

    ASSERT_TRUE(press("RankingListCloseButton"));
    step();
    EXPECT_EQ(find("RankingList"), nullptr);
    ASSERT_TRUE(results()->IsNameFieldOpen());
    EXPECT_TRUE(results()->GetNameField()->isFocused()) << "the field has the keyboard again";

    // Named now: the marked row says so.
    ASSERT_TRUE(runScriptLine("type Blitzen"));
    ASSERT_TRUE(runScriptLine("key return"));
    ASSERT_TRUE(press("RankingListButton"));
    step(10);
    shown = rows();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[9], (Row{"10", "Blitzen", "0", true}));
    EXPECT_EQ(shown[8], (Row{"9", "No Name", "0", false}));
}

// Names from a hand-edited or older file are kept whole; a row shows their first twelve
// characters as a reader counts them, never half of one.
TEST_F(RankingListTest, LongNamesFromTheFileShowTwelveWholeCharactersAndAreSavedWhole)
{
    const std::string accent = "Ame\u0301lie Poulain-Dupont";  // the é is e and a combining accent
    const std::string family = std::string(11, 'F') + "\U0001F468\u200D\U0001F469\u200D\U0001F467 and more";
    const std::string turned = "\u202Ehplodur the red-nosed reindeer";
    tempDir().write("rankData_dev.json",
                    RankFile(900, {{900, accent}, {800, family}, {700, turned}, {600, std::string(12, ' ') + "x"}}));
    ASSERT_NO_FATAL_FAILURE(playToResults());
    ASSERT_TRUE(press("RankingListButton"));
    step(10);
    const std::vector<Row> shown = rows();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].name, "Ame\u0301lie Poula");
    EXPECT_EQ(shown[1].name, std::string(11, 'F') + "\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(shown[2].name, "hplodur the");
    EXPECT_EQ(shown[3].name, "No Name") << "nothing to show but spaces";
    ASSERT_TRUE(press("RankingListCloseButton"));
    step();
    shutDown();
    const std::string saved = tempDir().read("rankData_dev.json");
    for (const std::string& whole : {accent, family, std::string("hplodur the red-nosed reindeer")})
        EXPECT_NE(saved.find("\"name\":\"" + whole + "\""), std::string::npos) << whole << "\n" << saved;
    EXPECT_EQ(saved.find("\u202E"), std::string::npos);
}

// The desktop has no game service: the leaderboard buttons' sign-in request opens the local
// list on whichever screen asked.
TEST_F(RankingListTest, OnTheDesktopTheResultsLeaderboardButtonOpensIt)
{
    tempDir().write("rankData_dev.json", RankFile(700, {{700, "Comet"}, {300, "Cupid"}}));
    ASSERT_NO_FATAL_FAILURE(playToResults());
    LogCapture log;
    ASSERT_TRUE(press("RankButton"));
    step(10);
    EXPECT_TRUE(log.contains("shows the local top ten"));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->getParent(), results());
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "Comet", "700", false}, {"2", "Cupid", "300", false},
                                        {"3", "No Name", "0", true}}));
    ASSERT_TRUE(press("RankingListCloseButton"));
    step();
    EXPECT_EQ(find("RankingList"), nullptr);
}

TEST_F(RankingListTest, OnTheDesktopTheMenusLeaderboardButtonOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step();
    ASSERT_TRUE(press("RankButton"));
    step(10);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->getParent(), GetMenuScene());
    EXPECT_TRUE(rows().empty());
    EXPECT_NE(findVisible("RankingListEmpty"), nullptr) << "an empty top ten says so";
    // A second request while it is open opens no second list.
    ShowGooglePlayServiceSignIn();
    step();
    int lists = 0;
    for (Node* child : GetMenuScene()->getChildren()) lists += child->getName() == "RankingList";
    EXPECT_EQ(lists, 1);
    ASSERT_TRUE(press("RankingListCloseButton"));
    step();
    EXPECT_EQ(find("RankingList"), nullptr);

    shutDown();
    SetUp();
    tempDir().write("rankData_dev.json", RankFile(500, {{500, "Prancer"}}));
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step();
    ASSERT_TRUE(press("RankButton"));
    step(10);
    EXPECT_EQ(rows(), (std::vector<Row>{{"1", "Prancer", "500", false}})) << "nothing is marked on the menu";
    EXPECT_EQ(find("RankingListEmpty"), nullptr);
}

} // namespace
