#pragma once
// What each frame of a run cost, written as JSON when the program ends (--frame-report):
// the frame's work from its input to its picture on the screen (the wall time of the main
// thread, its CPU time and the whole process's, which includes the rasteriser's threads
// of a window), draw calls, allocations, and per screen: the logo, the menu (and its first
// second), play, the shows of a game (intro, level-up, pause) and the results. Also the
// time from the process's start to its first frame and the peak resident memory, and the
// autoplay's account of the run when one played.
//
// The frame's wait for the next one is not work and is left out. The first frame is
// start-up (loading); it is reported there, not among the frames.
#include <cstdint>
#include <string>
#include <vector>

namespace frostel {

// A program built with a counting operator new (the benchmarks' build of the game) hands
// its counter over before it starts; allocations are reported only then.
using AllocationCounter = uint64_t (*)();
void setAllocationCounter(AllocationCounter counter);

class FrameReport {
public:
    enum class Phase : uint8_t { Logo, Menu, Play, Show, Results, Other };

    FrameReport();
    void frameBegan();
    // `leaveOut`: the frame did work that is not the game's (a recording of its quads); it
    // is counted but not measured.
    void frameEnded(bool leaveOut = false);
    // Writes the report; false (and logs why) when the file cannot be written.
    bool write(const std::string& path) const;
    std::string toJson() const;
    size_t frameCount() const { return m_samples.size(); }

    struct Sample {
        float wallMs;
        float threadCpuMs;
        float processCpuMs;
        float dt;
        uint32_t allocations;
        int16_t drawCalls;  // -1: the frame was not drawn
        Phase phase;
        bool menuFirstSecond;
    };
    const std::vector<Sample>& samples() const { return m_samples; }

private:
    std::vector<Sample> m_samples;
    size_t m_leftOut = 0;
    double m_gameSeconds = 0;
    int64_t m_beganNs = 0;
    int64_t m_threadCpuNs = 0;
    int64_t m_processCpuNs = 0;
    uint64_t m_allocations = 0;
    // Start-up: when the first frame was on the screen.
    int64_t m_firstFrameNs = 0;
    double m_firstFrameSinceProcessStartMs = -1;
    // The menu's first second: engine time since a menu first showed.
    const void* m_menu = nullptr;
    float m_menuTime = 0;
};

} // namespace frostel
