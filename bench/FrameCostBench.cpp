// What a busy frame of play asks of the renderer: the whole game booted headless with a
// fixed seed, played by right answers ten times a second until it stands at level 4 with a
// combo above 50; then ten seconds of that play are drawn frame by frame. It prints the
// draw calls per frame (median and most) and the headless drawing time, and how many
// images the texture cache holds and how much memory the process has.
// `frame_cost_bench [PLAY.png [RESULTS.png]]` also saves the last measured frame and, after
// the player stops answering and the game ends, the results screen: pictures to compare
// from one build of the renderer to the next.
#include "BenchGame.h"
#include "app/AppDelegate.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "engine/tooling/ScriptCommands.h"
#include "game/MainScene.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "player/PlayerManager.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kMeasuredFrames = 600;
constexpr int kFramesPerAnswer = 6;
constexpr int kDrawCallTarget = 25;




} // namespace

int main(int argc, char** argv)
{
    const std::string dataDir = bench::prepareGame("frame-cost-bench");

    int code = 0;
    {
        backend::Headless headless;
        if (!headless.ok()) {
            std::fprintf(stderr, "frame_cost_bench: no headless renderer\n");
            return 1;
        }
        frostel::AppDelegate app(FROSTEL_ASSET_DIR, "");
        app.applicationDidFinishLaunching();
        app.startScene("game-quick");
        auto& director = Director::getInstance();
        int frame = 0;
        if (!bench::reachBusyPlay("frame_cost_bench", kFramesPerAnswer, frame)) return 1;
        std::vector<double> calls, draw;
        for (int i = 0; i < kMeasuredFrames; ++i, ++frame) {
            if (frame % kFramesPerAnswer == 0) bench::answerRight();
            director.stepFrame(bench::kFrame);
            auto t0 = std::chrono::steady_clock::now();
            headless.drawFrame();
            auto t1 = std::chrono::steady_clock::now();
            draw.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            calls.push_back(director.getRenderer()->drawCallsLastFrame());
        }
        const double most = bench::percentile(calls, 1.0);
        std::printf("level %u, combo %u\n", GetScene()->m_nLevel, CPlayerManager::GetInstance().m_nComboCount);
        std::printf("draw calls per frame: median %.0f, most %.0f (target <= %d: %s)\n", bench::percentile(calls, 0.5), most,
                    kDrawCallTarget, most <= kDrawCallTarget ? "met" : "MISSED");
        std::printf("headless draw per frame: median %.3f ms, p99 %.3f ms\n", bench::percentile(draw, 0.5), bench::percentile(draw, 0.99));
        std::printf("images cached %zu, resident %ld kB\n", TextureCache::getInstance().size(), bench::residentKb());
        if (argc > 1) headless.saveScreenshot(argv[1]);
        if (argc > 2) {
            for (int i = 0; i < 60 * 90 && GetScene() && !GetScene()->m_bGameOver; ++i) director.stepFrame(bench::kFrame);
            for (int i = 0; i < 60 * 5; ++i) director.stepFrame(bench::kFrame);
            headless.saveScreenshot(argv[2]);
        }
    }
    Director::getInstance().reset();
    platform::setJavaActivity(nullptr);
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    std::filesystem::remove_all(dataDir);
    return code;
}
