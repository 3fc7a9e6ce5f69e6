#pragma once
// The frame loop and the running scene. One frame is: input (fed in by the back end
// before stepFrame), the main-thread queue, actions, per-frame updates, drawing, then the
// nodes removed during the frame are freed.
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;
class Scene;
class Renderer;
class Focus;

class Director {
public:
    // The one director, for the whole run.
    static Director& getInstance();

    // The scene graph is laid out in design points: a fixed height, and as much width as
    // the frame's aspect gives.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return m_design; }
    void setFrameSize(const Size& pixels);
    Size getVisibleSize() const { return m_visible; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    float getContentScaleFactor() const { return 1.0f; }
    // Pixels of the output per design point, as the back end draws them: images come from
    // the pixel set made for it and text is rasterised at it. The back end sets it when the
    // output's size changes; layout in points never depends on it.
    void setPixelsPerPoint(float pixels);
    float getPixelsPerPoint() const { return m_pixelsPerPoint; }
    // The frame the pixels per point last changed in (a resize): that frame pays for the
    // window's new size already, and text made again for it waits for the frames after.
    uint64_t getPixelsChangedFrame() const { return m_pixelsChangedFrame; }

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    float getDeltaTime() const { return m_lastDelta; }
    uint64_t getTotalFrames() const { return m_frames; }
    // After a frame in which a scene was replaced, once the old scene is freed, the memory
    // the allocator keeps from it is given back to the system (on by default): a game's
    // resident set then follows what it holds, not what it once held. Counted for tests.
    void setGiveBackHeap(bool giveBack) { m_giveBackHeap = giveBack; }
    int heapGivenBack() const { return m_heapGivenBack; }
    // A layer with big images of its own that goes (the game's intro, a gift reveal) asks
    // for the same at the end of this frame: the textures nothing shows any more, then the
    // allocator's freed memory, go back.
    void giveBackMemorySoon() { m_heapToGiveBack = true; }

    void runWithScene(Scene* scene);
    // The old scene leaves and is freed at the end of the frame. Asked for from a timer, an
    // action or the main-thread queue it happens at once. Asked for from an input handler
    // it happens as soon as the dispatch of that event has returned: the handler and the
    // rest of the event (a button's end and its click) play out in the scene the player
    // touched. Asked for twice in one dispatch, the last scene asked for comes.
    void replaceScene(Scene* scene);
    // The first scene of a run, or the next one: replaces the running scene, or runs this
    // one when there is none yet.
    void showScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }
    // The event dispatcher calls this once a dispatch has returned.
    void applyPendingScene();

    void stepFrame(float dt);
    // The frame loop stops while the app is away from the screen and starts again when it
    // comes back. A frame stepped meanwhile moves only what lies outside the game: the
    // clock, the threads that answer on the frame clock and the work they hand over. No
    // input, action, update or drawing runs, so a game waits where it was left.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Draws the running scene with the installed renderer (if any).
    void drawScene();
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    // Whether stepFrame draws; headless runs draw only when a picture is asked for.
    void setDrawEachFrame(bool draw) { m_drawEachFrame = draw; }
    bool isDrawingEachFrame() const { return m_drawEachFrame; }

    // Input that no device gives: a simulated player taps as a person would, so it comes at
    // the frame's input stage, before the main-thread queue, and lasts across scene changes.
    // Called with the frame's dt, in the order added; adding a key again replaces its source.
    // A source may add and remove sources while it runs: what it removes is not called
    // again, what it adds starts with the next frame.
    using InputSource = std::function<void(float dt)>;
    void addInputSource(const std::string& key, InputSource source);
    void removeInputSource(const std::string& key);

    Scheduler* getScheduler() { return &m_scheduler; }
    ActionManager* getActionManager() { return &m_actions; }
    EventDispatcher* getEventDispatcher() { return &m_events; }
    // Play without a pointer: the screens' focus scopes and the focus mark drawn above the
    // scene (engine/focus/Focus.h).
    Focus* getFocus() { return m_focus.get(); }

    // Numbers every running node in drawing order (used to route touches top-most first).
    void updateGlobalOrder();

    // Asks the program to end after this frame.
    void end() { m_ending = true; }
    bool isEnding() const { return m_ending; }
    // Frees every node and clears every service, back to a fresh engine (tests, exit).
    void reset();

    // Nodes without a parent (new or removed) wait here and are freed at the end of the frame
    // unless they have been added somewhere by then.
    void adoptOrphan(Node* node) { m_orphans.insert(node); }
    void forgetOrphan(Node* node) { m_orphans.erase(node); }
    void freeOrphans();

private:
    Director();
    ~Director();
    void switchTo(Scene* scene);

    Size m_design = DESIGN_SIZE;
    Size m_frame = DESIGN_SIZE;
    Size m_visible = DESIGN_SIZE;
    double m_interval = 1.0 / 60.0;
    float m_pixelsPerPoint = 1;
    uint64_t m_pixelsChangedFrame = ~0ull;  // never
    float m_lastDelta = 0;
    // The last frames' times, for what loading ahead may spend of a frame (see stepFrame).
    std::array<float, 8> m_recentDeltas{};
    size_t m_recentDelta = 0;
    uint64_t m_frames = 0;
    Scene* m_running = nullptr;
    Scene* m_pending = nullptr; // asked for during input, not yet come
    bool m_switching = false;
    bool m_heapToGiveBack = false;  // a scene has gone: its freed memory goes back after the frame
    bool m_giveBackHeap = true;
    int m_heapGivenBack = 0;
    Renderer* m_renderer = nullptr;
    bool m_drawEachFrame = true;
    bool m_ending = false;
    bool m_animating = true;
    Scheduler m_scheduler;
    ActionManager m_actions;
    EventDispatcher m_events;
    std::unique_ptr<Focus> m_focus;
    std::unordered_set<Node*> m_orphans;
    struct InputSourceEntry {
        std::string key;
        std::shared_ptr<InputSource> source;  // null once removed during a walk
    };
    std::vector<InputSourceEntry> m_inputSources;
    bool m_walkingInputSources = false;
};

} // namespace engine
