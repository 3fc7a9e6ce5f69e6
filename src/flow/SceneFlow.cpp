#include "flow/SceneFlow.h"

#include "engine/services/Log.h"

#include <utility>

namespace {

SceneFlow g_flow;

// A program without that screen (a screen's own tests) says so instead of failing unseen.
template <typename F, typename... Args> auto run(const F& part, const char* what, Args&&... args)
{
    if (!part) {
        engine::log("scene flow: this program has no %s", what);
        return decltype(part(std::forward<Args>(args)...))();
    }
    return part(std::forward<Args>(args)...);
}

} // namespace

void InstallSceneFlow(SceneFlow flow) { g_flow = std::move(flow); }

void GoToMenu() { run(g_flow.goToMenu, "menu"); }
void GoToGame(bool quickStart) { run(g_flow.goToGame, "game", quickStart); }
void GoToRestart() { run(g_flow.goToRestart, "restart scene"); }

// Asked every frame by code that only wants to know: no line when there is no such screen.
engine::Node* GetMenuLayer() { return g_flow.menuLayer ? g_flow.menuLayer() : nullptr; }
engine::Node* GetGameLayer() { return g_flow.gameLayer ? g_flow.gameLayer() : nullptr; }

void OpenResults(engine::Node* gameLayer, bool newRecord) { run(g_flow.openResults, "results", gameLayer, newRecord); }
void PassBackKeyToResults(engine::Node* resultsLayer) { run(g_flow.passBackKeyToResults, "results", resultsLayer); }
