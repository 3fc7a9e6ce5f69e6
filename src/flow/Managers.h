#pragma once
// The managers' lifetime and clock. The data, sound and player managers live for the whole
// run: the program makes them before its first scene and releases them after its last
// (a screen's tests do the same around each test).

// Made in the order data, sound, player; the settings' mute switch is wired to the sound.
void CreateManagers();
// Released in reverse order.
void ReleaseManagers();

// Their time moves only when a screen that runs the game calls this from its per-frame
// update: the game layer while play is under way and not paused, and the menu.
// Sound fades first, then the player's timers.
void UpdateManagers(float dt);
