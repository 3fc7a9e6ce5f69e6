// A HUD number changing its text, the way the score does every frame: the label gets a
// new string and is drawn. Reports the time per change and the heap allocations per
// change (counted by replacing the global allocator of this program).
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// GCC cannot see that these deletes pair with the news above them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

struct Case {
    const char* font;
    float size;
    int outline;
    bool shadow;
    bool glyphs;  // drawn glyph by glyph, as the HUD's numbers are
};

void LabelChange(benchmark::State& state, Case c)
{
    Director::getInstance().reset();
    Director::getInstance().setDesignResolutionSize(engine::DESIGN_SIZE.width, engine::DESIGN_SIZE.height);
    Director::getInstance().setFrameSize(engine::DESIGN_SIZE);
    FileUtils::getInstance().setSearchPaths({FROSTEL_ASSET_DIR});
    {
        backend::Headless headless;
        auto* scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        auto* label = Label::createWithTTF("0", c.font, c.size);
        label->setPosition(360, 1070);
        if (c.shadow) label->enableShadow(Color4B::BLACK(), Size(0, -2));
        if (c.outline) label->enableOutline(Color4B::BLACK(), c.outline);
        label->setGlyphCache(c.glyphs);
        scene->addChild(label);
        Director::getInstance().stepFrame(1.0f / 60);
        unsigned score = 1234;
        // The strings are made before timing: the game's own to_string is not the label's cost.
        std::string texts[64];
        for (int i = 0; i < 64; ++i) texts[i] = std::to_string(score + 37u * static_cast<unsigned>(i));
        // Warm up whatever the label caches.
        for (auto& t : texts) label->setString(t), label->updateContent();
        long allocations = 0;
        long changes = 0;
        int i = 0;
        for (auto _ : state) {
            const long before = g_allocations.load(std::memory_order_relaxed);
            label->setString(texts[i++ & 63]);
            label->updateContent();
            allocations += g_allocations.load(std::memory_order_relaxed) - before;
            ++changes;
        }
        state.counters["allocs_per_change"] = static_cast<double>(allocations) / static_cast<double>(changes);
        Director::getInstance().reset();
    }
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
}

} // namespace

// The HUD's numbers as the game draws them (glyph by glyph), and the same as whole pictures.
BENCHMARK_CAPTURE(LabelChange, score_70_outline2_shadow, Case{"fonts/helsinki.ttf", 70, 2, true, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LabelChange, coins_40_outline1, Case{"fonts/helsinki.ttf", 40, 1, false, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LabelChange, combo_200_outline10, Case{"fonts/helsinki.ttf", 200, 10, false, true})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LabelChange, score_as_picture, Case{"fonts/helsinki.ttf", 70, 2, true, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LabelChange, coins_as_picture, Case{"fonts/helsinki.ttf", 40, 1, false, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LabelChange, plain_40_as_picture, Case{"fonts/helsinki.ttf", 40, 0, false, false})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
