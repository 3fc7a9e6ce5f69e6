// Start-up as a player sees it: the game booted headless from the logo, as the program
// starts it, and run frame by frame (update and drawing, each frame timed) through the
// logo's 3.5 s and the menu's first second. Prints the time to the first frame, the
// slowest frame of the logo and of the menu's first second, and the memory at the end.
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
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kFrameTargetMs = 33;
constexpr float kLogoSeconds = 3.5f;



} // namespace

int main()
{
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto start = Clock::now();
    const std::string dataDir = bench::prepareGame("startup-bench");

    int code = 0;
    {
        backend::Headless headless;
        if (!headless.ok()) {
            std::fprintf(stderr, "startup_bench: no headless renderer\n");
            return 1;
        }
        frostel::AppDelegate app(FROSTEL_ASSET_DIR, "");
        app.applicationDidFinishLaunching();
        app.startScene("logo");
        auto& director = Director::getInstance();
        std::vector<double> logo, menu;
        double first = 0;
        const int logoFrames = static_cast<int>(kLogoSeconds * 60 + 0.5f);
        for (int frame = 0; frame < logoFrames + 60; ++frame) {
            const auto t0 = Clock::now();
            if (frame > 0) director.stepFrame(bench::kFrame);
            const auto tu = Clock::now();
            headless.drawFrame();
            const auto t1 = Clock::now();
            if (ms(t1 - t0) > 2 * kFrameTargetMs / 3)
                std::printf("frame %d (%.2f s): update %.1f ms, draw %.1f ms\n", frame, frame / 60.0, ms(tu - t0), ms(t1 - tu));
            if (frame == 0) first = ms(t1 - start);
            (frame < logoFrames ? logo : menu).push_back(ms(t1 - t0));
        }
        const double worst = std::max(bench::percentile(logo, 1.0), bench::percentile(menu, 1.0));
        std::printf("first frame %.1f ms after start (the program adds its own start-up to this)\n", first);
        std::printf("logo frames: median %.2f ms, slowest %.2f ms\n", bench::percentile(logo, 0.5), bench::percentile(logo, 1.0));
        std::printf("menu's first second: median %.2f ms, slowest %.2f ms (target <= %.0f ms: %s)\n", bench::percentile(menu, 0.5),
                    bench::percentile(menu, 1.0), kFrameTargetMs, worst <= kFrameTargetMs ? "met" : "MISSED");
        std::printf("images cached %zu, resident %ld kB\n", TextureCache::getInstance().size(), bench::residentKb());
    }
    Director::getInstance().reset();
    platform::setJavaActivity(nullptr);
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    std::filesystem::remove_all(dataDir);
    return code;
}
