#pragma once
// The window as the player left it: its size, its place on the screen and whether it was
// in full screen, kept between runs in its own small file beside the saves ("window.json";
// config.json keeps its own format). A damaged or hand-edited file is logged and the
// window opens as it would without one.
#include "engine/backend/Screens.h"

#include <string>

namespace frostel {

inline constexpr const char* kWindowPlacementFile = "window.json";

// Fills what the file holds into `options` (size, place, full screen); false when there is
// no usable file (then `options` is left as it was).
bool LoadWindowPlacement(engine::backend::WindowOptions& options);
// Writes the window's size, place and full screen (nothing while another copy of the game
// has the data folder).
void SaveWindowPlacement(const engine::backend::WindowOptions& placement);

// The text of the file for a placement, and a placement read from such a text.
std::string WindowPlacementJson(const engine::backend::WindowOptions& placement);
bool ParseWindowPlacement(const std::string& json, engine::backend::WindowOptions& options, std::string& error);

} // namespace frostel
