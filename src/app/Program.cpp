#include "app/Program.h"

#include "app/AppDelegate.h"
#include "instruments/Autoplay.h"
#include "app/DataFolder.h"
#include "instruments/FrameReport.h"
#include "app/LaunchOptions.h"
#include "instruments/QuadRecorder.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/FrameSync.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Random.h"
#include "engine/services/System.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/backend/Window.h"
#include "bridge/DesktopActivity.h"
#include "platform/SimulatedAdNetwork.h"
#include "platform/GameSharing.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace frostel {
using namespace engine;
namespace fs = std::filesystem;

namespace {

// The number of the signal that asked the program to end, or 0.
volatile std::sig_atomic_t g_interrupted = 0;

using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - since).count();
}

// When the program started, for --quit-after.
SteadyClock::time_point g_started;

bool timeIsUp(const LaunchOptions& options) { return options.quitAfter && msSince(g_started) >= *options.quitAfter * 1000; }

// What a run measures when asked: every frame's cost, and the quads of some frames. Made
// once the back end has installed its renderer; the recorder then stands in front of it
// until the run ends.
class Measuring {
public:
    explicit Measuring(const LaunchOptions& options) : m_reportPath(options.frameReport)
    {
        auto& director = Director::getInstance();
        if (!m_reportPath.empty()) m_report = std::make_unique<FrameReport>();
        if (!options.recordQuads.empty() && director.getRenderer()) {
            m_inner = director.getRenderer();
            m_recorder = std::make_unique<QuadRecorder>(*m_inner, options.recordQuads, options.recordEvery);
            if (m_recorder->ok())
                director.setRenderer(m_recorder.get());
            else
                m_recorder.reset();
        }
    }
    ~Measuring()
    {
        if (m_recorder && Director::getInstance().getRenderer() == m_recorder.get())
            Director::getInstance().setRenderer(m_inner);
    }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

    void frameBegan()
    {
        if (m_recorder) m_recordedBefore = m_recorder->framesRecorded();
        if (m_report) m_report->frameBegan();
    }
    void frameEnded()
    {
        if (m_report) m_report->frameEnded(m_recorder && m_recorder->framesRecorded() != m_recordedBefore);
    }
    void presented(double ms)
    {
        if (m_recorder) m_recorder->notePresent(ms);
    }
    // Written while the run's last scene is still up, so the memory is the run's.
    void finish()
    {
        if (m_report) m_report->write(m_reportPath);
        m_report.reset();
    }

private:
    std::string m_reportPath;
    std::unique_ptr<FrameReport> m_report;
    Renderer* m_inner = nullptr;
    std::unique_ptr<QuadRecorder> m_recorder;
    int m_recordedBefore = 0;
};

std::string defaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/frostel/";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/frostel/";
    return "./frostel-data/";
}

std::string absolute(const std::string& path)
{
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// Where an installed program's assets are, from the folder it is in; the build sets it
// from the install layout, so the tree is found wherever the prefix is put.
#ifndef FROSTEL_INSTALLED_ASSETS
#define FROSTEL_INSTALLED_ASSETS "../share/frostel/assets"
#endif

// Whether a folder is the built asset tree: it holds the game's texts, an image every
// screen draws and a font. A folder of something else (or nothing) would start a game of
// blank screens and missing images that reports success.
bool isAssetTree(const std::string& dir)
{
    std::error_code ignored;
    for (const char* part : {"data/texts_us.json", "white.png", "fonts/helsinki.ttf"})
        if (!fs::is_regular_file(fs::path(dir) / part, ignored)) return false;
    return true;
}

// The built asset tree: --assets, else where FROSTEL_ASSETS points, else beside the
// program (a build tree), else in the program's install prefix, else assets/ in the
// current folder. "" when there is none; `lookedIn` then names every place tried.
std::string findAssetsDir(const LaunchOptions& options, std::string& lookedIn)
{
    std::vector<std::string> candidates;
    if (!options.assetsDir.empty()) {
        candidates.push_back(options.assetsDir);
    } else if (const char* env = std::getenv("FROSTEL_ASSETS"); env && *env) {
        candidates.push_back(env);
    } else {
        if (std::string base = System::programDirectory(); !base.empty()) {
            candidates.push_back(base + "assets");
            candidates.push_back(absolute(base + FROSTEL_INSTALLED_ASSETS));
        }
        candidates.push_back("assets");
    }
    for (const std::string& dir : candidates)
        if (isAssetTree(dir)) return dir;
    for (const std::string& dir : candidates) {
        const std::string full = absolute(dir);
        if (lookedIn.find(full) != std::string::npos) continue;
        std::error_code ignored;
        lookedIn += (lookedIn.empty() ? "" : " nor ") + full +
                    (fs::is_directory(dir, ignored) ? " (a folder without the game's data, images and fonts)" : "");
    }
    if (options.assetsDir.empty() && std::getenv("FROSTEL_ASSETS") && *std::getenv("FROSTEL_ASSETS"))
        lookedIn += " (from FROSTEL_ASSETS)";
    return {};
}

// The whole script, read before anything loads so a wrong path costs nothing.
bool readScript(const std::string& path, std::string& text, std::string& error)
{
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        error = "it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) {
        error = "it cannot be read";
        return false;
    }
    text = whole.str();
    return true;
}

