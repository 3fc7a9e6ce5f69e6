/*
 * Names the files the game saves and, at start, tries to claim the writable folder for them. The
 * outcome of the claim and the kind of run together decide whether the program goes on.
 */
#include "app/DataFolder.h"

#include "app/WindowPlacement.h"

#include "data/Config.h"
#include "data/SaveFile.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "player/PlayerManager.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace frostel {

const char* const* SaveFileNames()
{
    // ClaimDataFolder() walks this list with no count and stops at the null, so a new name goes in
    // before it.
    static const char* const names[] = {CPlayerManager::PLAYER_FILE, CPlayerManager::RANK_FILE,
                                        CPlayerManager::LAST_NAME_FILE, CConfig::CONFIG_FILE, kWindowPlacementFile,
                                        nullptr};
    return names;
}

bool ClaimDataFolder(bool headless)
{
    std::vector<std::string> files;
    for (const char* const* name = SaveFileNames(); *name; ++name) files.emplace_back(*name);
    std::error_code ignored;
    // The full path serves the messages alone; the claim does not use it.
    const std::string folder =
        std::filesystem::absolute(engine::FileUtils::getInstance().getWritablePath(), ignored).lexically_normal().string();
    std::string reason;
    switch (ClaimSaveFolder(files, reason)) {
    case SaveFolderClaim::Own: return true;
    // A folder that cannot be guarded does not stop the run, not even a headless one.
    case SaveFolderClaim::Unguarded:
        engine::log("frostel: the data folder %s cannot be kept for this copy of the game alone (%s); it saves there "
                    "all the same",
                    folder.c_str(), reason.c_str());
        return true;
    case SaveFolderClaim::InUse: break;
    }
    // Reached only for InUse, since the other two cases have returned.
    if (headless) {
        std::fprintf(stderr, "frostel: the data folder %s is in use by another copy of the game (%s); give another "
                             "--data-dir\n",
                     folder.c_str(), reason.c_str());
        return false;
    }
    engine::log("frostel: the data folder %s is in use by another copy of the game (%s); this one runs without saving",
                folder.c_str(), reason.c_str());
    return true;
}

} // namespace frostel
