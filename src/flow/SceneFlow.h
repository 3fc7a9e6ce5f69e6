#pragma once
// How the screens reach each other without including each other. Every change of scene,
// and the results that a finished game opens over itself, goes through these functions.
// They are declared here, below every screen, and carried out by whoever installed the
// flow: the program at start (it is the one place that knows all the screens), or a test
// program with the screens it links.
#include <functional>

namespace engine {
class Node;
}

// What a program that shows the screens installs. A part left empty is a screen this
// program does not have: asking for it logs one line and changes nothing.
struct SceneFlow {
    std::function<void()> goToMenu;
    std::function<void(bool quickStart)> goToGame;
    std::function<void()> goToRestart;
    std::function<engine::Node*()> menuLayer;
    std::function<engine::Node*()> gameLayer;
    std::function<void(engine::Node* gameLayer, bool newRecord)> openResults;
    std::function<void(engine::Node* resultsLayer)> passBackKeyToResults;
};

// Replaces the installed flow; an empty SceneFlow uninstalls it.
void InstallSceneFlow(SceneFlow flow);

// A new main menu scene replaces the running scene.
void GoToMenu();
// A new game scene replaces the running scene; quickStart skips the start intro.
void GoToGame(bool quickStart);
// The restart scene replaces the running scene; a moment later it starts a new game
// without the intro.
void GoToRestart();

// The live menu layer and game layer, or null, for code below the screens that must open
// something on them (the wait overlay on the menu, a gift on whichever is shown).
engine::Node* GetMenuLayer();
engine::Node* GetGameLayer();

// Game over: the results layer is made, named "CRankingLayer", added to the game layer at
// z-order 200 and told whether the score is a new best.
void OpenResults(engine::Node* gameLayer, bool newRecord);
// The back key while the results are up: the results layer handles it.
void PassBackKeyToResults(engine::Node* resultsLayer);
