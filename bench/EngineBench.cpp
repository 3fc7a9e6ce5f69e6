// What a busy frame costs the engine: 5,000 sprites, each running a repeat-forever chain of
// move, scale and fade.
//  (a) the update of one frame (actions and per-frame updates, no drawing);
//  (b) drawing one headless frame, against the floor of the back end: the same quads
//      handed to SDL_RenderGeometry in one batch by hand on the same software renderer.
// The closing lines print both figures next to their targets.
#include "engine/actions/Actions.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/Headless.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace engine::choreo;

namespace {

constexpr int kSprites = 5000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kUpdateTargetMs = 1.0;
constexpr double kDrawTargetRatio = 1.3;

// A headless engine with the scene of the benchmark: 32 x 32 sprites of one texture,
// scattered over the 720 x 1280 surface, each on its own chain so no two line up.
class World {
public:
    World()
    {
        auto& director = Director::getInstance();
        director.reset();
        director.setDesignResolutionSize(engine::DESIGN_SIZE.width, engine::DESIGN_SIZE.height);
        director.setFrameSize(engine::DESIGN_SIZE);
        FileUtils::getInstance().setSearchPaths({FROSTEL_ASSET_DIR});
        m_headless = std::make_unique<backend::Headless>();
        director.setDrawEachFrame(false);
        auto* scene = Scene::create();
        director.runWithScene(scene);

        std::mt19937 rng(20261225);
        auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto channel = [&rng]() { return static_cast<uint8_t>(std::uniform_int_distribution<int>(128, 255)(rng)); };
        for (int i = 0; i < kSprites; ++i) {
            auto* sprite = Sprite::create("white.png");
            sprite->setPosition(uniform(40, 680), uniform(40, 1240));
            sprite->setColor(Color3B(channel(), channel(), channel()));
            scene->addChild(sprite);
            const Vec2 drift(uniform(-30, 30), uniform(-30, 30));
            const float move = uniform(0.5f, 2.0f), scale = uniform(0.3f, 1.2f), fade = uniform(0.4f, 1.5f);
            sprite->runAction(forever(then(
                moveBy(move, drift), scaleTo(scale, uniform(1.1f, 1.5f)), fadeOut(fade),
                fadeIn(fade * 0.7f), moveBy(move * 1.3f, drift * -1.0f), scaleTo(scale * 0.8f, 1.0f))));
        }
        m_ok = m_headless->ok() && TextureCache::getInstance().addImage("white.png") != nullptr;
    }

    ~World()
    {
        Director::getInstance().reset();
        m_headless.reset();
        TextureCache::getInstance().removeAll();
        AudioEngine::reset();
        Clock::reset();
    }

    bool ok() const { return m_ok; }
    backend::Headless& headless() { return *m_headless; }
    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) Director::getInstance().stepFrame(kFrame);
    }

private:
    std::unique_ptr<backend::Headless> m_headless;
    bool m_ok = false;
};

