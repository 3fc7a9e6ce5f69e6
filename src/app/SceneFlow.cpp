// The one place that knows every screen: each change of scene replaces the running scene
// at once, and the results a finished game opens over itself are made here, so the game
// never includes the results nor the menu.
#include "app/SceneFlow.h"

#include "flow/SceneFlow.h"

#include "engine/core/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/TextureCache.h"
#include "game/MainScene.h"
#include "game/RetryDummyScene.h"
#include "menu/MenuScene.h"
#include "results/RankingLayer.h"

using namespace engine;

namespace {

void Show(Scene* scene)
{
    if (!scene) {
        log("scene flow: the next scene could not be made; the running one stays");
        return;
    }
    Director::getInstance().showScene(scene);
}

// The menu's big images are given back while a game plays: going back, they load ahead
// (decoded on a worker, uploaded a slice a frame) while the screen left stays, and the menu
// comes once they are there, so making it stalls no frame. Headless, where time is the
// frames, it comes at once and loads them as it is made.
void ShowMenuOnceItsImagesAreUp(Scene* leaving)
{
    MainThreadQueue::getInstance().post(leaving, [leaving] {
        if (TextureCache::getInstance().preloading())
            ShowMenuOnceItsImagesAreUp(leaving);
        else
            Show(CMenuScene::createScene());
    });
}

void ShowMenu()
{
    Scene* running = Director::getInstance().getRunningScene();
    if (Clock::isStepped() || !running) return Show(CMenuScene::createScene());
    auto& cache = TextureCache::getInstance();
    cache.preload(CMenuScene::imagesAhead());
    if (!cache.preloading())
        Show(CMenuScene::createScene());
    else
        ShowMenuOnceItsImagesAreUp(running);  // a second tap's wait ends with the scene
}

} // namespace

namespace frostel {

void InstallProgramSceneFlow()
{
    InstallSceneFlow({
        .goToMenu = ShowMenu,
        .goToGame = [](bool quickStart) { Show(CMainScene::createScene(quickStart)); },
        .goToRestart = [] { Show(CRetryDummyScene::createScene()); },
        .menuLayer = []() -> Node* { return GetMenuScene(); },
        .gameLayer = []() -> Node* { return GetScene(); },
        .openResults = CRankingLayer::OpenOn,
        .passBackKeyToResults = CRankingLayer::PassBackKeyTo,
    });
}

} // namespace frostel
