// Back to the menu from a game: the menu's big images, given back while the game played,
// load ahead while the game's screen stays, and the menu comes once they are up, so making
// it decodes none of them in the frame. Headless, where time is the frames, it comes at once.
#include "harness/GameTest.h"

#include "engine/core/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/TextureCache.h"
#include "flow/SceneFlow.h"
#include "menu/MenuScene.h"

#include <chrono>
#include <thread>

namespace {
using namespace engine;

using MenuReturnTest = harness::GameTest;

TEST_F(MenuReturnTest, InRealTimeTheMenuComesOnceItsBigImagesAreLoaded)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    Scene* game = Director::getInstance().getRunningScene();
    Clock::setStepped(false);
    GoToMenu();
    step();
    EXPECT_EQ(Director::getInstance().getRunningScene(), game) << "the game stays while the menu's images load";
    EXPECT_TRUE(TextureCache::getInstance().preloading());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!GetMenuScene() && std::chrono::steady_clock::now() < giveUp) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Clock::setStepped(true);
    ASSERT_NE(GetMenuScene(), nullptr);
    EXPECT_FALSE(TextureCache::getInstance().preloading());
}

TEST_F(MenuReturnTest, HeadlessTheMenuComesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    GoToMenu();
    EXPECT_NE(GetMenuScene(), nullptr);
}

} // namespace
