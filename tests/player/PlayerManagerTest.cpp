// The player's state and economy, and its two save files, on a temporary writable directory.
#include "player/PlayerManager.h"

#include "data/DataManager.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "harness/EngineTest.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Checks how CPlayerManager keeps the score, ranking, coins, items, costumes, gifts and screen
// hooks, by driving the real singleton and reading back both its members and the files it writes.
// The first fixture sends asset reads and saves to two temporary directories and creates the
// manager without Init, so a test starts from defaults; relaunch() then swaps in a new manager
// that loads from disk, which separates what was saved from what was merely in memory. Tests about
// dates freeze the engine clock first. The second fixture runs inside a live scene, since it
// checks that a hook is dropped along with the node that owns it.
const char* const kNewPlayerFile =
    "{\"santa_coin\":0,\"equip_cos_hat\":0,\"equip_cos_glasses\":0,\"equip_cos_mustache\":0,"
    "\"equip_cos_eyebrow\":0,\"equip_cos_nose\":0,\"equip_cos_neck\":0,\"equip_cos_cloth_one\":0,"
    "\"hasCostumes\":[],\"hasItems\":[{\"itemID\":0,\"count\":0},{\"itemID\":1,\"count\":0}],"
    "\"evaluated\":false,\"getFreeGiftTime\":0,\"tutorial\":false,\"xmasPresentGetYear\":0}";

class PlayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FileUtils is one shared object, so its paths are kept here and put back in TearDown;
        // otherwise later tests would look in directories that belong to this one.
        auto& fu = engine::FileUtils::getInstance();
        m_savedPaths = fu.getSearchPaths();
        m_savedWritable = fu.getWritablePath();
        fu.setSearchPaths({m_assets.path()});
        fu.setWritablePath(m_saves.path());
        std::filesystem::create_directories(m_assets.file("data"));
        // Costume 101 is the one that can be bought, at 50 coins. Costume 102 has a negative cost
        // so that the purchase test can see it refused.
        m_assets.write("data/costume.json",
                       R"({"data":[{"itemID":101,"cost":50,"part":"COSTUME_PART_HAT"},
                                   {"itemID":102,"cost":-20,"part":"COSTUME_PART_NOSE"}]})");
        m_assets.write("data/texts_us.json", R"({"texts":[]})");
        m_assets.write("data/costume_name_us.json", R"({"texts":[]})");
        m_assets.write("data/item_info_us.json",
                       R"({"itemInfo":[{"itemID":0,"cost":30,"name":"Continue"},{"itemID":1,"cost":20,"name":"Keep"}]})");
        // The data manager is created and filled before the player, because purchases look up
        // costume and item prices in it.
        CDataManager::Create();
        CDataManager::GetInstance().LoadCostumeData();
        CDataManager::GetInstance().LoadTextData(LANGUAGE_KIND_US);
        // Init is not called here, so no save file has been read yet. A test that needs loaded
        // state writes its files and then calls relaunch().
        m_player = CPlayerManager::Create();
    }
    void TearDown() override
    {
        // Released in the reverse of the order of creation, so the player never outlives the data
        // manager it takes prices from.
        CPlayerManager::Release();
        CDataManager::Release();
        engine::Clock::setStepped(false);
        engine::Clock::reset();
        auto& fu = engine::FileUtils::getInstance();
        fu.setSearchPaths(m_savedPaths);
        fu.setWritablePath(m_savedWritable);
    }

    // A manager as the game has it after launch, read from what is on disk now.
    CPlayerManager* relaunch()
    {
        // The old manager is destroyed, so a pointer kept from before the call is dead, and
        // handlers set on it are not carried over. Init reads the save files, as Create alone does
        // not.
        CPlayerManager::Release();
        m_player = CPlayerManager::Create();
        m_player->Init();
        return m_player;
    }

    static void setDate(const char* local)
    {
        // Stepped mode has to be on before the time is set, so the tests can compare exact
        // seconds. The result of parseLocal is dereferenced directly, so the text must be a valid
        // local time such as 2026-03-01T12:00:00.
        engine::Clock::setStepped(true);
        engine::Clock::setNow(*engine::Clock::parseLocal(local));
    }

    // Assets and saves are kept apart, so a test that damages or lists save files cannot disturb
    // the catalogue.
    harness::TempDir m_assets, m_saves;
    CPlayerManager* m_player = nullptr;
    std::vector<std::string> m_savedPaths;
    std::string m_savedWritable;
};

// --- the game in progress --------------------------------------------------------------------

TEST_F(PlayerManagerTest, ComboBonusIsComputedInSinglePrecision)
{
    struct Case {
        unsigned points, combo, bonus;
    };
    // The bonus is points * combo * 0.1, cut to a whole number: 150 * 7 = 1050 gives 105. In the
    // last case the product is 16780179, which is above 2^24, where a float holds just the even
    // whole numbers. It becomes 16780180, and a tenth of that is 1678018, while a double keeps
    // 16780179 and is cut from 1678017.9 to 1678017.
    const Case cases[] = {
        {100, 0, 0}, {100, 1, 10}, {100, 3, 30}, {100, 10, 100}, {150, 7, 105},
        // float(56121 * 299) * 0.1f rounds up to 1678018; double arithmetic would give 1678017.
        {56121, 299, 1678018},
    };
    for (const Case& c : cases) {
        // Puts the score back to 0, so that the total after one AddScore is exactly the points
        // plus the bonus. The combo is set after it, or the reset would wipe it out.
        m_player->InitGameData();
        m_player->m_nComboCount = c.combo;
        unsigned shown = 0;
        int hits = 0;
        // Both handlers refer to locals of this loop body, so each pass has to install new ones
        // before it calls AddScore.
        m_player->SetScoreChangedHandler(engine::withoutOwner([&](unsigned score) { shown = score; }));
        m_player->SetHitEffectHandler(engine::withoutOwner([&] { ++hits; }));
        m_player->AddScore(c.points);
        EXPECT_EQ(m_player->m_nComboBonus, c.bonus) << c.points << " at combo " << c.combo;
        EXPECT_EQ(m_player->m_nScore, c.points + c.bonus);
        EXPECT_EQ(shown, c.points + c.bonus) << "the HUD shows the new score";
        EXPECT_EQ(hits, 1);
    }
}

