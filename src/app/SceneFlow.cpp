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
    auto& director = Director::getInstance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

void ShowGame(bool quickStart)
{
    Scene* scene = CMainScene::createScene();
    // The newest game layer is the one just made.
    if (scene && GetScene()) GetScene()->m_bQuickStart = quickStart;
    Show(scene);
}

void ShowResults(Node* gameLayer, bool newRecord)
{
    if (!gameLayer) return;
    auto* results = make<CRankingLayer>();
    if (!results) {
        log("scene flow: the results could not be made");
        return;
    }
    gameLayer->addChild(results, CMainScene::Z_RESULTS, "CRankingLayer");
    results->InitRankData(newRecord);
}

void PassBackKey(Node* resultsLayer)
{
    if (auto* results = dynamic_cast<CRankingLayer*>(resultsLayer)) results->DoBackKeyAction();
}

} // namespace

namespace frostel {

void InstallProgramSceneFlow()
{
    InstallSceneFlow({
        .goToMenu = [] { Show(CMenuScene::createScene()); },
        .goToGame = ShowGame,
        .goToRestart = [] { Show(CRetryDummyScene::createScene()); },
        .menuLayer = []() -> Node* { return GetMenuScene(); },
        .gameLayer = []() -> Node* { return GetScene(); },
        .openResults = ShowResults,
        .passBackKeyToResults = PassBackKey,
    });
}

} // namespace frostel
