// What a frame of real play costs: the whole game booted headless (the application, its
// managers and data, a fresh save directory, a fixed seed), played by right answers ten
// times a second through the touch path until it stands at level 4 with a combo above
// 50; then ten seconds of that play are measured frame by frame:
//  - update: the frame's taps, main-thread queue, actions and per-frame updates;
//  - draw: drawing that frame with the headless software renderer.
// It prints the median and the 99th percentile of each, whether the update stays at or
// below 1 ms at the 99th percentile and 2 ms at most, how many glyph measurements the
// measured frames made (the HUD's numbers are measured ahead: none), and what measuring
// them ahead took as the game scene was made.
#include "BenchGame.h"
#include "app/AppDelegate.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "engine/tooling/ScriptCommands.h"
#include "game/MainScene.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "player/PlayerManager.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kMeasuredFrames = 600;   // ten seconds
constexpr int kFramesPerAnswer = 6;    // ten answers a second keep the combo going
constexpr double kUpdateTargetMs = 1.0;
constexpr double kUpdateMaxMs = 2.0;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }



} // namespace

int main()
{
    const std::string dataDir = bench::prepareGame("game-bench");
    IMG_Init(IMG_INIT_PNG);

    int code = 0;
    {
        backend::Headless headless;
        if (!headless.ok()) {
            std::fprintf(stderr, "game_bench: no headless renderer\n");
            return 1;
        }
        frostel::AppDelegate app(FROSTEL_ASSET_DIR, "");
        app.applicationDidFinishLaunching();
        const long measuredBefore = glyphMeasurementsMade();
        const auto started = Clock::now();
        app.startScene("game-quick");
        const double startMs = Ms(Clock::now() - started);
        std::printf("game scene made in %.1f ms, %ld glyph measurements ahead among it\n", startMs,
                    glyphMeasurementsMade() - measuredBefore);
        auto& director = Director::getInstance();

        // Into the thick of it: level 4 with a long combo.
        int frame = 0;
        if (!bench::reachBusyPlay("game_bench", kFramesPerAnswer, frame)) return 1;
        std::printf("reached level %u, combo %u, after %.1f s of play\n", GetScene()->m_nLevel,
                    CPlayerManager::GetInstance().m_nComboCount, frame / 60.0);

        std::vector<double> update, draw;
        unsigned answered = 0;
        const long measuredInPlay = glyphMeasurementsMade();
        for (int i = 0; i < kMeasuredFrames; ++i, ++frame) {
            auto t0 = Clock::now();
            if (frame % kFramesPerAnswer == 0) answered += bench::answerRight();
            director.stepFrame(bench::kFrame);
            auto t1 = Clock::now();
            headless.drawFrame();
            auto t2 = Clock::now();
            update.push_back(Ms(t1 - t0));
            draw.push_back(Ms(t2 - t1));
        }
        CMainScene* game = GetScene();
        if (!game || game->m_bGameOver) {
            std::fprintf(stderr, "game_bench: the game ended during the measured seconds\n");
            code = 1;
        } else {
            std::printf("measured %d frames at level %u, combo %u, %u right answers\n", kMeasuredFrames, game->m_nLevel,
                        CPlayerManager::GetInstance().m_nComboCount, answered);
        }
        const double p99 = bench::percentile(update, 0.99), most = bench::percentile(update, 1.0);
        std::printf("update per frame: median %.3f ms, p99 %.3f ms, max %.3f ms (target p99 <= %.1f ms: %s, max <= %.1f ms: %s)\n",
                    bench::percentile(update, 0.5), p99, most, kUpdateTargetMs, p99 <= kUpdateTargetMs ? "met" : "MISSED",
                    kUpdateMaxMs, most <= kUpdateMaxMs ? "met" : "MISSED");
        std::printf("glyph measurements in the measured frames: %ld (target 0)\n", glyphMeasurementsMade() - measuredInPlay);
        std::printf("draw per frame:   median %.3f ms, p99 %.3f ms, max %.3f ms\n", bench::percentile(draw, 0.5),
                    bench::percentile(draw, 0.99), bench::percentile(draw, 1.0));
        if (p99 > kUpdateTargetMs) code = 1;
    }
    Director::getInstance().reset();
    platform::setJavaActivity(nullptr);
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    IMG_Quit();
    std::filesystem::remove_all(dataDir);
    return code;
}
