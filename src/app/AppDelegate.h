#pragma once
// The application: sets the engine up for the game when launching has finished, and
// passes going to the background and coming back on to the game.
#include "engine/Application.h"

#include <string>

namespace frostel {

class AppDelegate : public engine::Application {
public:
    explicit AppDelegate(std::string assetsDir, bool gallery = true);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_assetsDir;
    bool m_gallery;
};

} // namespace frostel
