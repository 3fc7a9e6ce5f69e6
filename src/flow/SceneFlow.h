#pragma once
// How the screens reach each other without including each other. Every change of scene,
// and the results that a finished game opens over itself, goes through these functions.
// They are declared here, below every screen, and defined by the program, which is the
// one place that knows all the screens.
namespace engine {
class Node;
}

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