// A game over, a continue, the final game over: one game, one entry, and a new best when
// the game beat the best it began with.
TEST_F(PlayerManagerTest, AContinuedGameReplacesItsEntryWithTheFinalOne)
{
    struct Case {
        const char* what;
        unsigned first, final;
        bool best;
    };
    // The best to beat is 500, the one the game began with. In the second case the first ending
    // already raises the best to 600, and the final 600 must still count as a new best, so the
    // comparison cannot be against the value the same game left behind. In the last case 5 falls
    // off the full list at once, so there is no entry to take back on the continue.
    for (const Case& c : {Case{"below the best, then above", 300, 800, true}, Case{"a best at once, nothing more", 600, 600, true},
                          Case{"below the best throughout", 100, 400, false}, Case{"out of the top ten, then in", 5, 450, false}}) {
        SCOPED_TRACE(c.what);
        // Clears both the entries and the best score; the 800 left by the first case would
        // otherwise be the best to beat in the second.
        m_player->ClearPlayerData();
        for (unsigned s : {500u, 450u, 400u, 350u, 300u, 250u, 200u, 150u, 100u, 50u}) m_player->AddRankData(s);
        // Saving settles the seeded entries, so none of them is still waiting for a name when the
        // game under test starts.
        m_player->SaveRankData();
        // Starts the game whose best to beat is 500. It has to come after the seeding, which
        // raises the best.
        m_player->InitGameData();
        m_player->AddRankData(c.first);
        // Marks the entry just added as provisional, so the next AddRankData replaces it. Without
        // this call both scores would stay, as the two games of 1000 below do.
        m_player->GameContinued();
        m_player->SaveRankData();  // the results leave for the continue
        EXPECT_EQ(m_player->AddRankData(c.final), c.best);
        // As if the game had ended once, with its final score.
        std::vector<unsigned> expected = {500u, 450u, 400u, 350u, 300u, 250u, 200u, 150u, 100u, 50u, c.final};
        // There are eleven scores here, so the resize drops the lowest. The first score of the
        // game must not appear: for 300 then 800 the list is 800, 500, 450 and so on down to 100,
        // with a single 300.
        std::stable_sort(expected.begin(), expected.end(), std::greater<unsigned>());
        expected.resize(10);
        std::vector<unsigned> scores;
        for (const auto& r : m_player->m_vecRankData) scores.push_back(r.score);
        EXPECT_EQ(scores, expected);
        EXPECT_EQ(m_player->m_nBestScore, std::max(500u, c.final));
    }
    // The next game is a game of its own.
    m_player->InitGameData();
    const size_t before = m_player->m_vecRankData.size();
    m_player->AddRankData(1000);
    // No GameContinued comes between the two scores, so the second 1000 is a new entry and not a
    // replacement for the first.
    m_player->InitGameData();
    m_player->AddRankData(1000);
    EXPECT_EQ(std::count_if(m_player->m_vecRankData.begin(), m_player->m_vecRankData.end(),
                            [](const RANK_DATA& r) { return r.score == 1000; }),
              2);
    // The list is already full, so the two new entries push out the two lowest and the size stays
    // at 10.
    EXPECT_EQ(m_player->m_vecRankData.size(), std::min<size_t>(before + 2, 10));
}

TEST_F(PlayerManagerTest, RankingKeepsTiesInArrivalOrderAndTheBestTen)
{
    // The return value tells whether the best was beaten, not whether the score was listed: 0
    // gives false and still makes an entry.
    EXPECT_FALSE(m_player->AddRankData(0)) << "0 is not above the initial best of 0";
    ASSERT_EQ(m_player->m_vecRankData.size(), 1u);

    m_player->ClearPlayerData();
    const unsigned scores[] = {500, 300, 500, 900, 300, 100, 700, 200, 800, 600};
    for (unsigned s : scores) m_player->AddRankData(s);
    ASSERT_EQ(m_player->m_vecRankData.size(), 10u);
    // Name the two entries of 500 so their order shows.
    m_player->m_vecRankData[4].name = "first 500";
    m_player->m_vecRankData[5].name = "second 500";

    EXPECT_FALSE(m_player->AddRankData(500)) << "equal to an entry, not above the best";
    std::vector<unsigned> order;
    for (const auto& r : m_player->m_vecRankData) order.push_back(r.score);
    // The third 500 goes in at index 6, and the 100 at the end is pushed out to keep ten.
    EXPECT_EQ(order, (std::vector<unsigned>{900, 800, 700, 600, 500, 500, 500, 300, 300, 200}));
    EXPECT_EQ(m_player->m_vecRankData[4].name, "first 500");
    EXPECT_EQ(m_player->m_vecRankData[5].name, "second 500");
    EXPECT_TRUE(m_player->m_vecRankData[6].needName) << "the new tie goes behind the old ones";

    auto before = order;
    EXPECT_FALSE(m_player->AddRankData(50));
    order.clear();
    for (const auto& r : m_player->m_vecRankData) order.push_back(r.score);
    EXPECT_EQ(order, before) << "a score below the top ten disappears at once";

    // 901 beats 900 by one, so it is a new best. It takes the front and pushes out the 200, which
    // leaves 300 at the back.
    EXPECT_TRUE(m_player->AddRankData(901));
    EXPECT_EQ(m_player->m_nBestScore, 901u);
    EXPECT_EQ(m_player->m_vecRankData.front().score, 901u);
    EXPECT_EQ(m_player->m_vecRankData.back().score, 300u);
}

