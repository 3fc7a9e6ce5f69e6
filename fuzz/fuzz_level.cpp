// Level file ("data/level*.json"): the same file given to all five levels, then a whole
// game's worth of presents drawn from the queue.
#include "FuzzSupport.h"
#include "data/DataManager.h"
#include "engine/services/Random.h"

// Puts the input on disk under the level names, has a new manager load it, then pops and refills
// the present queue 200 times.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    const std::string& dir = fuzz::scratchDir();
    static bool linked = false;
    if (!linked) {
        linked = true;
        // The link target is relative, so data/level3.json leads to data/input.json beside it, and
        // later inputs only rewrite that one file.
        for (int level = 1; level <= 5; ++level)
            ::symlink("input.json", (dir + "data/level" + std::to_string(level) + ".json").c_str());
    }
    fuzz::writeFile(dir + "data/input.json", data, size);
    // Seeded from the size, so the same input repeats the same draws.
    engine::Random::seed(static_cast<uint32_t>(size));
    CDataManager* manager = CDataManager::Create();
    manager->Init();
    std::vector<unsigned> queue;
    manager->InitNextPresentList(queue);
    fuzz::check(manager->GetLevelUpCounts().size() == 4, "thresholds");
    for (int pop = 0; pop < 200; ++pop) {
        // Must precede front(), which is undefined on an empty vector.
        fuzz::check(!queue.empty(), "the queue ran dry");
        fuzz::check(queue.front() < PRESENT_KIND_COUNT, "a present without a button");
        queue.erase(queue.begin());
        manager->CheckAndRefillNextPresentList(queue);
    }
    CDataManager::Release();
    return 0;
}
