// A rewarded video watched to the end while the game was away: the app hands its gift over
// once, on the menu, when it comes back to the foreground.
#include "harness/GameTest.h"

#include "engine/services/AudioEngine.h"
#include "menu/FreeGiftLayer.h"
#include "menu/MenuScene.h"
#include "player/PlayerManager.h"

#include <vector>

namespace {
using namespace engine;

class VideoRewardTest : public harness::GameTest {
protected:
    CMenuScene* menu() const { return GetMenuScene(); }
    bool has(const char* child) const { return menu() && menu()->getChildByName(child); }
};

TEST_F(VideoRewardTest, AVideoWatchedWhileAwayEarnsItsGiftOnTheMenuOnceWhenTheAppComesBack)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step();
    ASSERT_NE(menu(), nullptr);
    app().applicationDidEnterBackground();
    ASSERT_FALSE(AudioEngine::journal().empty());
    EXPECT_EQ(AudioEngine::journal().back().op, AudioJournalEntry::Op::PauseAll);
    player()->m_bWaitForVideoAdsReturn = true;
    app().applicationWillEnterForeground();
    step();
    auto* reveal = dynamic_cast<CFreeGiftLayer*>(menu()->getChildByName("CFreeGiftLayer"));
    ASSERT_NE(reveal, nullptr);
    // From the table of ad rewards, none of which is a small coin gift.
    EXPECT_GE(reveal->GetGiftType(), FREE_GIFT_TYPE_ITEM_CONTINUE);
    EXPECT_FALSE(player()->IsWaitForVideoAdsReturn());

    // Coming back again without a new video brings nothing more.
    stepSeconds(3.1f);
    tap(Vec2(360, 640));
    step();
    ASSERT_FALSE(has("CFreeGiftLayer"));
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    step();
    EXPECT_FALSE(has("CFreeGiftLayer"));
}

TEST_F(VideoRewardTest, AVideoWatchedToTheEndEarnsOneAdRewardWhenTheGameComesBack)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step();
    ASSERT_NE(GetMenuScene(), nullptr);
    auto holdings = [this] {
        return std::vector<unsigned>{player()->GetSantaCoin(), player()->GetItemCount(ITEM_KIND_CONTINUE),
                                     player()->GetItemCount(ITEM_KIND_COMBO_KEEP)};
    };
    const auto before = holdings();

    // What the ad network reports when the video ends, then the way back to the game.
    player()->SetWaitForVideoAdsReturn(true);
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    step();
    auto* reveal = GetMenuScene()->getChildByName<CFreeGiftLayer*>("CFreeGiftLayer");
    ASSERT_NE(reveal, nullptr);
    FREE_GIFT_RATE_MAP ads;
    FillRateMap_AdsReward(ads);
    EXPECT_TRUE(ads.count(reveal->GetGiftType())) << "a gift of the ad-reward table";
    const auto after = holdings();
    EXPECT_NE(after, before);

    // Once: the next return from the background brings nothing more.
    stepSeconds(3.1f);
    tap(Vec2(360, 640));
    step();
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    step();
    EXPECT_EQ(GetMenuScene()->getChildByName("CFreeGiftLayer"), nullptr);
    EXPECT_EQ(holdings(), after);
}

} // namespace
