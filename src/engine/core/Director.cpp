#include "engine/core/Director.h"

#include "engine/focus/Focus.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FrameSync.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/System.h"
#include "engine/services/TextureCache.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <vector>

namespace engine {

Director::Director() : m_focus(std::make_unique<Focus>()) {}

Director::~Director() = default;

Director& Director::getInstance()
{
    // Never destroyed: nodes still alive at exit unregister themselves through it.
    static Director* instance = new Director();
    return *instance;
}

void Director::setDesignResolutionSize(float width, float height)
{
    m_design = {width, height};
    setFrameSize(m_frame);
}

void Director::setFrameSize(const Size& pixels)
{
    m_frame = pixels;
    // Fixed height: the design height always fills the frame; the width follows the aspect.
    if (pixels.height > 0 && pixels.width > 0)
        m_visible = {m_design.height * pixels.width / pixels.height, m_design.height};
    else
        m_visible = m_design;
}

void Director::setPixelsPerPoint(float pixels)
{
    if (!(pixels > 0)) return;
    if (pixels != m_pixelsPerPoint) m_pixelsChangedFrame = m_frames;
    m_pixelsPerPoint = pixels;
    TextureCache::getInstance().setPixelScale(pixels);
}

void Director::runWithScene(Scene* scene)
{
    if (m_running)
        replaceScene(scene);
    else if (scene) {
        forgetOrphan(scene);
        m_running = scene;
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
}

void Director::showScene(Scene* scene)
{
    if (m_running)
        replaceScene(scene);
    else
        runWithScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (m_events.isDispatching() || m_switching) {
        // A scene asked for earlier in this dispatch never comes: it is freed instead.
        if (m_pending && m_pending != scene) adoptOrphan(m_pending);
        forgetOrphan(scene);
        m_pending = scene == m_running ? nullptr : scene;
        return;
    }
    switchTo(scene);
}

void Director::applyPendingScene()
{
    if (m_switching || m_events.isDispatching()) return;
    while (Scene* scene = m_pending) {
        m_pending = nullptr;
        switchTo(scene);
    }
}

void Director::switchTo(Scene* scene)
{
    if (!scene || scene == m_running) return;
    m_switching = true;
    Scene* old = m_running;
    forgetOrphan(scene);
    m_running = scene;
    if (old) {
        // A touch in progress belongs to the old scene's buttons; it ends with them.
        m_events.cancelTouch();
        if (old->isRunning()) old->onExit();
        old->cleanup();
        adoptOrphan(old);
        m_heapToGiveBack = true;
    }
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    m_switching = false;
    // Handlers of the cancelled touch, or of the scene coming in, may have asked for another.
    applyPendingScene();
}

namespace {
// What loads ahead (a screen's images, a move to another pixel set) becomes textures this
// long a frame, or this share of a longer frame: where every frame is long (a big window
// under a CPU rasteriser, 40-90 ms), a move spread 4 ms a frame takes twice the frames for
// a saving nobody sees, its old art shown stretched the while. The frame's length is the
// shortest of the last eight: a slow frame (the one of a resize) does not make the next
// slower.
constexpr double kPreloadMsPerFrame = 4;
constexpr double kPreloadShareOfFrame = 0.15;
} // namespace

void Director::stepFrame(float dt)
{
    if (dt < 0) dt = 0;
    if (!m_animating) {
        // Away: the world goes on (a video that plays ends, the wall clock moves), the
        // game does not.
        Clock::advance(dt);
        FrameSync::advance(dt);
        MainThreadQueue::getInstance().drain();
        freeOrphans();
        return;
    }
    m_lastDelta = dt;
    m_focus->advanceMark(dt);
    // Simulated input first, where a device's events come. The walk holds each source while
    // it runs (it may replace or remove itself) and tidies the removed ones afterwards; a
    // steady frame allocates nothing here.
    m_walkingInputSources = true;
    for (size_t i = 0, n = m_inputSources.size(); i < n; ++i)
        if (std::shared_ptr<InputSource> source = m_inputSources[i].source) (*source)(dt);
    m_walkingInputSources = false;
    std::erase_if(m_inputSources, [](const InputSourceEntry& e) { return !e.source; });
    Clock::advance(dt);
    AudioEngine::update(dt);
    FrameSync::advance(dt);
    MainThreadQueue::getInstance().drain();
    m_actions.update(dt);
    m_scheduler.update(dt);
    // What is loading ahead becomes textures a few milliseconds at a time, so no frame
    // stalls on a whole screen's images.
    m_recentDeltas[m_recentDelta++ % m_recentDeltas.size()] = dt;
    const float shortest = *std::min_element(m_recentDeltas.begin(), m_recentDeltas.end());
    TextureCache::getInstance().pumpPreloads(std::max(kPreloadMsPerFrame, kPreloadShareOfFrame * shortest * 1000.0));
    if (m_drawEachFrame) drawScene();
    freeOrphans();
    if (m_heapToGiveBack) {
        m_heapToGiveBack = false;
        // The scene gone took its images with it; the next loads what it lacks.
        TextureCache::getInstance().releaseUnshown();
        if (m_giveBackHeap && System::giveBackFreedMemory()) ++m_heapGivenBack;
    }
    ++m_frames;
}

void Director::addInputSource(const std::string& key, InputSource source)
{
    auto held = std::make_shared<InputSource>(std::move(source));
    for (auto& entry : m_inputSources)
        if (entry.key == key && entry.source) {
            entry.source = std::move(held);
            return;
        }
    m_inputSources.push_back({key, std::move(held)});
}

void Director::removeInputSource(const std::string& key)
{
    for (auto& entry : m_inputSources)
        if (entry.key == key) entry.source.reset();
    if (!m_walkingInputSources) std::erase_if(m_inputSources, [](const InputSourceEntry& e) { return !e.source; });
}

void Director::drawScene()
{
    if (!m_renderer) return;
    m_renderer->beginFrame(Color4B(0, 0, 0, 255));
    if (m_running) m_running->visit(*m_renderer, AffineTransform{}, 255, Color3B::WHITE());
    m_focus->drawMark(*m_renderer);
    m_renderer->endFrame();
}

namespace {
void number(Node* node, int& counter)
{
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) number(children[i], counter);
    node->setGlobalOrder(++counter);
    for (; i < children.size(); ++i) number(children[i], counter);
}
} // namespace

void Director::updateGlobalOrder()
{
    int counter = 0;
    if (m_running) number(m_running, counter);
}

void Director::freeOrphans()
{
    // Destructors may remove or orphan further nodes; repeat until nothing is left.
    while (!m_orphans.empty()) {
        std::vector<Node*> batch(m_orphans.begin(), m_orphans.end());
        m_orphans.clear();
        for (Node* node : batch) delete node;
    }
}

void Director::reset()
{
    m_focus->reset();
    if (m_pending) {
        adoptOrphan(m_pending);
        m_pending = nullptr;
    }
    if (m_running) {
        m_events.cancelTouch();
        if (m_running->isRunning()) m_running->onExit();
        m_running->cleanup();
        adoptOrphan(m_running);
        m_running = nullptr;
    }
    freeOrphans();
    MainThreadQueue::getInstance().drain();
    m_actions.clear();
    m_scheduler.clear();
    m_events.clear();
    m_inputSources.clear();
    m_ending = false;
    m_animating = true;
    m_frames = 0;
    m_pixelsChangedFrame = ~0ull;
}

} // namespace engine
