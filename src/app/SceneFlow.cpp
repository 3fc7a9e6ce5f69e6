// The one place that knows every screen: each change of scene replaces the running scene
// at once, and the results a finished game opens over itself are made here, so the game
// never includes the results nor the menu.
#include "app/SceneFlow.h"

#include "flow/SceneFlow.h"

#include "engine/core/Director.h"
#include "engine/services/Log.h"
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

} // namespace

namespace frostel {

void InstallProgramSceneFlow()
{
    InstallSceneFlow({
        .goToMenu = [] { Show(CMenuScene::createScene()); },
        .goToGame = [](bool quickStart) { Show(CMainScene::createScene(quickStart)); },
        .goToRestart = [] { Show(CRetryDummyScene::createScene()); },
        .menuLayer = []() -> Node* { return GetMenuScene(); },
        .gameLayer = []() -> Node* { return GetScene(); },
        .openResults = CRankingLayer::OpenOn,
        .passBackKeyToResults = CRankingLayer::PassBackKeyTo,
    });
}

} // namespace frostel
