/*
 * Puts the engine's process-wide services in a known state before a test and clears them after it,
 * so that no test meets what another left. SetUp resets the director before giving it sizes and
 * runs the empty scene last, once the renderer exists. Steps and taps then go to that same
 * director.
 */
#include "harness/EngineTest.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "engine/backend/Backend.h"

namespace harness {
using namespace engine;

void EngineTest::SetUp()
{
    auto& director = Director::getInstance();
    director.reset();
    director.setDesignResolutionSize(engine::DESIGN_SIZE.width, engine::DESIGN_SIZE.height);
    director.setFrameSize(engine::DESIGN_SIZE);
    FileUtils::getInstance().setSearchPaths({FROSTEL_TEST_ASSETS});
    FileUtils::getInstance().setWritablePath(m_dir.path());
    Random::seed(12345);
    AudioEngine::reset();
    m_headless = std::make_unique<backend::Headless>();
    m_scene = Scene::create();
    director.runWithScene(m_scene);
}

void EngineTest::TearDown()
{
    Director::getInstance().reset();
    m_scene = nullptr;
    m_headless.reset();
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
}

void EngineTest::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) Director::getInstance().stepFrame(dt);
}

// Adding 0.5 rounds to the nearest frame: 0.25 seconds gives 15.5, cut to 15.
void EngineTest::stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

void EngineTest::tap(Vec2 p) { Director::getInstance().getEventDispatcher()->tap(p); }

void EngineTest::tapNode(const Node* node)
{
    Rect box = node->getWorldBoundingBox();
    tap(Vec2(box.getMidX(), box.getMidY()));
}

} // namespace harness