// Records the quads a frame draws, mapped to surface pixels exactly as SdlRenderer maps
// them (the surface here is the design area itself: y flips, nothing scales).
class QuadRecorder : public Renderer {
public:
    explicit QuadRecorder(float height) : m_height(height) {}
    void beginFrame(Color4B) override
    {
        vertices.clear();
        indices.clear();
        m_texture = nullptr;
        m_textureChanges = 0;
    }
    void drawQuad(const Texture* texture, const Vertex quad[4], bool, const Rect*) override
    {
        if (texture != m_texture && !vertices.empty()) ++m_textureChanges;
        m_texture = texture;
        const int base = static_cast<int>(vertices.size());
        SDL_Vertex mapped[4];
        backend::mapQuadToPixels(quad, 1.0f, 0.0f, 0.0f, m_height, mapped);
        vertices.insert(vertices.end(), mapped, mapped + 4);
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    int drawCallsLastFrame() const override { return 1 + m_textureChanges; }

    const Texture* texture() const { return m_texture; }
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

private:
    float m_height;
    const Texture* m_texture = nullptr;
    int m_textureChanges = 0;
};

void BM_UpdateFrame(benchmark::State& state)
{
    World world;
    if (!world.ok()) {
        state.SkipWithError("no headless renderer or no white.png in " FROSTEL_ASSET_DIR);
        return;
    }
    world.step(60); // past the first starts, into the steady state
    for (auto _ : state) Director::getInstance().stepFrame(kFrame);
    state.counters["sprites"] = kSprites;
}

// Engine and floor are timed in turns, frame by frame, so a busy machine weighs on both alike.
void BM_DrawFrame(benchmark::State& state)
{
    World world;
    if (!world.ok()) {
        state.SkipWithError("no headless renderer or no white.png in " FROSTEL_ASSET_DIR);
        return;
    }
    world.step(90); // a frame where the chains are all at different points
    auto& director = Director::getInstance();
    SDL_Renderer* sdl = backend::currentRenderer();

    QuadRecorder recorder(director.getVisibleSize().height);
    Renderer* engineRenderer = director.getRenderer();
    director.setRenderer(&recorder);
    director.drawScene();
    director.setRenderer(engineRenderer);
    const auto* texture = static_cast<const backend::SdlTexture*>(recorder.texture());
    SDL_Texture* sdlTexture = texture ? texture->textureFor(sdl) : nullptr;
    if (!sdlTexture || recorder.drawCallsLastFrame() != 1) {
        state.SkipWithError("the scene should draw in one batch of one texture");
        return;
    }
    const int vertexCount = static_cast<int>(recorder.vertices.size());
    const int indexCount = static_cast<int>(recorder.indices.size());

    auto drawEngine = [&] {
        director.drawScene();
        SDL_RenderFlush(sdl);
    };
    auto drawFloor = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, sdlTexture, recorder.vertices.data(), vertexCount, recorder.indices.data(), indexCount);
        SDL_RenderFlush(sdl);
    };
    // Both must put the same picture on the surface, or the floor is not the floor.
    auto picture = [&world] {
        const int w = static_cast<int>(world.headless().size().width), h = static_cast<int>(world.headless().size().height);
        std::vector<Color4B> pixels;
        pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(world.headless().pixelAt(x, y));
        return pixels;
    };
    drawEngine();
    const auto enginePicture = picture();
    drawFloor();
    if (picture() != enginePicture) {
        state.SkipWithError("the floor's picture differs from the engine's");
        return;
    }

    using clock = std::chrono::steady_clock;
    double engineSeconds = 0, floorSeconds = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool engineTurn = (turn == 0) == engineFirst;
            const auto start = clock::now();
            engineTurn ? drawEngine() : drawFloor();
            const double seconds = std::chrono::duration<double>(clock::now() - start).count();
            (engineTurn ? engineSeconds : floorSeconds) += seconds;
        }
        engineFirst = !engineFirst;
    }
    // The engine's own share: the same walk of the scene into a recorder, with no SDL at all.
    constexpr int kWalks = 20;
    director.setRenderer(&recorder);
    const auto walkStart = clock::now();
    for (int i = 0; i < kWalks; ++i) director.drawScene();
    const double walkSeconds = std::chrono::duration<double>(clock::now() - walkStart).count() / kWalks;
    director.setRenderer(engineRenderer);

    const double n = static_cast<double>(state.iterations());
    state.counters["walk_ms"] = walkSeconds * 1e3;
    state.counters["quads"] = vertexCount / 4;
    state.counters["draw_calls"] = engineRenderer->drawCallsLastFrame();
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = floorSeconds > 0 ? engineSeconds / floorSeconds : 0;
}

BENCHMARK(BM_UpdateFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The console output, and afterwards one line per target with its verdict.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_UpdateFrame", 0) == 0) m_updateMs = run.GetAdjustedRealTime();
            if (name.rfind("BM_DrawFrame", 0) == 0) {
                auto get = [&run](const char* key) {
                    auto it = run.counters.find(key);
                    return it == run.counters.end() ? -1.0 : static_cast<double>(it->second);
                };
                m_engineMs = get("engine_ms");
                m_floorMs = get("floor_ms");
                m_ratio = get("ratio");
                m_walkMs = get("walk_ms");
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmachine: %u cores\n", std::thread::hardware_concurrency());
        if (m_updateMs >= 0)
            std::printf("(a) update of one frame, %d sprites: %.3f ms (target <= %.1f ms): %s\n", kSprites, m_updateMs,
                        kUpdateTargetMs, m_updateMs <= kUpdateTargetMs ? "met" : "MISSED");
        if (m_ratio >= 0)
            std::printf("(b) headless draw of one frame: engine %.3f ms / floor %.3f ms = ratio %.3f (target <= %.1f): %s\n",
                        m_engineMs, m_floorMs, m_ratio, kDrawTargetRatio, m_ratio <= kDrawTargetRatio ? "met" : "MISSED");
        if (m_walkMs >= 0) std::printf("    of which the scene walk and quad building: %.3f ms\n", m_walkMs);
        std::fflush(stdout);
    }

private:
    double m_updateMs = -1, m_engineMs = -1, m_floorMs = -1, m_ratio = -1, m_walkMs = -1;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
