// The wait overlay on the menu while a video is on its way: it opens once, blocks the
// menu, offers its close button only after 10 s, and closes on request.
#include "overlays/WaitLayer.h"

#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/services/Clock.h"
#include "flow/SceneFlow.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "overlays/PopUpLayer.h"
#include "data/DataManager.h"
#include "sound/SoundManager.h"

#include <set>

namespace {
using namespace engine;

// Opens the real menu and asks for the wait overlay through ShowWaitLayer or a pop-up's yes
// button, then closes it by request or with its own button. The tests reach the menu through
// openMenu, except the one that stays in a running game so that there is no menu. Requests are
// followed by stepped frames before the node tree is read, because the overlay fades out before it
// goes. The overlay is looked for by name among the menu's direct children.
class WaitLayerTest : public harness::GameTest {
protected:
    // The menu on an ordinary day (no Christmas present pop-up over it).
    void openMenu()
    {
        // Set before the boot, so the date is already fixed when the menu is built.
        Clock::setNow(*Clock::parseLocal("2026-03-10T10:00:00"));
        ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
        GoToMenu();
        step();
        // A fatal failure only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_NE(GetMenuLayer(), nullptr);
    }
    // Null when there is no menu as well as when the menu has no overlay.
    CWaitLayer* overlay() const
    {
        Node* menu = GetMenuLayer();
        return menu ? dynamic_cast<CWaitLayer*>(menu->getChildByName("CWaitLayer")) : nullptr;
    }
    // Goes through all the children, since a lookup by name gives one node and would hide a second
    // overlay. Without a menu the count is 0.
    int overlayCount() const
    {
        int n = 0;
        if (Node* menu = GetMenuLayer())
            for (Node* child : menu->getChildren()) n += child->getName() == "CWaitLayer";
        return n;
    }
};

TEST_F(WaitLayerTest, CloseButtonIsOfferedOnlyAfterTenSeconds)
{
    ASSERT_NO_FATAL_FAILURE(openMenu());
    ShowWaitLayer(true);
    step();
    CWaitLayer* wait = overlay();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getLocalZOrder(), 2000);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 0.25f);

    // The spot is worked out while the button is still hidden, because the early tap has to go by
    // position.
    Button* close = wait->GetCloseButton();
    const Rect box = close->getWorldBoundingBox();
    const Vec2 where(box.getMidX(), box.getMidY());
    stepSeconds(9.9f);
    EXPECT_FALSE(close->isVisible());
    tap(where);
    // Longer than the 0.1 s fade, so an overlay closed by that tap would be gone by now.
    stepSeconds(0.5f);
    ASSERT_EQ(overlay(), wait) << "a tap where the hidden button is does nothing";

    // At least 9.9 + 0.5 + 0.2 = 10.6 s have passed here, clear of the 10 s limit.
    stepSeconds(0.2f);
    EXPECT_TRUE(close->isVisible());
    stepSeconds(0.5f);
    ASSERT_TRUE(press("CloseButton"));
    step();
    EXPECT_EQ(overlayCount(), 1) << "it fades out for 0.1 s";
    stepSeconds(0.15f);
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

TEST_F(WaitLayerTest, OpensOnceAndClosesOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(openMenu());
    ShowWaitLayer(true);
    step();
    ShowWaitLayer(true);
    step();
    EXPECT_EQ(overlayCount(), 1);

    // One request closes it although two asked for it: requests are not counted.
    ShowWaitLayer(false);
    stepSeconds(0.15f);
    EXPECT_EQ(overlayCount(), 0);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

// Saying yes to a video on the menu puts the menu on hold until the video is back.
TEST_F(WaitLayerTest, VideoAdYesOnTheMenuOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(openMenu());
    CPopUpLayer* popUp = OpenPopUp(GetMenuLayer(), POPUP_KIND_VIDEO_AD);
    step();
    tapNode(popUp->GetYesButton());
    step();
    EXPECT_EQ(GetMenuLayer()->getChildByName("CPopUpLayer"), nullptr);
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(WaitLayerTest, CloseWithoutAnOverlayDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(openMenu());
    Node* menu = GetMenuLayer();
    const size_t children = menu->getChildrenCount();
    ShowWaitLayer(false);
    step();
    EXPECT_EQ(menu->getChildrenCount(), children);
    EXPECT_EQ(GetMenuLayer(), menu);
}

TEST_F(WaitLayerTest, NothingWithoutAMenu)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_EQ(GetMenuLayer(), nullptr);
    // Counted beforehand, to show that without a menu the overlay is not hung on the game instead.
    const size_t children = game()->getChildrenCount();
    ShowWaitLayer(true);
    step();
    ShowWaitLayer(false);
    step();
    EXPECT_EQ(find("CWaitLayer"), nullptr);
    EXPECT_EQ(game()->getChildrenCount(), children);
}

TEST_F(WaitLayerTest, BlocksTheMenuAndSaysItIsWaiting)
{
    ASSERT_NO_FATAL_FAILURE(openMenu());
    ShowWaitLayer(true);
    step();
    // The start area would leave the menu for a game.
    ASSERT_TRUE(press("StartArea"));
    // The press itself succeeds under the overlay, so what counts is that no game has appeared
    // after this time.
    stepSeconds(0.5f);
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(overlay(), nullptr);

    auto* text = dynamic_cast<Label*>(overlay()->getChildByName("WaitText"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isVisible());
    stepSeconds(1.6f);
    EXPECT_TRUE(text->isVisible());
    const std::string base = GetText(41);
    // With an empty base text, bare dots would pass the comparison below.
    ASSERT_FALSE(base.empty());
    std::set<std::string> seen;
    for (int i = 0; i < 120; ++i) {
        seen.insert(text->getString());
        step();
    }
    // The set holds each distinct text once, so this also rules out a form without dots or with
    // four.
    EXPECT_EQ(seen, (std::set<std::string>{base + ".", base + "..", base + "..."}));
}

} // namespace
