// The continue offer's price (the item's shop price and a tenth, truncated) and how its
// buttons show what the player can pay with.
#include "results/ContinuePopUpLayer.h"

#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "game/MainScene.h"
#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"
#include "results/RankingLayer.h"

#include <filesystem>
#include <string>

namespace {
using namespace engine;

// Plays the real game to a wrong answer and checks the continue offer that follows: its price,
// which buttons it covers, and what a payment takes and saves. Each test sets its balance in the
// callback given to boot and, where it needs another catalogue, puts that in the temporary
// directory before booting. The game is then stepped past the shake until the offer can be found
// by name. The payment tests at the end reuse the fixture that brings the game to the offer.
struct PriceCase {
    int itemCost;
    unsigned price;
};

// GameTest already brings the test base class, so only the parameter interface is added here.
class ContinuePrice : public harness::GameTest, public ::testing::WithParamInterface<PriceCase> {};

// The item catalogue of the test, in front of the built one.
void UseContinueItemCost(harness::TempDir& dir, int cost)
{
    std::filesystem::create_directories(dir.file("assets/data"));
    dir.write("assets/data/item_info_us.json",
              "{\"itemInfo\":[{\"itemID\":0,\"iconFilePath\":\"ui/item/item_icon_continue.png\",\"name\":\"Continue\","
              "\"desc\":\"\",\"cost\":" + std::to_string(cost) +
                  "},{\"itemID\":1,\"iconFilePath\":\"ui/item/item_icon_combo_keep.png\",\"name\":\"Keep\","
                  "\"desc\":\"\",\"cost\":50}]}");
    // Files missing from the temporary directory are still found in the built assets behind it.
    FileUtils::getInstance().setSearchPaths({dir.file("assets/"), FROSTEL_TEST_ASSETS});
}

TEST_P(ContinuePrice, IsTheItemCostAndATenthTruncated)
{
    const PriceCase& c = GetParam();
    // This comes before boot so that the game starts with the changed catalogue.
    UseContinueItemCost(tempDir(), c.itemCost);
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [&] { player()->m_nSantaCoin = c.price; }));
    EXPECT_EQ(CContinuePopUpLayer::GetContinuePrice(), c.price);

    // The offer shows that price, and exactly that many coins pay for it.
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    // The offer appears only after the one-second shake, so 1.1 s is just past it.
    stepSeconds(1.1f);
    auto* price = dynamic_cast<Label*>(find("ContinuePrice"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "x" + std::to_string(c.price));
    ASSERT_TRUE(press("ContinueCoinButton"));
    step();
    // Starting from exactly the price, a charge that is one coin lower would leave a coin here.
    EXPECT_EQ(player()->GetSantaCoin(), 0u);
    EXPECT_FALSE(game()->m_bGameOver);
}

// A cost of 15 gives 16.5 and so 16; a cost of 1 gives 1.1 and so stays 1.
INSTANTIATE_TEST_SUITE_P(ItemCosts, ContinuePrice,
                         ::testing::Values(PriceCase{100, 110}, PriceCase{15, 16}, PriceCase{1, 1},
                                           PriceCase{1000, 1100}));

class ContinuePopUpLayerTest : public harness::GameTest {
protected:
    // Returns null when play was not reached, when the wrong answer failed, or when no offer came
    // up, so callers check the result before using it.
    CContinuePopUpLayer* offerAfterGameOver(unsigned items, unsigned coins)
    {
        boot("game-quick", [&] {
            player()->m_nItemCount[ITEM_KIND_CONTINUE] = items;
            player()->m_nSantaCoin = coins;
        });
        if (!waitUntilPlaying() || !answerWrong()) return nullptr;
        stepSeconds(1.1f);
        return dynamic_cast<CContinuePopUpLayer*>(find("CContinuePopUpLayer"));
    }
    static bool covered(Button* button) { return button->getChildByName("ContinueButtonCover") != nullptr; }
};

