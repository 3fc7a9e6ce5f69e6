#pragma once
// Threads that answer the game on a timetable of their own (the ad network) keep to the
// frame clock. Each frame, before the main thread runs its queue, every such source is told
// how much frame time has passed and hands in whatever was due by then. So the same frames
// see the same answers in the same frames, in a window as in a headless run, and a worker
// never races the frame that reads what it posted.
#include <functional>

namespace engine {

class FrameSync {
public:
    // Called on the main thread with the frame time in seconds; returns once the source has
    // posted (to the main-thread queue) everything due by then. It must not add or remove
    // sources itself.
    using Source = std::function<void(double frameTime)>;

    static int addSource(Source source);

    // Seconds of frames stepped since the program started; safe to read on any thread.
    static double frameTime();
    // The director, once a frame: moves the frame time on and lets every source catch up.
    static void advance(double seconds);
};

} // namespace engine
