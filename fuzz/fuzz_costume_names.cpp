// Costume names file ("data/costume_name_*.json"), read through the whole chain of the
// language files as the game reads it.
#include "FuzzSupport.h"
#include "data/DataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    const std::string& dir = fuzz::scratchDir();
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        std::ofstream(dir + "data/texts_us.json") << R"({"texts":[{"textID":1,"text":"ok"}]})";
        std::ofstream(dir + "data/item_info_us.json") << R"({"itemInfo":[{"itemID":0,"cost":5}]})";
    }
    fuzz::writeFile(dir + "data/costume_name_us.json", data, size);
    CDataManager* manager = CDataManager::Create();
    manager->LoadTextData(LANGUAGE_KIND_US);
    fuzz::check(manager->GetText(1) == "ok", "texts lost by a later file");
    for (unsigned id : {0u, 1u, 101u, 4294967295u}) (void)manager->GetCostumeText(id);
    CDataManager::Release();
    return 0;
}
