/*
 * Gives a benchmark its own isolated game, feeds it right answers frame by frame until play is
 * busy, and turns samples and process status into figures. Setup fills process-wide state (paths,
 * seed, activity), while the driver loop only steps frames and starts no scene, so the caller
 * starts one between the two.
 */
#include "BenchGame.h"

#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/tooling/ScriptCommands.h"
#include "game/MainScene.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "player/PlayerManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace engine;

namespace bench {

std::string prepareGame(const std::string& benchName)
{
    const std::string dataDir = (std::filesystem::temp_directory_path() / ("frostel-" + benchName + "/")).string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    FileUtils::getInstance().setSearchPaths({FROSTEL_ASSET_DIR});
    FileUtils::getInstance().setWritablePath(dataDir);
    Random::seed(20261224);
    auto activity = std::make_shared<platform::DesktopActivity>();
    activity->setLanguage("en");
    platform::setJavaActivity(activity);
    return dataDir;
}

bool answerRight()
{
    std::string error;
    const ScriptCommand* answer = ScriptCommands::find("answer");
    return answer && (*answer)({"right"}, error);
}

bool reachBusyPlay(const char* benchName, int framesPerAnswer, int& frames)
{
    auto playing = [] {
        CMainScene* game = GetScene();
        return game && game->m_nLevel >= 4 && CPlayerManager::GetInstance().m_nComboCount > 50 && !game->m_bPause;
    };
    // The cap is 60 * 120 = 7200 frames, two minutes of play at kFrame, so a game that stalls
    // cannot hold the bench for ever.
    for (frames = 0; frames < 60 * 120 && !playing(); ++frames) {
        if (frames % framesPerAnswer == 0) answerRight();
        Director::getInstance().stepFrame(kFrame);
        if (GetScene() && GetScene()->m_bGameOver) break;
    }
    if (playing()) return true;
    std::fprintf(stderr, "%s: the game did not reach level 4 with a combo above 50\n", benchName);
    return false;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cut picks the nearest rank: 5 values at p 0.5 give 0.5 * 4 + 0.5 =
    // 2.5, so index 2, the middle one.
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number follows the six characters of the label; stol skips the blanks before it and
    // stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace bench
