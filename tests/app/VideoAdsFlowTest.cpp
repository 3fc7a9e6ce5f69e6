// A rewarded video as the player meets it: the menu's button, the confirmation, the wait
// overlay, the video away from the game, and the gift on coming back.
#include "harness/GameTest.h"

#include "app/AppDelegate.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "platform/SimulatedAdNetwork.h"
#include "player/PlayerManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using platform::AdNetworkMode;
using platform::SimulatedAdNetwork;

class VideoAdsFlowTest : public harness::GameTest {
protected:
    // What the player owns, as one number that any gift raises.
    unsigned wealth() const
    {
        return player()->GetSantaCoin() + player()->GetItemCount(ITEM_KIND_CONTINUE) +
               player()->GetItemCount(ITEM_KIND_COMBO_KEEP);
    }
    void askForAVideo()
    {
        ASSERT_TRUE(press("VideoAdButton"));
        step(2);
        ASSERT_TRUE(press("YesButton"));
        step(2);
        ASSERT_NE(findVisible("CWaitLayer"), nullptr);
    }
};

TEST_F(VideoAdsFlowTest, AConnectDuringTheLogoShowsTheButtonOnTheMenuBuiltLater)
{
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    stepSeconds(1.5f);
    EXPECT_TRUE(SimulatedAdNetwork::getInstance().isConnected()); // the logo is still up
    stepSeconds(2.5f);
    ASSERT_NE(find("CMenuScene"), nullptr);
    EXPECT_NE(findVisible("VideoAdButton"), nullptr);
}

TEST_F(VideoAdsFlowTest, AFailedConnectNeverShowsTheButton)
{
    SimulatedAdNetwork::getInstance().setMode(AdNetworkMode::FailConnect);
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    stepSeconds(6);
    ASSERT_NE(find("CMenuScene"), nullptr);
    EXPECT_EQ(findVisible("VideoAdButton"), nullptr);
}

TEST_F(VideoAdsFlowTest, AWatchedVideoClosesTheWaitAndRevealsOneGiftOnComingBack)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    stepSeconds(1.5f);
    const unsigned before = wealth();
    ASSERT_NO_FATAL_FAILURE(askForAVideo());
    stepSeconds(1.2f);
    EXPECT_TRUE(app().IsInBackground()); // the video plays away from the game
    stepSeconds(3.5f);
    EXPECT_FALSE(app().IsInBackground());
    EXPECT_EQ(find("CWaitLayer"), nullptr);
    EXPECT_NE(find("CFreeGiftLayer"), nullptr);
    EXPECT_GT(wealth(), before);
    EXPECT_FALSE(player()->IsWaitForVideoAdsReturn());
    // Coming back again later grants nothing more.
    const unsigned after = wealth();
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    EXPECT_EQ(wealth(), after);
}

// A video that fails or is closed before its end grants nothing, now or on a later return
// to the front; a failure is told in a notice drawn (and touched) over the wait overlay.
struct UnwatchedVideoCase {
    const char* name;
    AdNetworkMode mode;
    bool playsAway;      // the video started, away from the game
    bool failureNotice;
};

class UnwatchedVideo : public VideoAdsFlowTest, public ::testing::WithParamInterface<UnwatchedVideoCase> {};

TEST_P(UnwatchedVideo, GrantsNothing)
{
    const UnwatchedVideoCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    stepSeconds(1.5f);
    SimulatedAdNetwork::getInstance().setMode(c.mode);
    const unsigned before = wealth();
    ASSERT_NO_FATAL_FAILURE(askForAVideo());
    bool away = false;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        step();
        away |= app().IsInBackground();
    }
    EXPECT_EQ(away, c.playsAway);
    EXPECT_FALSE(app().IsInBackground());
    EXPECT_EQ(find("CFreeGiftLayer"), nullptr);
    EXPECT_EQ(wealth(), before);
    EXPECT_FALSE(player()->IsWaitForVideoAdsReturn());
    engine::Node* notice = find("CPopUpLayer");
    if (c.failureNotice) {
        engine::Node* wait = find("CWaitLayer");
        ASSERT_NE(wait, nullptr);
        ASSERT_NE(notice, nullptr);
        engine::Director::getInstance().updateGlobalOrder();
        EXPECT_GT(notice->getGlobalOrder(), wait->getGlobalOrder()); // drawn, and touched, first
    } else {
        EXPECT_EQ(notice, nullptr);
    }
    app().applicationDidEnterBackground();
    app().applicationWillEnterForeground();
    EXPECT_EQ(wealth(), before);
    EXPECT_EQ(find("CFreeGiftLayer"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    FailedOrClosedEarly, UnwatchedVideo,
    ::testing::Values(UnwatchedVideoCase{"FailedRequest", AdNetworkMode::FailRequest, false, true},
                      UnwatchedVideoCase{"VideoError", AdNetworkMode::FailVideo, false, true},
                      UnwatchedVideoCase{"ClosedEarly", AdNetworkMode::CloseEarly, true, false}),
    [](const ::testing::TestParamInfo<UnwatchedVideoCase>& info) { return std::string(info.param.name); });

} // namespace