// The window's frame loop, a pass at a time: the window's events, then a frame paced to the
// frame interval; or, while the app is away (minimised, out of focus, a video playing),
// only the time of the world outside the game, at a slower beat.
class WindowLoop {
public:
    WindowLoop(backend::Window& window, AppDelegate& app, Measuring& measuring, const LaunchOptions& options)
        : m_window(window), m_app(app), m_measuring(measuring), m_options(options), m_last(SteadyClock::now())
    {
    }

    // One pass; false once the program is to end: the window was closed, a signal came,
    // --quit-after is up (also while away, where no frame runs) or the game asked to end.
    bool pass()
    {
        auto& director = Director::getInstance();
        if (m_closed || director.isEnding() || g_interrupted || timeIsUp(m_options)) return false;
        m_measuring.frameBegan();
        if (!m_window.pumpEvents(m_app)) {
            m_closed = true;
            return false;
        }
        const auto now = SteadyClock::now();
        const double elapsed = std::chrono::duration<double>(now - m_last).count();
        // Taken before any wait, so every wait is counted once: by the frame after it.
        m_last = now;
        if (!director.isAnimating()) {
            // The picture stays as it was, and the world keeps its time: work handed over by
            // other threads arrives (it may bring the app back) and a video that plays ends.
            director.stepFrame(static_cast<float>(elapsed));
            director.drawScene();
            m_window.present();
            std::this_thread::sleep_for(kAwayBeat);
            return true;
        }
        // A long stall (a dragged window, a debugger) is not a long frame for the game.
        director.stepFrame(std::min(static_cast<float>(elapsed), kLongestFrame));
        const auto presenting = SteadyClock::now();
        m_window.present();
        m_measuring.presented(msSince(presenting));
        m_measuring.frameEnded();
        std::this_thread::sleep_until(now + std::chrono::duration_cast<SteadyClock::duration>(
                                                std::chrono::duration<double>(director.getAnimationInterval())));
        return true;
    }
    bool closed() const { return m_closed; }

private:
    static constexpr auto kAwayBeat = std::chrono::milliseconds(50);
    static constexpr float kLongestFrame = 0.1f;

    backend::Window& m_window;
    AppDelegate& m_app;
    Measuring& m_measuring;
    const LaunchOptions& m_options;
    SteadyClock::time_point m_last;
    bool m_closed = false;
};

// A script in a window: its commands go through the window's loop, its events and its
// pictures, in real time.
class WindowScreen : public ScriptScreen {
public:
    WindowScreen(WindowLoop& loop, backend::Window& window, AppDelegate& app) : m_loop(loop), m_window(window), m_app(app) {}

    void run(double seconds) override
    {
        // Frames until the time is up; the last ends within half a frame of it, as 60 Hz
        // frames headless do.
        const auto until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                     std::chrono::duration<double>(seconds - kHalfFrame));
        while (m_open && SteadyClock::now() < until) m_open = m_loop.pass();
    }
    bool isOpen() const override { return m_open && !Director::getInstance().isEnding(); }
    bool saveScreenshot(const std::string& path) override { return m_window.saveScreenshot(path); }
    void tap(Vec2 point) override { m_window.tap(point, m_app); }
    void pressKey(KeyCode code) override { m_window.pressKey(code, m_app); }
    void setBackground(bool background) override { m_window.setBackground(background, m_app); }
    void close() override
    {
        m_window.requestClose();
        // The quit event is the window's next event: the loop ends at it.
        while (m_open) m_open = m_loop.pass();
    }

private:
    static constexpr double kHalfFrame = 0.5 / 60.0;
    WindowLoop& m_loop;
    backend::Window& m_window;
    AppDelegate& m_app;
    bool m_open = true;
};

int runWindowed(const LaunchOptions& options, const std::string& script, AppDelegate& app)
{
    backend::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    backend::Window window(windowOptions);
    if (!window.ok()) {
        log("frostel: no window could be opened; run it headless with --headless --script FILE");
        return 1;
    }
    // A rewarded video takes the window away while it plays, as a phone's ad would.
    platform::SimulatedAdNetwork::getInstance().setAppLifecycle(
        [&window, &app](bool playing) { window.setVideoPlaying(playing, app); });
    app.applicationDidFinishLaunching();
    Measuring measuring(options);
    WindowLoop loop(window, app, measuring, options);
    int code = 0;
    if (!options.scriptFile.empty()) {
        WindowScreen screen(loop, window, app);
        ScriptDriver driver(app, screen);
        driver.setInterruptFlag(&g_interrupted);
        code = driver.runText(script, options.scriptFile);
    } else {
        while (loop.pass()) {
        }
    }
    measuring.finish();
    Director::getInstance().reset();
    return code;
}

