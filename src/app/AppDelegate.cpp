#include "app/AppDelegate.h"

#include "app/GalleryScene.h"
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/services/Log.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

namespace frostel {
using namespace engine;

void CreateManagers()
{
    CDataManager::Create();
    CSoundManager::Create();
    // The settings are loaded with the data, and the mute switch they hold is the sound's.
    CDataManager::m_pInstance->GetConfig().SetMuteHandler([](bool mute) {
        if (CSoundManager::m_pInstance) CSoundManager::m_pInstance->SetMute(mute);
    });
    CPlayerManager::Create();
}

void ReleaseManagers()
{
    CPlayerManager::Release();
    CSoundManager::Release();
    CDataManager::Release();
}

void UpdateManagers(float dt)
{
    if (CSoundManager::m_pInstance) CSoundManager::m_pInstance->Update(dt);
    if (CPlayerManager::m_pInstance) CPlayerManager::m_pInstance->Update(dt);
}

AppDelegate::AppDelegate(std::string assetsDir, StartScene start) : m_assetsDir(std::move(assetsDir)), m_eStart(start)
{
    CreateManagers();
}

AppDelegate::~AppDelegate() { ReleaseManagers(); }

bool AppDelegate::applicationDidFinishLaunching()
{
    auto* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(720, 1280);
    director->setFrameSize(Size(720, 1280));
    CDataManager::m_pInstance->Init();
    CPlayerManager::m_pInstance->Init();
    director->runWithScene(CreateFirstScene());
    return true;
}

Scene* AppDelegate::CreateFirstScene() const
{
    if (m_eStart == StartScene::Gallery) return CGalleryScene::create(m_assetsDir);
    // The game opens on its logo scene once that is built; until then on what the game is
    // made of, saying so, so nobody takes the gallery for the game.
    log("frostel: the game's first scene is not in this build yet; showing the asset gallery");
    return CGalleryScene::create(m_assetsDir);
}

void AppDelegate::applicationDidEnterBackground() { CSoundManager::m_pInstance->Pause(); }

void AppDelegate::applicationWillEnterForeground() { CSoundManager::m_pInstance->Resume(); }

} // namespace frostel
