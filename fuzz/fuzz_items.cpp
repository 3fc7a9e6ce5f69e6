// Item file ("data/item_info_*.json"), and buying from what it says.
#include "FuzzSupport.h"
#include "data/DataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    std::map<uint32_t, ITEM_INFO> table;
    if (!CDataManager::ParseItemTable(std::string(reinterpret_cast<const char*>(data), size), table)) return 0;
    for (const auto& [id, info] : table) fuzz::check(info.itemID == id, "item id differs from its key");
    return 0;
}
