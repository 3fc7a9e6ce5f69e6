// A screen's tests boot this in place of the app: the managers as the program has them, the
// flow of the screens this test program links, and nothing of the app's own (its logo, its
// notices, the ad network's wiring), which the app's tests cover.
#include "harness/ScreenProgram.h"
#include "harness/TestProgram.h"

#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/core/NodeHandle.h"
#include "engine/tooling/AudioJournal.h"
#include "engine/tooling/Inspectors.h"
#include "flow/Managers.h"
#include "overlays/WaitLayer.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

namespace harness {

ScreenSet& LinkedScreens()
{
    static ScreenSet screens;
    return screens;
}

namespace {

class ScreenProgram : public TestProgram {
public:
    ScreenProgram()
    {
        CreateManagers();
        InstallSceneFlow(LinkedScreens().flow);
    }
    ~ScreenProgram() override
    {
        // The screens leave (and save) while the managers are still there.
        if (engine::Director::getInstance().getRunningScene()) engine::Director::getInstance().reset();
        engine::Inspectors::remove("audio");
        if (auto desktop = desktopActivity()) desktop->setSignInHandler({});
        ReleaseManagers();
        InstallSceneFlow({});
    }

    bool applicationDidFinishLaunching() override
    {
        auto& director = engine::Director::getInstance();
        director.setAnimationInterval(1.0 / 60.0);
        director.setDesignResolutionSize(engine::DESIGN_SIZE.width, engine::DESIGN_SIZE.height);
        director.setFrameSize(engine::DESIGN_SIZE);
        CPlayerManager::GetInstance().SetWaitLayerHandler(engine::withoutOwner([](bool show) { ShowWaitLayer(show); }));
        if (auto desktop = desktopActivity())
            desktop->setSignInHandler([] {
                for (const auto& open : LinkedScreens().openLocalRanking)
                    if (open()) return;
            });
        engine::Inspectors::add("audio", engine::WriteAudioJournal);
        CDataManager::GetInstance().Init();
        CPlayerManager::GetInstance().Init();
        return true;
    }
    void applicationDidEnterBackground() override
    {
        m_bInBackground = true;
        for (const auto& hook : LinkedScreens().toBackground) hook();
        engine::Director::getInstance().stopAnimation();
        CSoundManager::GetInstance().Pause();
    }
    void applicationWillEnterForeground() override
    {
        m_bInBackground = false;
        engine::Director::getInstance().startAnimation();
        CSoundManager::GetInstance().Resume();
    }
    bool startScene(const std::string& name) override
    {
        auto it = LinkedScreens().firstScenes.find(name);
        if (it == LinkedScreens().firstScenes.end()) return false;
        it->second();
        return true;
    }
    bool IsInBackground() const override { return m_bInBackground; }

private:
    static std::shared_ptr<platform::DesktopActivity> desktopActivity()
    {
        return std::dynamic_pointer_cast<platform::DesktopActivity>(platform::getJavaActivity());
    }

    bool m_bInBackground = false;
};

} // namespace

std::unique_ptr<TestProgram> MakeTestProgram() { return std::make_unique<ScreenProgram>(); }

} // namespace harness
