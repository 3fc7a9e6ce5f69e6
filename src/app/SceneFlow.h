#pragma once
// The program's scene flow: every screen, as the flow interface below the screens asks.

namespace frostel {

// Installed when the application is made, before any scene.
void InstallProgramSceneFlow();

} // namespace frostel
