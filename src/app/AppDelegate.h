#pragma once
// The application: it owns the three managers for the whole run, sets the engine up for
// the game when launching has finished, and passes going to the background and coming
// back on to the game.
#include "engine/core/Application.h"
#include "flow/Managers.h"

#include <string>

namespace frostel {

// The managers are made in the order data, sound, player and released in reverse.
void CreateManagers();
void ReleaseManagers();

class AppDelegate : public engine::Application {
public:
    explicit AppDelegate(std::string assetsDir);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_assetsDir;
};

} // namespace frostel
