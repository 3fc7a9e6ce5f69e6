#include "app/Program.h"

#include "app/AppDelegate.h"
#include "app/LaunchOptions.h"
#include "app/ScriptDriver.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/backend/Window.h"
#include "platform/DesktopActivity.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace frostel {
using namespace engine;
namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

std::string defaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/frostel/";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/frostel/";
    return "./frostel-data/";
}

// The built asset tree: beside the program, or where FROSTEL_ASSETS points.
std::string defaultAssetsDir()
{
    if (const char* env = std::getenv("FROSTEL_ASSETS"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        if (fs::is_directory(dir)) return dir;
    }
    return "assets";
}

void runWindowed(const LaunchOptions& options, AppDelegate& app)
{
    backend::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    backend::Window window(windowOptions);
    if (!window.ok()) {
        log("frostel: no window could be opened; try --headless --script FILE");
        return;
    }
    app.applicationDidFinishLaunching();
    auto* director = Director::getInstance();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!director->isEnding() && !g_interrupted) {
        if (!window.pumpEvents(app)) break;
        if (app.IsInBackground()) {
            // Minimised or out of focus: no frames, so a game waits where it was left; the
            // picture stays as it was. Work handed over by other threads still arrives (it
            // may bring the app back).
            MainThreadQueue::getInstance().drain();
            director->drawScene();
            window.present();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = clock::now();
            continue;
        }
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A long stall (a dragged window, a debugger) is not a long frame for the game.
        director->stepFrame(std::min(dt, 0.1f));
        window.present();
        auto frameEnd = last + std::chrono::duration_cast<clock::duration>(
                                   std::chrono::duration<double>(director->getAnimationInterval()));
        std::this_thread::sleep_until(frameEnd);
    }
    director->reset();
}

int runHeadless(const LaunchOptions& options, AppDelegate& app)
{
    backend::Headless headless;
    if (!headless.ok()) return 1;
    app.applicationDidFinishLaunching();
    ScriptDriver driver(app, headless);
    int code = 0;
    if (!options.scriptFile.empty()) {
        code = driver.runFile(options.scriptFile);
    } else {
        // No script: run in real time until interrupted (soak runs, profiling).
        while (!g_interrupted && !Director::getInstance()->isEnding()) {
            driver.stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    Director::getInstance()->reset();
    return code;
}

} // namespace

int runProgram(int argc, char** argv)
{
    std::string error;
    auto parsed = parseLaunchOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "frostel: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    const LaunchOptions options = *parsed;
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    std::signal(SIGINT, [](int) { g_interrupted = 1; });
    std::signal(SIGTERM, [](int) { g_interrupted = 1; });

    if (options.seed)
        Random::seed(*options.seed);
    else
        Random::seedFromEntropy();
    if (!options.now.empty()) {
        auto t = Clock::parseLocal(options.now);
        if (!t) {
            std::fprintf(stderr, "frostel: --now takes a local time like 2026-12-25T10:00:00\n");
            return 2;
        }
        Clock::setNow(*t);
    }

    const std::string assets = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    if (!fs::is_directory(assets)) log("frostel: no asset tree at %s; images, fonts and sounds will be missing", assets.c_str());
    FileUtils::getInstance().setSearchPaths({assets});
    FileUtils::getInstance().setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);

    IMG_Init(IMG_INIT_PNG);
    auto activity = std::make_shared<platform::DesktopActivity>();
    if (!options.language.empty()) activity->setLanguage(options.language);
    activity->setExitHandler([] { Director::getInstance()->end(); });
    platform::setJavaActivity(activity);

    int code = 0;
    {
        AppDelegate app(assets, options.scene);
        if (options.headless)
            code = runHeadless(options, app);
        else
            runWindowed(options, app);
    }
    platform::setJavaActivity(nullptr);
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return code;
}

} // namespace frostel
