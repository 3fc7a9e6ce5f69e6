#include "flow/Managers.h"

#include "data/DataManager.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

void CreateManagers()
{
    CDataManager::Create();
    CSoundManager::Create();
    // The settings are loaded with the data, and the mute switch they hold is the sound's.
    CDataManager::GetInstance().GetConfig().SetMuteHandler([](bool mute) { CSoundManager::GetInstance().SetMute(mute); });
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
    CSoundManager::GetInstance().Update(dt);
    CPlayerManager::GetInstance().Update(dt);
}
