#pragma once
// The screens a screen's test program links. Each piece in harness/screens/ (an object
// library, so its registration is always linked in) adds what its screen can do to the
// flow and the first scenes it can start; the stand-in application installs them.
#include "flow/SceneFlow.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace harness {

struct ScreenSet {
    SceneFlow flow;
    std::map<std::string, std::function<void()>> firstScenes;
    // What a screen does as the app goes away (a game pauses itself).
    std::vector<std::function<void()>> toBackground;
    // The desktop's answer to a leaderboard button, the local top ten: each screen that
    // can show it tries in turn (only one of them is up at a time); true once one did.
    std::vector<std::function<bool()>> openLocalRanking;
};

ScreenSet& LinkedScreens();

} // namespace harness
