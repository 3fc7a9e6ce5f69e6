#pragma once
// The application: it owns the three managers for the whole run, sets the engine up for
// the game when launching has finished, and passes going to the background and coming
// back on to the game.
#include "engine/core/Application.h"

#include <string>

namespace engine {
class Scene;
}

namespace frostel {

// The managers are made in the order data, sound, player and released in reverse.
void CreateManagers();
void ReleaseManagers();
// Sound fades, then the player's timers; the screens that run the game call it per frame.
void UpdateManagers(float dt);

class AppDelegate : public engine::Application {
public:
    // Where the program opens: the game, or the asset gallery (--gallery).
    enum class StartScene { Game, Gallery };

    explicit AppDelegate(std::string assetsDir, StartScene start = StartScene::Game);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The scene the program opens on.
    engine::Scene* CreateFirstScene() const;

private:
    std::string m_assetsDir;
    StartScene m_eStart;
};

} // namespace frostel
