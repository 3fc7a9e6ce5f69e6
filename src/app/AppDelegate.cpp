#include "app/AppDelegate.h"

#include "app/GalleryScene.h"
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

namespace frostel {
using namespace engine;

void CreateManagers()
{
    CDataManager::Create();
    CSoundManager::Create();
    CPlayerManager::Create();
}

void ReleaseManagers()
{
    CPlayerManager::Release();
    CSoundManager::Release();
    CDataManager::Release();
}

AppDelegate::AppDelegate(std::string assetsDir) : m_assetsDir(std::move(assetsDir)) { CreateManagers(); }

AppDelegate::~AppDelegate() { ReleaseManagers(); }

bool AppDelegate::applicationDidFinishLaunching()
{
    auto* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(720, 1280);
    director->setFrameSize(Size(720, 1280));
    CDataManager::m_pInstance->Init();
    CPlayerManager::m_pInstance->Init();
    // The game's own scenes are not built yet; the gallery shows what it is made of.
    director->runWithScene(CGalleryScene::create(m_assetsDir));
    return true;
}

void AppDelegate::applicationDidEnterBackground() { CSoundManager::m_pInstance->Pause(); }

void AppDelegate::applicationWillEnterForeground() { CSoundManager::m_pInstance->Resume(); }

} // namespace frostel

void UpdateManagers(float dt)
{
    if (CSoundManager::m_pInstance) CSoundManager::m_pInstance->Update(dt);
    if (CPlayerManager::m_pInstance) CPlayerManager::m_pInstance->Update(dt);
}
