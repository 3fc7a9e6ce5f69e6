#pragma once
// The managers' clock. The data, sound and player managers live for the whole run (the
// application makes and releases them); their time moves only when a screen that runs
// the game calls this from its per-frame update: the game layer while play is under way
// and not paused, and the menu.

// Sound fades first, then the player's timers.
void UpdateManagers(float dt);