int runHeadless(const LaunchOptions& options, const std::string& script, AppDelegate& app)
{
    backend::Headless headless;
    if (!headless.ok()) return 1;
    platform::SimulatedAdNetwork::getInstance().setAppLifecycle([&app](bool background) {
        if (background)
            app.applicationDidEnterBackground();
        else
            app.applicationWillEnterForeground();
    });
    if (options.drawFrames) Director::getInstance().setDrawEachFrame(true);
    app.applicationDidFinishLaunching();
    Measuring measuring(options);
    ScriptDriver driver(app, headless);
    driver.setInterruptFlag(&g_interrupted);
    driver.setFrameHooks([&measuring] { measuring.frameBegan(); }, [&measuring] { measuring.frameEnded(); });
    int code = 0;
    if (!options.scriptFile.empty()) {
        code = driver.runText(script, options.scriptFile);
    } else {
        // No script: run in real time until interrupted (soak runs, profiling).
        while (!g_interrupted && !Director::getInstance().isEnding()) {
            driver.stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    measuring.finish();
    Director::getInstance().reset();
    return code;
}

} // namespace

int runProgram(int argc, char** argv)
{
    g_started = SteadyClock::now();
    std::string error;
    auto parsed = parseLaunchOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "frostel: %s (try --help)\n", error.c_str());
        return 2;
    }
    const LaunchOptions options = *parsed;
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    std::optional<std::time_t> now;
    if (!options.now.empty()) {
        now = Clock::parseLocal(options.now, error);
        if (!now) {
            std::fprintf(stderr, "frostel: --now takes %s (try --help)\n", error.c_str());
            return 2;
        }
    }
    std::string script;
    if (!options.scriptFile.empty() && !readScript(options.scriptFile, script, error)) {
        std::fprintf(stderr, "frostel: cannot read the script %s: %s\n", absolute(options.scriptFile).c_str(),
                     error.c_str());
        return 2;
    }
    if (!ScriptDriver::checkText(script, options.scriptFile, error)) {
        std::fprintf(stderr, "frostel: %s\n", error.c_str());
        return 2;
    }
    std::string lookedIn;
    const std::string assets = findAssetsDir(options, lookedIn);
    if (assets.empty()) {
        std::fprintf(stderr, "frostel: no asset tree at %s; give the built tree with --assets DIR\n",
                     lookedIn.c_str());
        return 2;
    }
    if (!options.headless) {
        // With no display SDL falls back to a driver that draws into memory: the game would
        // run unseen, for good, at the cost of a core.
        const std::string driver = System::videoDriver(error);
        if (driver.empty()) {
            std::fprintf(stderr, "frostel: no window can be opened (%s); run it headless: --headless --script FILE\n",
                         error.c_str());
            return 1;
        }
        // A driver without a screen (SDL's offscreen and dummy ones) draws where nobody sees
        // it: a person would wait for a window that never shows. A script needs no one to
        // see it, and runs there as in any window (tests drive the window so).
        if (System::isScreenlessDriver(driver) && options.scriptFile.empty()) {
            std::fprintf(stderr,
                         "frostel: no window can be opened: there is no display (the video driver is \"%s\"); "
                         "run it headless: --headless --script FILE\n",
                         driver.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, [](int signal) { g_interrupted = signal; });
    std::signal(SIGTERM, [](int signal) { g_interrupted = signal; });

    if (options.seed)
        Random::seed(*options.seed);
    else
        Random::seedFromEntropy();
    if (now) Clock::setNow(*now);

    FileUtils::getInstance().setSearchPaths({assets});
    FileUtils::getInstance().setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    if (!FileUtils::getInstance().checkWritablePath(error))
        log("frostel: saves cannot be kept in %s (%s); the game runs, but nothing it saves will last",
            absolute(FileUtils::getInstance().getWritablePath()).c_str(), error.c_str());
    else if (!ClaimDataFolder(options.headless))
        return 2;

    System::startUp();
    auto activity = std::make_shared<platform::DesktopActivity>();
    if (!options.language.empty()) activity->setLanguage(options.language);
    activity->setExitHandler([] { Director::getInstance().end(); });
    activity->setScoreReadyHandler(GameSharing::callCppCallback);
    platform::setJavaActivity(activity);
    if (!options.adsMode.empty()) platform::SimulatedAdNetwork::getInstance().setMode(*platform::parseAdNetworkMode(options.adsMode));

    // The autoplay draws from a generator of its own, seeded from the same --seed.
    Autoplay autoplay(options.seed ? *options.seed : std::random_device{}());
    if (options.autoplay) autoplay.start(*options.autoplay);
    // A script's frames are stepped by the script driver: the time is looked at each frame.
    if (options.quitAfter)
        Director::getInstance().addInputSource("quit-after", [&options](float) {
            if (timeIsUp(options)) Director::getInstance().end();
        });

    int code = 0;
    {
        AppDelegate app(assets, options.scene);
        code = options.headless ? runHeadless(options, script, app) : runWindowed(options, script, app);
        platform::SimulatedAdNetwork::getInstance().setAppLifecycle(nullptr);
    }
    Director::getInstance().removeInputSource("quit-after");
    platform::setJavaActivity(nullptr);
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    System::shutDown();
    return code;
}

} // namespace frostel
