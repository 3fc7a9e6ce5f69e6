// Player file ("player_data.json"): whatever it holds, what the game writes back reads back
// to the same state.
#include "FuzzSupport.h"
#include "player/PlayerManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    CPlayerManager* player = CPlayerManager::Create();
    if (player->ApplyPlayerData(std::string(reinterpret_cast<const char*>(data), size))) {
        std::string saved = player->MakePlayerJson();
        CPlayerManager::Release();
        player = CPlayerManager::Create();
        fuzz::check(player->ApplyPlayerData(saved), "own save does not parse");
        fuzz::check(player->MakePlayerJson() == saved, "save does not read back the same");
        for (unsigned id : player->m_vecHasCostumes) fuzz::check(id != 0, "costume 0 owned");
    }
    CPlayerManager::Release();
    return 0;
}