// The entry a finished game made is the one that gets the name, also behind equal scores,
// and only while it waits for it.
TEST_F(PlayerManagerTest, TheNameGoesToTheEntryTheGameMadeEvenBehindEqualScores)
{
    m_saves.write(CPlayerManager::RANK_FILE,
                  R"({"BestScore":900,"rankDatas":[{"score":900,"name":"Comet"},{"score":500,"name":"Cupid"},)"
                  R"({"score":500,"name":"Vixen"},{"score":100,"name":"Blitzen"}]})");
    relaunch();
    // -1 means that no entry is waiting for a name. Entries read from a file are never waiting,
    // even right after a load.
    EXPECT_EQ(m_player->GetNewRankIndex(), -1);
    EXPECT_FALSE(m_player->NameNewRankEntry("Nobody")) << "no game has finished";

    EXPECT_FALSE(m_player->AddRankData(500));
    // The new 500 goes behind Cupid and Vixen and ahead of the 100, at index 3. Looking for the
    // score alone would find Cupid at index 1 and overwrite that name.
    ASSERT_EQ(m_player->GetNewRankIndex(), 3);
    // The name is trimmed before it is stored, and the call writes both the ranking file and the
    // last-name file.
    EXPECT_TRUE(m_player->NameNewRankEntry("  Dasher "));
    EXPECT_EQ(m_saves.read(CPlayerManager::RANK_FILE),
              R"({"BestScore":900,"rankDatas":[{"score":900,"name":"Comet"},{"score":500,"name":"Cupid"},)"
              R"({"score":500,"name":"Vixen"},{"score":500,"name":"Dasher"},{"score":100,"name":"Blitzen"}]})")
        << "saved at once";
    EXPECT_EQ(m_saves.read(CPlayerManager::LAST_NAME_FILE), "Dasher");
    EXPECT_FALSE(m_player->NameNewRankEntry("Again")) << "named once";
    EXPECT_EQ(m_player->m_vecRankData[3].name, "Dasher");

    // Saved before it was named: it is "No Name" for good.
    m_player->AddRankData(200);
    // The list is now 900, three of 500, 200 and 100, which puts the new entry at index 4.
    ASSERT_EQ(m_player->GetNewRankIndex(), 4);
    m_player->SaveRankData();
    EXPECT_EQ(m_player->GetNewRankIndex(), -1);
    EXPECT_FALSE(m_player->NameNewRankEntry("Late"));
    EXPECT_EQ(m_player->m_vecRankData[4].name, "No Name");

    // Below a full top ten there is nothing to name.
    for (int i = 0; i < 6; ++i) m_player->AddRankData(1000);
    // Settles the last 1000 first. The -1 below then comes from the 50 having no entry and not
    // from a mix-up with an older one still waiting.
    m_player->SaveRankData();
    m_player->AddRankData(50);
    EXPECT_EQ(m_player->GetNewRankIndex(), -1);
    EXPECT_FALSE(m_player->NameNewRankEntry("Prancer"));
    for (const RANK_DATA& entry : m_player->m_vecRankData) EXPECT_NE(entry.name, "Prancer");
}

// One typed name and what must remain of it. The text in "what" becomes part of the test name, so
// it may hold letters, digits and underscores but no spaces.
struct NameCase {
    const char* what;
    std::string typed;
    std::string kept; // "" : refused, the entry stays unnamed
};

// Adds the name parameter to the ordinary fixture, so each case gets fresh directories and a new
// manager.
class RankNames : public PlayerManagerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RankNames, AreCleanedTrimmedAndCutAtWholeCharacters)
{
    const NameCase& c = GetParam();
    // The rule is checked twice, on the cleaning function by itself and then through
    // NameNewRankEntry, so that the two cannot drift apart.
    EXPECT_EQ(CPlayerManager::CleanRankName(c.typed), c.kept);
    m_player->AddRankData(300);
    EXPECT_EQ(m_player->NameNewRankEntry(c.typed), !c.kept.empty());
    // A refused name leaves the entry waiting, and this save turns it into "No Name". For an
    // accepted name it writes the same content again.
    m_player->SaveRankData();
    const std::string saved = c.kept.empty() ? "No Name" : c.kept;
    EXPECT_EQ(m_saves.read(CPlayerManager::RANK_FILE),
              "{\"BestScore\":300,\"rankDatas\":[{\"score\":300,\"name\":\"" + saved + "\"}]}");
    // Whatever was kept reads back as it was saved, not as "No Name".
    EXPECT_EQ(relaunch()->m_vecRankData.at(0).name, saved);
}

