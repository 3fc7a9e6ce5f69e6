// The savings of play's drawing, each against the window's drawing before them, on the same
// frames: the game in a 540 x 960 window (run under Xvfb with LP_NUM_THREADS=2 and
// SDL_RENDER_VSYNC=0, as bench-game runs it), played to level 4 with a combo above 50, then
// FRAMES frames (default 600) of that play, each drawn and presented once in every way, the
// ways taken in a turning order so none is always first. For each way: the median and p99
// of drawing and presenting, the ratio of its median to the first way's on the same frames,
// the draw calls and the pixels handed to the rasteriser a frame (the quads' area within
// their clips), and the pixels read back from every 30th frame against the first way's
// (they must match).
//
//   draw_variants_bench [FRAMES]
#include "BenchGame.h"
#include "app/AppDelegate.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/Window.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/TextureCache.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace engine;

namespace {

constexpr int kFramesPerAnswer = 6;
constexpr int kCheckEvery = 30;

struct Way {
    const char* what;
    bool holdPictures;
    bool skipCoveredBackground;
    bool oneColourUntextured;
    bool trimTransparent;
};

// The first is the drawing as it was; each after it adds one saving to the one before.
const Way kWays[] = {
    {"as before (hidden quads left out)", false, false, false, false},
    {"+ sky and mountains held", true, false, false, false},
    {"+ no background under a cover", true, true, false, false},
    {"+ one-colour images untextured", true, true, true, false},
    {"+ transparent borders left out", true, true, true, true},
};
constexpr int kWayCount = sizeof kWays / sizeof kWays[0];

void apply(backend::SdlRenderer& renderer, const Way& way)
{
    renderer.setHoldPictures(way.holdPictures);
    renderer.setSkipCoveredBackground(way.skipCoveredBackground);
    Sprite::setOneColourUntextured(way.oneColourUntextured);
    renderer.setTrimTransparent(way.trimTransparent);
}

std::vector<uint8_t> readBack(SDL_Renderer* sdl)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const std::string dataDir = bench::prepareGame("draw-variants-bench");
    int code = 0;
    {
        backend::WindowOptions options;
        backend::Window window(options);
        if (!window.ok()) {
            std::fprintf(stderr, "draw_variants_bench: no window (run it under xvfb-run)\n");
            return 1;
        }
        frostel::AppDelegate app(FROSTEL_ASSET_DIR, "");
        app.applicationDidFinishLaunching();
        app.startScene("game-quick");
        auto* director = &Director::getInstance();
        director->setDrawEachFrame(false);
        int frame = 0;
        if (!bench::reachBusyPlay("draw_variants_bench", kFramesPerAnswer, frame)) return 1;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(window.sdlRenderer(), &info);
        backend::SdlRenderer& renderer = *window.renderer();
        std::vector<std::vector<double>> times(kWayCount);
        std::vector<long> differing(kWayCount, 0);
        std::vector<double> calls(kWayCount, 0), pixels(kWayCount, 0);
        int checked = 0;
        using clock = std::chrono::steady_clock;
        for (int i = 0; i < frames; ++i, ++frame) {
            if (frame % kFramesPerAnswer == 0) bench::answerRight();
            director->stepFrame(bench::kFrame);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            if (i % kCheckEvery == 0) {
                ++checked;
                std::vector<uint8_t> first;
                for (int w = 0; w < kWayCount; ++w) {
                    apply(renderer, kWays[w]);
                    director->drawScene();
                    std::vector<uint8_t> pixels = readBack(window.sdlRenderer());
                    if (w == 0)
                        first = std::move(pixels);
                    else
                        for (size_t p = 0; p < first.size(); p += 4)
                            differing[w] += std::memcmp(&first[p], &pixels[p], 3) != 0;
                }
            }
            for (int k = 0; k < kWayCount; ++k) {
                const int w = (i + k) % kWayCount;
                apply(renderer, kWays[w]);
                const auto start = clock::now();
                director->drawScene();
                SDL_RenderPresent(window.sdlRenderer());
                times[w].push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
                calls[w] += renderer.drawCallsLastFrame();
                pixels[w] += renderer.pixelsLastFrame();
            }
        }
        std::printf("%d frames of level-4 play, each drawn in every way; renderer %s, output 540x960, LP_NUM_THREADS=%s\n",
                    frames, info.name, std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");
        const double base = bench::percentile(times[0], 0.5);
        std::printf("%-40s %10s %10s %8s %7s %12s %18s\n", "way", "median ms", "p99 ms", "ratio", "calls", "pixels", "pixels differing");
        for (int w = 0; w < kWayCount; ++w) {
            const double median = bench::percentile(times[w], 0.5);
            std::printf("%-40s %10.3f %10.3f %8.3f %7.1f %12.0f %11ld in %d frames\n", kWays[w].what, median,
                        bench::percentile(times[w], 0.99), median / base, calls[w] / frames, pixels[w] / frames, differing[w],
                        checked);
            if (differing[w] != 0) code = 1;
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
