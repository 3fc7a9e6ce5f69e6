#pragma once
// The application: it owns the three managers for the whole run, sets the engine up for
// the game when launching has finished, and passes going to the background and coming
// back on to the game.
#include "engine/core/Application.h"
#include <string>

namespace frostel {

class AppDelegate : public engine::Application {
public:
    // startScene: "logo" (the maker's logo, then the menu), "menu", "game" (with its
    // intro), "game-quick" (without) or "gallery"; empty: no first scene, the caller opens
    // one with startScene() (tests set the player up first).
    explicit AppDelegate(std::string assetsDir, std::string startScene = "logo");
    // The running scene leaves first (its layers save what the player earned), then the
    // managers go.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Opens a first scene by its name; false for a name it does not know.
    bool startScene(const std::string& name);
    // Between going to the background and coming back the game's frames stand still.
    bool IsInBackground() const { return m_bInBackground; }

private:
    std::string m_assetsDir;
    std::string m_startScene;
    bool m_bInBackground = false;
};

} // namespace frostel