// Names are cleaned, trimmed at the front, cut to 12 characters and trimmed again at the end.
// "Santa Claus Junior" is cut to "Santa Claus " and loses its last space, and 12 leading spaces
// use up none of the 12. Characters are counted as a reader sees them, not in bytes or code
// points: eleven letters plus an e with a combining accent make 12, so just the x goes. The joiner
// inside an emoji stays, while a zero-width space is dropped. The ideographic space counts as a
// space.
INSTANTIATE_TEST_SUITE_P(
    Typed, RankNames,
    ::testing::Values(NameCase{"plain", "Rudolph", "Rudolph"},
                      NameCase{"forty_characters", std::string(40, 'R'), std::string(12, 'R')},
                      NameCase{"spaces_at_the_ends", "   Rudolph   ", "Rudolph"},
                      NameCase{"leading_spaces_use_nothing_up", std::string(12, ' ') + "Rudolph", "Rudolph"},
                      NameCase{"a_cut_on_a_space", "Santa Claus Junior", "Santa Claus"},
                      NameCase{"korean_cut_at_a_syllable", "가나다라마바사아자차카타파하", "가나다라마바사아자차카타"},
                      NameCase{"controls_dropped", "Da\tsh\ner\x7f", "Dasher"},
                      NameCase{"invalid_bytes_dropped", "Vi\xffxen\xc3", "Vixen"},
                      NameCase{"only_invalid_bytes", "\xff\xfe\xc0\xaf", ""},
                      NameCase{"only_spaces", " \xe3\x80\x80 ", ""},
                      NameCase{"empty", "", ""},
                      NameCase{"reordering_and_hiding_characters_dropped",
                               "\u202E\u2066Pr\u200Bancer\u2069\ufeff\U000E0041", "Prancer"},
                      NameCase{"an_accent_stays_with_its_letter", std::string(11, 'a') + "e\u0301x",
                               std::string(11, 'a') + "e\u0301"},
                      NameCase{"a_joined_emoji_is_one_character", std::string(11, 'a') + "\U0001F469\u200D\U0001F467x",
                               std::string(11, 'a') + "\U0001F469\u200D\U0001F467"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlayerManagerTest, TheLastNameGivenIsOfferedAfterARelaunch)
{
    relaunch();
    // With no last-name file on disk the offered name is empty.
    EXPECT_EQ(m_player->GetLastRankName(), "");
    m_player->AddRankData(10);
    ASSERT_TRUE(m_player->NameNewRankEntry("눈사람"));
    EXPECT_EQ(relaunch()->GetLastRankName(), "눈사람");
    // The last name lives in a file of its own; the player file must keep its fixed set of keys.
    EXPECT_FALSE(m_saves.read(CPlayerManager::PLAYER_FILE).find("눈사람") != std::string::npos);

    // A hand-edited file: a line break at the end is forgiven, the rest is not offered.
    struct Case {
        std::string file;
        // Thirteen letters are one over the limit. A name read from this file is refused whole in
        // that case and not cut to 12 as a typed one is.
        std::string offered;
    } cases[] = {{"Comet\n", "Comet"}, {"bad\xff", ""}, {std::string(13, 'x'), ""}, {"\n\n", ""}};
    for (const Case& c : cases) {
        m_saves.write(CPlayerManager::LAST_NAME_FILE, c.file);
        // The capture has to exist before relaunch(), because the message is logged while Init
        // reads the file.
        engine::LogCapture log;
        relaunch();
        EXPECT_EQ(m_player->GetLastRankName(), c.offered) << c.file;
        // The message must appear exactly when the file is rejected, so "Comet" with its line
        // break has to load without it.
        EXPECT_EQ(log.contains("last_name.txt: not a name"), c.offered.empty()) << c.file;
    }
}

// --- economy ---------------------------------------------------------------------------------

TEST_F(PlayerManagerTest, PurchasesCheckTheBalanceAndChangeNothingWhenRefused)
{
    // The item file prices the continue at 30 and the combo keep at 20. Buying the first leaves 0,
    // so the second is refused.
    m_player->AddSantaCoin(30);
    EXPECT_TRUE(m_player->BuyItem(ITEM_KIND_CONTINUE)) << "a balance equal to the price is enough";
    EXPECT_EQ(m_player->GetSantaCoin(), 0u);
    EXPECT_EQ(m_player->GetItemCount(ITEM_KIND_CONTINUE), 1u);
    EXPECT_NE(m_saves.read(CPlayerManager::PLAYER_FILE).find("{\"itemID\":0,\"count\":1}"), std::string::npos)
        << "a bought item is saved at once";

    EXPECT_FALSE(m_player->BuyItem(ITEM_KIND_COMBO_KEEP));
    EXPECT_EQ(m_player->GetItemCount(ITEM_KIND_COMBO_KEEP), 0u);

    EXPECT_TRUE(m_player->ConsumeItem(ITEM_KIND_CONTINUE));
    EXPECT_FALSE(m_player->ConsumeItem(ITEM_KIND_CONTINUE));
    EXPECT_EQ(m_player->GetItemCount(ITEM_KIND_CONTINUE), 0u);

    // 60 less the 50 for costume 101 leaves 10. The three refused purchases that follow must each
    // leave that 10 alone.
    m_player->AddSantaCoin(60);
    EXPECT_TRUE(m_player->BuyCostume(101));
    EXPECT_EQ(m_player->GetSantaCoin(), 10u);
    EXPECT_FALSE(m_player->BuyCostume(101)) << "already owned";
    EXPECT_EQ(m_player->GetSantaCoin(), 10u);
    EXPECT_FALSE(m_player->BuyCostume(555)) << "not in the catalogue";
    EXPECT_FALSE(m_player->BuyCostume(102)) << "a negative price would hand out coins";
    EXPECT_EQ(m_player->GetSantaCoin(), 10u);
    EXPECT_EQ(m_player->m_vecHasCostumes, (std::vector<unsigned>{101}));
    EXPECT_EQ(m_player->GetEquiped(COSTUME_PART_HAT), 0u) << "buying does not equip";

    EXPECT_FALSE(m_player->ConsumeSantaCoin(11));
    EXPECT_TRUE(m_player->ConsumeSantaCoin(10));
    // The purse is filled to the largest 32-bit value. A plain addition of 10 more would wrap to
    // 9, so AddSantaCoin has to stop at the maximum.
    m_player->AddSantaCoin(4294967295u);
    m_player->AddSantaCoin(10);
    EXPECT_EQ(m_player->GetSantaCoin(), 4294967295u) << "a full purse does not wrap round to nothing";
}

TEST_F(PlayerManagerTest, FreeGiftWaitsFiveMinutes)
{
    setDate("2026-03-01T12:00:00");
    m_player->SetFreeGiftTimeData();
    EXPECT_EQ(m_player->GetFreeGiftRemainTime(), 300);
    // The due time is stored as an absolute time, 300 seconds after noon, and it comes back from
    // disk, so SetFreeGiftTimeData must save by itself.
    EXPECT_EQ(relaunch()->m_nFreeGiftTime, *engine::Clock::parseLocal("2026-03-01T12:05:00"));
}

TEST_F(PlayerManagerTest, FreeGiftWaitIsNeverLongerThanFiveMinutesWhenTheClockWasSetBack)
{
    setDate("2026-03-01T12:00:00");
    m_player->SetFreeGiftTimeData();
    // Each moment is the clock set back (or on) from the last: a gift due more than one
    // wait ahead is due one wait after the moment that is seen, and counts down from there.
    struct Case {
        const char* now;
        int64_t remain;
    };
    // The cases run in order, each on the due time the last one left. The gift is due at 12:05:00.
    // At 11:59:59 that is 301 seconds away, so it moves to 12:04:59 and 300 remain; at 12:00:00
    // that leaves 299. At 09:00:00 it moves to 09:05:00, which leaves 60 at 09:04:00. Once the
    // gift is due, the count goes on below zero and is not held at 0.
    for (Case c : {Case{"2026-03-01T11:59:59", 300}, Case{"2026-03-01T12:00:00", 299}, Case{"2026-03-01T09:00:00", 300},
                   Case{"2026-03-01T09:04:00", 60}, Case{"2025-03-01T12:00:00", 300}, Case{"2025-03-01T12:05:00", 0},
                   Case{"2025-03-01T12:05:01", -1}}) {
        setDate(c.now);
        EXPECT_EQ(m_player->GetFreeGiftRemainTime(), c.remain) << c.now;
    }
    // Kept so: a new start does not make the player wait again.
    EXPECT_EQ(relaunch()->m_nFreeGiftTime, *engine::Clock::parseLocal("2025-03-01T12:05:00"));
}

TEST_F(PlayerManagerTest, ChristmasPresentComesOncePerYearFromThe25th)
{
    int opened = 0;
    m_player->SetXMasPresentHandler(engine::withoutOwner([&] { ++opened; }));
    struct Case {
        const char* date;
        bool due;
    };
    // CheckGetXMasPresent just looks and does not take the present, which is why it is still due
    // on the 31st after being due on the 25th.
    for (Case c : {Case{"2026-12-24T23:59:59", false}, Case{"2026-12-25T00:00:00", true},
                   Case{"2026-12-31T23:59:00", true}, Case{"2027-01-01T00:00:00", false},
                   Case{"2026-11-30T12:00:00", false}}) {
        setDate(c.date);
        EXPECT_EQ(m_player->CheckGetXMasPresent(), c.due) << c.date;
    }

    // Outside the season the call must neither open the gift nor mark the year as used, or the
    // call on the 26th would find nothing.
    setDate("2026-12-24T10:00:00");
    m_player->GetXMasPresent();
    EXPECT_EQ(opened, 0);

    setDate("2026-12-26T10:00:00");
    m_player->GetXMasPresent();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m_player->m_nXmasPresentGetYear, 2026u);
    EXPECT_NE(m_saves.read(CPlayerManager::PLAYER_FILE).find("\"xmasPresentGetYear\":2026"), std::string::npos);
    m_player->GetXMasPresent();
    EXPECT_EQ(opened, 1) << "taken once a year";

    // The year of the last present is 2026 and comes from the save file each time. It blocks the
    // rest of that December, and on 25 December 2027 the years differ, so a present is due again.
    for (Case c : {Case{"2026-12-31T10:00:00", false}, Case{"2027-01-01T10:00:00", false},
                   Case{"2027-12-24T10:00:00", false}, Case{"2027-12-25T10:00:00", true}}) {
        setDate(c.date);
        EXPECT_EQ(relaunch()->CheckGetXMasPresent(), c.due) << c.date;
    }
}

TEST_F(PlayerManagerTest, ChristmasPresentWithoutAGiftScreenStaysDue)
{
    setDate("2026-12-25T10:00:00");
    engine::LogCapture log;
    // No handler is set, so nobody can show the gift. The year must stay unmarked, or the player
    // would lose the present without seeing it.
    m_player->GetXMasPresent();
    EXPECT_TRUE(m_player->CheckGetXMasPresent());
    EXPECT_TRUE(log.contains("Christmas present"));
}

TEST_F(PlayerManagerTest, VideoAdsReturnClosesTheWaitOverlayEitherWay)
{
    std::vector<bool> shown;
    m_player->SetWaitLayerHandler(engine::withoutOwner([&](bool show) { shown.push_back(show); }));
    m_player->SetWaitForVideoAdsReturn(true);
    EXPECT_TRUE(m_player->m_bWaitForVideoAdsReturn);
    m_player->SetWaitForVideoAdsReturn(false);
    EXPECT_FALSE(m_player->m_bWaitForVideoAdsReturn);
    // The setter's argument goes into the flag, but the overlay handler receives false both times:
    // the call closes the overlay whether the wait is being set or cleared.
    EXPECT_EQ(shown, (std::vector<bool>{false, false}));
}

// --- save files ------------------------------------------------------------------------------

TEST_F(PlayerManagerTest, NewPlayerFileHasTheExactBytes)
{
    m_player->SaveData();
    // Compared as text, so the order of the keys, the spacing and both zero-count items are part
    // of the format. A new saved field changes this string too.
    EXPECT_EQ(m_saves.read(CPlayerManager::PLAYER_FILE), kNewPlayerFile);
    // A save must not leave a .tmp file beside the real one.
    EXPECT_FALSE(m_saves.exists(std::string(CPlayerManager::PLAYER_FILE) + ".tmp"));
}

TEST_F(PlayerManagerTest, EverythingSavedComesBackAfterARelaunch)
{
    setDate("2026-06-01T08:00:00");
    m_player->AddSantaCoin(500);
    m_player->BuyCostume(101);
    m_player->Equip(COSTUME_PART_HAT, 101);
    m_player->Equip(COSTUME_PART_CLOTH_ONE, 777);
    m_player->AddItem(ITEM_KIND_COMBO_KEEP, 3);
    m_player->SetTutorial(true);
    m_player->SetEvaluated(true);
    m_player->SetFreeGiftTimeData();
    m_player->AddRankData(1200);
    m_player->AddRankData(800);
    m_player->m_vecRankData[1].name = "Rudolph";
    // Clearing the flag by hand is needed because SaveRankData overwrites the name of an entry
    // that still needs one.
    m_player->m_vecRankData[1].needName = false;
    m_player->SaveRankData();
    const std::string player = m_saves.read(CPlayerManager::PLAYER_FILE);

    CPlayerManager* again = relaunch();
    // Comparing the whole text covers every saved field at once, including the costume ids and the
    // gift time that have no check of their own here.
    EXPECT_EQ(again->MakePlayerJson(), player);
    EXPECT_EQ(again->GetSantaCoin(), 450u);
    EXPECT_EQ(again->GetEquiped(COSTUME_PART_HAT), 101u);
    EXPECT_EQ(again->m_nBestScore, 1200u);
    ASSERT_EQ(again->m_vecRankData.size(), 2u);
    // The 1200 was never named, so the save wrote "No Name" and it loads as an ordinary, settled
    // name.
    EXPECT_EQ(again->m_vecRankData[0].name, "No Name");
    EXPECT_EQ(again->m_vecRankData[1].name, "Rudolph");
    EXPECT_FALSE(again->m_vecRankData[0].needName);
    EXPECT_EQ(m_saves.read(CPlayerManager::RANK_FILE),
              "{\"BestScore\":1200,\"rankDatas\":[{\"score\":1200,\"name\":\"No Name\"},{\"score\":800,\"name\":"
              "\"Rudolph\"}]}");
}

TEST_F(PlayerManagerTest, SavingTheRankingNamesTheUnnamedInMemoryToo)
{
    m_player->AddRankData(10);
    EXPECT_TRUE(m_player->m_vecRankData[0].isNew);
    m_player->SaveRankData();
    EXPECT_EQ(m_player->m_vecRankData[0].name, "No Name");
    EXPECT_FALSE(m_player->m_vecRankData[0].needName);
    // Both flags are cleared by the save, so the list in memory matches what a relaunch would
    // read.
    EXPECT_FALSE(m_player->m_vecRankData[0].isNew);
}

TEST_F(PlayerManagerTest, TwelveRankEntriesLoadWholeAndTheNextGameCutsToTen)
{
    std::string file = "{\"BestScore\":1200,\"rankDatas\":[";
    // Builds scores from 1200 down to 100 in steps of 100, with a comma before each entry but the
    // first.
    for (int i = 0; i < 12; ++i) file += (i ? "," : "") + std::string("{\"score\":") + std::to_string(1200 - i * 100) + ",\"name\":\"n\"}";
    m_saves.write(CPlayerManager::RANK_FILE, file + "]}");
    relaunch();
    EXPECT_EQ(m_player->m_vecRankData.size(), 12u);
    // Loading does not cut the list; AddRankData does. The new 50 sorts below the 100 and makes
    // thirteen, then the three lowest go, two of them entries that came from the file.
    m_player->AddRankData(50);
    EXPECT_EQ(m_player->m_vecRankData.size(), 10u);
    m_player->SaveRankData();
    EXPECT_EQ(relaunch()->m_vecRankData.size(), 10u);
}

TEST_F(PlayerManagerTest, RankNamesAreKeptAsReadLessWhatHidesThemAndWrittenBackWhole)
{
    const std::string forty(40, 'x');
    // The doubled backslashes leave JSON escapes in the file, so the tab and the direction marks
    // appear after parsing. The byte \xff is written raw and makes that name invalid UTF-8.
    m_saves.write(CPlayerManager::RANK_FILE,
                  "{\"BestScore\":600,\"rankDatas\":["
                  "{\"score\":600,\"name\":\"눈사람\"},"
                  "{\"score\":500,\"name\":\"" + forty + "\"},"
                  "{\"score\":400,\"name\":\"bad\xff\"},"
                  "{\"score\":300,\"name\":\"tab\\there\"},"
                  "{\"score\":200,\"name\":\"\\u202Ehplodur\\ufeff\"},"
                  "{\"score\":100,\"name\":\"Comet Cupid!\"}]}");
    relaunch();
    std::vector<std::string> names;
    for (const auto& entry : m_player->m_vecRankData) names.push_back(entry.name);
    // Only what is no text reads as unnamed; a long name stays whole.
    EXPECT_EQ(names, (std::vector<std::string>{"눈사람", forty, "No Name", "tabhere", "hplodur", "Comet Cupid!"}));
    m_player->SaveRankData();
    EXPECT_NE(m_saves.read(CPlayerManager::RANK_FILE).find("\"name\":\"" + forty + "\""), std::string::npos);
}

TEST_F(PlayerManagerTest, HandEditedPlayerFilesReadOnlyWhatHasTheRightType)
{
    // The defaults describe a file from which nothing was taken, so each case names just the
    // fields it expects to change.
    struct Expect {
        unsigned coins = 77;  // the balance before loading
        unsigned hat = 0;
        std::vector<unsigned> costumes = {};
        unsigned items0 = 0, items1 = 0;
        bool evaluated = false;
        int32_t giftTime = 0;
        unsigned year = 0;
    };
    struct Case {
        const char* file;
        Expect expect;
    };
    // A value of the wrong type or out of range counts as absent. 4294967296 is one more than 32
    // bits hold, and 1e3 is not written as an integer. The gift time is signed, so -5 is accepted
    // while 10000000000 does not fit. In the costume list the repeated 5, the 0, the text and the
    // bare 7 are skipped one by one, which leaves 5 and 8; a bad element does not reject the rest.
    const Case cases[] = {
        {R"({"equip_cos_glasses":0})", {}},
        {R"({"santa_coin":12,"equip_cos_hat":101})", {.coins = 12, .hat = 101}},
        {R"({"santa_coin":"500","equip_cos_hat":"101"})", {}},
        {R"({"santa_coin":4294967296,"equip_cos_hat":-3})", {}},
        {R"({"santa_coin":-1,"xmasPresentGetYear":1e3})", {}},
        {R"({"santa_coin":4294967295})", {.coins = 4294967295u}},
        {R"({"hasItems":[{"itemID":1,"count":4}]})", {.items1 = 4}},
        {R"({"hasItems":[{"itemID":7,"count":4},{"itemID":0,"count":"4"},{"itemID":"1","count":2},3]})", {}},
        {R"({"hasItems":{"itemID":0,"count":4}})", {}},
        {R"({"hasCostumes":[{"costumeID":5},{"costumeID":5},{"costumeID":0},{"costumeID":"6"},7,{"costumeID":8}]})",
         {.costumes = {5, 8}}},
        {R"({"hasCostumes":"all"})", {}},
        {R"({"evaluated":1})", {}},
        {R"({"evaluated":true})", {.evaluated = true}},
        {R"({"getFreeGiftTime":-5,"xmasPresentGetYear":2025})", {.giftTime = -5, .year = 2025}},
        {R"({"getFreeGiftTime":10000000000})", {}},
    };
    for (const Case& c : cases) {
        // A new manager for each case, because a key that is not read leaves the old value in
        // place and one case would show in the next.
        CPlayerManager::Release();
        m_player = CPlayerManager::Create();
        // Not 0, so that a balance left alone can be told from one that was read as 0.
        m_player->m_nSantaCoin = 77;
        m_saves.write(CPlayerManager::PLAYER_FILE, c.file);
        engine::LogCapture log;
        m_player->LoadData();
        const Expect& e = c.expect;
        EXPECT_EQ(m_player->m_nSantaCoin, e.coins) << c.file;
        EXPECT_EQ(m_player->m_nEquiped[COSTUME_PART_HAT], e.hat) << c.file;
        EXPECT_EQ(m_player->m_vecHasCostumes, e.costumes) << c.file;
        EXPECT_EQ(m_player->m_nItemCount[0], e.items0) << c.file;
        EXPECT_EQ(m_player->m_nItemCount[1], e.items1) << c.file;
        EXPECT_EQ(m_player->m_bEvaluated, e.evaluated) << c.file;
        EXPECT_EQ(m_player->m_nFreeGiftTime, e.giftTime) << c.file;
        EXPECT_EQ(m_player->m_nXmasPresentGetYear, e.year) << c.file;
    }
}

TEST_F(PlayerManagerTest, DamagedSavesLogAParseErrorAndKeepTheState)
{
    // "[1,2]" and a bare string are valid JSON but not objects, and they must be reported in the
    // same way as the broken texts.
    for (const char* file : {"", "{\"santa_coin\":5", "[1,2]", "\"text\"", "nul"}) {
        m_player->m_nSantaCoin = 42;
        m_player->m_nBestScore = 9;
        m_player->AddRankData(3);
        m_saves.write(CPlayerManager::PLAYER_FILE, file);
        m_saves.write(CPlayerManager::RANK_FILE, file);
        engine::LogCapture log;
        m_player->Init();
        // One message for each of the two files: a failure in the first must not stop Init from
        // trying the second.
        EXPECT_EQ(log.count("[12321] PARSE ERROR"), 2) << file;
        EXPECT_EQ(m_player->m_nSantaCoin, 42u) << file;
        EXPECT_EQ(m_player->m_nBestScore, 9u) << file;
        EXPECT_FALSE(m_player->m_vecRankData.empty()) << file;
    }
    std::vector<RANK_DATA> ranks;
    m_saves.write(CPlayerManager::RANK_FILE,
                  R"({"BestScore":"lots","rankDatas":[{"score":-4,"name":5},{"name":"Ann"},3,{"score":70,"name":"Bo"}]})");
    m_player->LoadRankData();
    // The loaded list replaces the one in memory and keeps the file's order, even with the 70
    // last. Unlike costumes, a bad element becomes an entry with score 0 and an empty name. The
    // best score stays at 9 because "lots" is not a number.
    ASSERT_EQ(m_player->m_vecRankData.size(), 4u) << "every element is taken, as the file has it";
    EXPECT_EQ(m_player->m_vecRankData[0].score, 0u);
    EXPECT_EQ(m_player->m_vecRankData[0].name, "");
    EXPECT_EQ(m_player->m_vecRankData[1].name, "Ann");
    EXPECT_EQ(m_player->m_vecRankData[3].score, 70u);
    EXPECT_EQ(m_player->m_nBestScore, 9u);
}

TEST_F(PlayerManagerTest, AFailedWriteIsLoggedAndTheStateStays)
{
    // Tests run as root, which ignores permissions: a writable directory under a regular
    // file can never be made, so every write fails.
    m_saves.write("plain_file", "x");
    engine::FileUtils::getInstance().setWritablePath(m_saves.file("plain_file") + "/saves");
    m_player->AddSantaCoin(100);

    // Capturing starts after the coins are added, so the counts below cover the purchase and what
    // follows it.
    engine::LogCapture log;
    EXPECT_TRUE(m_player->BuyItem(ITEM_KIND_CONTINUE));
    // Equip stores the id as given: 101 is a hat and is not owned here, yet it ends up in the neck
    // slot.
    m_player->Equip(COSTUME_PART_NECK, 101);
    m_player->AddRankData(250);
    m_player->SaveRankData();
    // The config writes its own file and reports a failure with a different message, which is
    // counted separately. Its "Sound" key is true when the sound is muted.
    CDataManager::GetInstance().GetConfig().SetSoundMute(true);
    m_player->AddRankData(260);
    EXPECT_TRUE(m_player->NameNewRankEntry("Cupid")) << "named in memory, though not on disk";
    EXPECT_TRUE(log.contains("last_name.txt: the name could not be saved"));
    EXPECT_EQ(m_player->GetLastRankName(), "Cupid");

    // The four are the purchase, the Equip, the SaveRankData and the ranking save inside
    // NameNewRankEntry. AddRankData writes nothing by itself.
    EXPECT_EQ(log.count("[12321] Failed to Write File"), 4);
    EXPECT_EQ(log.count("saveData Failed to Write File"), 1);
    EXPECT_TRUE(log.contains("\"santa_coin\":70,\"equip_cos_hat\":0")) << "the text that was to be written";
    EXPECT_TRUE(log.contains("{\"BestScore\":250"));
    EXPECT_TRUE(log.contains("{\"Sound\":true}"));
    // The failed write does not undo the purchase: 100 less 30 leaves 70 and the item is kept.
    EXPECT_EQ(m_player->GetSantaCoin(), 70u);
    EXPECT_EQ(m_player->GetItemCount(ITEM_KIND_CONTINUE), 1u);
    EXPECT_EQ(m_player->GetEquiped(COSTUME_PART_NECK), 101u);
    EXPECT_EQ(m_player->m_vecRankData.size(), 2u);
    EXPECT_TRUE(CDataManager::GetInstance().GetConfig().IsSoundMute());
}

TEST_F(PlayerManagerTest, ASaveReplacesTheOldFileWhole)
{
    // Leading spaces are valid JSON, so this loads, and the file is far longer than the one that
    // replaces it. Writing over it in place would leave old bytes behind the new text.
    m_saves.write(CPlayerManager::PLAYER_FILE, std::string(5000, ' ') + "{\"santa_coin\":3}");
    relaunch();
    EXPECT_EQ(m_player->GetSantaCoin(), 3u);
    m_player->SetTutorial(true);
    EXPECT_EQ(m_saves.read(CPlayerManager::PLAYER_FILE), relaunch()->MakePlayerJson());
    // m_player is the manager relaunch() just made, so the flag was read from disk.
    EXPECT_TRUE(m_player->m_bTutorial);
}

// --- the screens' hooks ----------------------------------------------------------------------

// One of the four hooks: set it on behalf of a layer, and make the player state call it.
struct Hook {
    const char* name;
    // Ties the hook to a node, so the hook must go when that node leaves the scene.
    std::function<void(CPlayerManager&, engine::Node* owner, std::function<void()> call)> setOwned;
    // Sets the hook without an owner; it stays until it is replaced.
    std::function<void(CPlayerManager&, std::function<void()> call)> setPlain;
    // Must make the hook fire exactly once per call while it is set, since the test compares exact
    // counts.
    std::function<void(CPlayerManager&)> deliver;
};

// GoogleTest finds this by argument lookup and prints the hook's name in place of the raw bytes of
// the struct.
void PrintTo(const Hook& c, std::ostream* os) { *os << c.name; }

// EngineTest supplies the running scene and step(), which owned hooks need: their life depends on
// real nodes entering and leaving a scene.
class PlayerManagerHooks : public harness::EngineTest, public ::testing::WithParamInterface<Hook> {
protected:
    void SetUp() override
    {
        // The base comes first, so the date set below is not undone by its own setup.
        harness::EngineTest::SetUp();
        // The present is due, so the gift reveal is asked for.
        engine::Clock::setNow(*engine::Clock::parseLocal("2026-12-25T10:00:00"));
        m_player = CPlayerManager::Create();
    }
    void TearDown() override
    {
        // The player goes before the engine, while the nodes its hooks may refer to can still be
        // reached.
        CPlayerManager::Release();
        harness::EngineTest::TearDown();
    }
    CPlayerManager* m_player = nullptr;
};

TEST_P(PlayerManagerHooks, AHookSetByALayerIsDroppedWhenTheLayerLeavesTheScene)
{
    const Hook& hook = GetParam();
    auto& director = engine::Director::getInstance();
    engine::Node* layer = engine::Node::create();
    scene()->addChild(layer);
    int calls = 0;
    // The handler writes through a plain pointer to the layer. A call after the layer is freed
    // would touch dead memory and not merely raise the count.
    hook.setOwned(*m_player, layer, [layer, &calls] {
        layer->setTag(1); // a layer's handler works on the layer
        ++calls;
    });
    hook.deliver(*m_player);
    EXPECT_EQ(calls, 1);

    engine::Scene* next = engine::Scene::create();
    director.replaceScene(next);
    // replaceScene takes effect on the next step, so the hook must not be tested for being dropped
    // before this.
    step(); // the old scene and the layer are freed
    hook.deliver(*m_player);
    EXPECT_EQ(calls, 1) << "the layer that set it has gone";

    // A layer of the new scene sets its own; it is dropped once that layer is taken off.
    engine::Node* other = engine::Node::create();
    next->addChild(other);
    int otherCalls = 0;
    // Takes the place of the dropped hook, which shows that losing an owner does not block a new
    // one.
    hook.setOwned(*m_player, other, [&otherCalls] { ++otherCalls; });
    hook.deliver(*m_player);
    // No step follows, so taking the node off its parent has to be enough to drop the hook,
    // without waiting for a frame.
    other->removeFromParent();
    hook.deliver(*m_player);
    EXPECT_EQ(otherCalls, 1);

    // The app's own hook has no owner and lasts through every change of scene.
    int appCalls = 0;
    hook.setPlain(*m_player, [&appCalls] { ++appCalls; });
    // The same change of scene that dropped the first layer's hook must leave this one alone.
    director.replaceScene(engine::Scene::create());
    step();
    hook.deliver(*m_player);
    EXPECT_EQ(appCalls, 1);
}

// The handlers differ in their arguments, so small lambdas drop the score or the flag and the test
// body can work with plain calls. AddScore drives two of the rows because it reports the new score
// and the hit together.
INSTANTIATE_TEST_SUITE_P(
    Hooks, PlayerManagerHooks,
    ::testing::Values(
        Hook{"ScoreChanged",
             [](CPlayerManager& p, engine::Node* o, std::function<void()> f) {
                 p.SetScoreChangedHandler(o, [f](unsigned) { f(); });
             },
             [](CPlayerManager& p, std::function<void()> f) { p.SetScoreChangedHandler(engine::withoutOwner([f](unsigned) { f(); })); },
             [](CPlayerManager& p) { p.AddScore(10); }},
        Hook{"HitEffect",
             [](CPlayerManager& p, engine::Node* o, std::function<void()> f) { p.SetHitEffectHandler(o, f); },
             [](CPlayerManager& p, std::function<void()> f) { p.SetHitEffectHandler(engine::withoutOwner(f)); },
             [](CPlayerManager& p) { p.AddScore(10); }},
        Hook{"XMasPresent",
             [](CPlayerManager& p, engine::Node* o, std::function<void()> f) { p.SetXMasPresentHandler(o, f); },
             [](CPlayerManager& p, std::function<void()> f) { p.SetXMasPresentHandler(engine::withoutOwner(f)); },
             [](CPlayerManager& p) {
                 // Taking the present marks the year, so without this reset the second delivery
                 // would be silent for that reason and the test could not tell whether the hook
                 // was dropped.
                 p.m_nXmasPresentGetYear = 0; // due again, each time it is asked for
                 p.GetXMasPresent();
             }},
        Hook{"WaitLayer",
             [](CPlayerManager& p, engine::Node* o, std::function<void()> f) {
                 p.SetWaitLayerHandler(o, [f](bool) { f(); });
             },
             [](CPlayerManager& p, std::function<void()> f) { p.SetWaitLayerHandler(engine::withoutOwner([f](bool) { f(); })); },
             [](CPlayerManager& p) { p.SetWaitForVideoAdsReturn(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterised fixture runs once and has no parameter, so it must not call
// GetParam.
TEST_F(PlayerManagerHooks, APresentWhoseGiftScreenHasGoneStaysDue)
{
    engine::Node* menu = engine::Node::create();
    scene()->addChild(menu);
    int opened = 0;
    m_player->SetXMasPresentHandler(menu, [&opened] { ++opened; });
    // The handler was set and then lost its owner, which must end the same way as never having set
    // one: nothing opens, the year stays unmarked and a message is logged.
    menu->removeFromParent();
    engine::LogCapture log;
    m_player->GetXMasPresent();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(m_player->CheckGetXMasPresent());
    EXPECT_TRUE(log.contains("Christmas present"));
}

} // namespace
