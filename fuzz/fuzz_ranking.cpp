// Ranking file ("rankData_dev.json"): loads whatever it holds, the next game keeps the top
// ten in order, and the saved list reads back the same.
#include "FuzzSupport.h"
#include "player/PlayerManager.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    CPlayerManager* player = CPlayerManager::Create();
    if (player->ApplyRankData(std::string(reinterpret_cast<const char*>(data), size))) {
        std::string saved = player->MakeRankJson();
        CPlayerManager::Release();
        player = CPlayerManager::Create();
        fuzz::check(player->ApplyRankData(saved), "own ranking does not parse");
        fuzz::check(player->MakeRankJson() == saved, "ranking does not read back the same");
        player->AddRankData(static_cast<unsigned>(size * 37));
        fuzz::check(player->m_vecRankData.size() <= CPlayerManager::MAX_RANK_COUNT, "more than ten");
        fuzz::check(std::is_sorted(player->m_vecRankData.begin(), player->m_vecRankData.end(), scoreComp),
                    "ranking out of order");
    }
    CPlayerManager::Release();
    return 0;
}
