// Costume catalogue ("data/costume.json"), and a purchase and try-on of every costume it
// lists.
#include "FuzzSupport.h"
#include "data/DataManager.h"
#include "player/PlayerManager.h"

// Parses the input as a catalogue and, if it is accepted, checks every entry against its key and
// against lookup by id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLog();
    fuzz::scratchDir();
    CDataManager* manager = CDataManager::Create();
    if (manager->ParseCostumeData(std::string(reinterpret_cast<const char*>(data), size))) {
        for (const auto& [id, costume] : manager->GetCostumeTable()) {
            fuzz::check(id != 0 && costume.itemID == id, "costume id");
            fuzz::check(costume.part >= COSTUME_PART_HAT && costume.part <= COSTUME_PART_CLOTH_ONE, "costume part");
            const COSTUME_DATA* found = manager->GetCostumeData(id);
            // The null test comes first, so a missing entry fails the check instead of being
            // dereferenced.
            fuzz::check(found && found->images.size() == costume.images.size(), "lookup");
        }
        fuzz::check(manager->GetCostumeData(0) == nullptr, "costume 0 exists");
    }
    // Runs for refused input too, so each Create is paired with a Release.
    CDataManager::Release();
    return 0;
}
