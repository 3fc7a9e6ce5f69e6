// The game scene and the restart scene, for test programs that link the game.
#include "harness/ScreenProgram.h"

#include "engine/core/Director.h"
#include "game/MainScene.h"
#include "game/RetryDummyScene.h"

namespace {

void showGame(bool quickStart) { engine::Director::getInstance().showScene(CMainScene::createScene(quickStart)); }

// Initialising this constant runs the registration during static initialisation. LinkedScreens()
// keeps its set in a function-local static, so the set exists whichever screen's file is
// initialised first.
const bool kAdded = [] {
    harness::ScreenSet& screens = harness::LinkedScreens();
    screens.flow.goToGame = showGame;
    screens.flow.goToRestart = [] { engine::Director::getInstance().showScene(CRetryDummyScene::createScene()); };
    screens.flow.gameLayer = []() -> engine::Node* { return GetScene(); };
    screens.firstScenes["game"] = [] { showGame(false); };
    screens.firstScenes["game-quick"] = [] { showGame(true); };
    screens.toBackground.push_back([] {
        // With the menu up instead of a game, GetScene() gives null and there is nothing to pause.
        if (CMainScene* game = GetScene()) game->PauseForBackground();
    });
    return true;
}();

} // namespace