TEST_F(ContinuePopUpLayerTest, CoversWhatThePlayerCannotPayWith)
{
    // One coin short of 110, the catalogue's 100 and a tenth, while the single item is enough for
    // the other button.
    CContinuePopUpLayer* offer = offerAfterGameOver(1, 109);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(covered(offer->GetItemButton()));
    EXPECT_TRUE(offer->GetItemButton()->isEnabled());
    EXPECT_TRUE(covered(offer->GetCoinButton()));
    EXPECT_FALSE(offer->GetCoinButton()->isEnabled());
    EXPECT_TRUE(offer->GetCloseButton()->isEnabled());
}

TEST_F(ContinuePopUpLayerTest, EnoughCoinsAndNoItem)
{
    CContinuePopUpLayer* offer = offerAfterGameOver(0, 110);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(covered(offer->GetItemButton()));
    EXPECT_FALSE(offer->GetItemButton()->isEnabled());
    EXPECT_FALSE(covered(offer->GetCoinButton()));

    // The covered button and the panel around the buttons take taps and do nothing.
    tapNode(offer->GetItemButton());
    tap(Vec2(360, 940));
    tap(Vec2(20, 20));
    step();
    EXPECT_NE(find("CContinuePopUpLayer"), nullptr);
    EXPECT_TRUE(game()->m_bGameOver);
    EXPECT_EQ(player()->GetSantaCoin(), 110u);
}

// A catalogue without the continue item sells no continue for coins.
TEST_F(ContinuePopUpLayerTest, NoCoinPriceWithoutTheContinueItem)
{
    std::filesystem::create_directories(tempDir().file("assets/data"));
    tempDir().write("assets/data/item_info_us.json", R"({"itemInfo":[{"itemID":1,"cost":50}]})");
    FileUtils::getInstance().setSearchPaths({tempDir().file("assets/"), FROSTEL_TEST_ASSETS});
    // With 5000 coins, a missing offer cannot be put down to a low balance.
    CContinuePopUpLayer* offer = offerAfterGameOver(0, 5000);
    EXPECT_EQ(offer, nullptr);
    EXPECT_EQ(CContinuePopUpLayer::GetContinuePrice(), 0u);
    EXPECT_EQ(player()->GetSantaCoin(), 5000u);
    // The helper also returns null if the game never got to a game over, so the results layer has
    // to be there as well.
    auto* results = dynamic_cast<CRankingLayer*>(find("CRankingLayer"));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->IsRankUICreated());
}

} // namespace

namespace {

// The saved field is a fragment looked for in the player file, not its whole content.
struct PaidCase {
    const char* button;
    unsigned items, coins;
    const char* saved;
};

// GoogleTest finds this overload by argument type and names the button in its messages instead of
// dumping the struct's bytes.
void PrintTo(const PaidCase& c, std::ostream* os) { *os << c.button; }

class PaidContinue : public ContinuePopUpLayerTest, public ::testing::WithParamInterface<PaidCase> {};

// A continue paid is on disk at once, while the game goes on: a crash in the continued game
// does not hand the coins or the item back.
TEST_P(PaidContinue, IsSavedAtOnce)
{
    const PaidCase& c = GetParam();
    ASSERT_NE(offerAfterGameOver(c.items, c.coins), nullptr);
    // With no file before the tap, whatever is read below was written after it.
    ASSERT_FALSE(tempDir().exists("player_data.json"));
    ASSERT_TRUE(press(c.button));
    step();
    ASSERT_FALSE(game()->m_bGameOver);
    const std::string onDisk = tempDir().read("player_data.json");
    EXPECT_NE(onDisk.find(c.saved), std::string::npos) << onDisk;
}

// 500 coins less 110 leave 390, and two items less one leave 1. The comma and the brace after the
// numbers keep 3900 or 10 from matching.
INSTANTIATE_TEST_SUITE_P(Payments, PaidContinue,
                         ::testing::Values(PaidCase{"ContinueCoinButton", 0, 500, "\"santa_coin\":390,"},
                                           PaidCase{"ContinueItemButton", 2, 500, "{\"itemID\":0,\"count\":1}"}));

} // namespace
