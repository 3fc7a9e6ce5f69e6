#pragma once
// What each frame of a run cost, written as JSON when the program ends (--frame-report):
// the frame's work from its input to its picture on the screen (the wall time of the main
// thread, its CPU time and the whole process's, which includes the rasteriser's threads
// of a window), draw calls, allocations, and per screen: the logo, the menu (and its first
// second), play, the shows of a game (intro, level-up, pause) and the results. Also the
// time from the process's start to its first frame and the peak resident memory, and the
// autoplay's account of the run when one played.
//
// Each move of the window to another pixel set (a resize, full screen) is reported too: its
// frames from the one that began it to the one the new set took over in, and the frames of
// the same window after it, until the next move, for a floor in the same run.
//
// The frame's wait for the next one is not work and is left out. The first frame is
// start-up (loading); it is reported there, not among the frames.
#include "instruments/Histogram.h"

#include <array>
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
    static constexpr size_t kPhases = 6;

    FrameReport();
    void frameBegan();
    // `leaveOut`: the frame did work that is not the game's (a recording of its quads); it
    // is counted but not measured.
    void frameEnded(bool leaveOut = false);
    // Writes the report; false (and logs why) when the file cannot be written.
    bool write(const std::string& path) const;
    std::string toJson() const;

    // One frame's figures.
    struct Sample {
        uint64_t frame = 0;
        float wallMs = 0;
        float threadCpuMs = 0;
        float processCpuMs = 0;
        uint32_t allocations = 0;
        int32_t drawCalls = -1;  // -1: the frame was not drawn
        Phase phase = Phase::Other;
    };

    // The frames of one kind: their distributions (of a fixed size, so that a report of an
    // hour does not grow with it) and how many were slow.
    struct Frames {
        Histogram wallMs, threadCpuMs, processCpuMs, drawCalls{true}, allocations{true};
        uint64_t over16 = 0, over33 = 0;
        void add(const Sample& s);
    };

    // A move to another pixel set, and the frames after it until the next.
    struct PixelSetMove {
        std::string from, to;
        int64_t beganNs = 0;
        double ms = 0;          // from the start of its first frame to the end of its last
        double firstMs = 0;     // its first frame (the one at the new size)
        double lastMs = 0;      // the frame the new set took over in
        double laterMaxMs = 0;  // the slowest frame after the first
        bool done = false;
        Histogram wallMs;       // every frame of the move
        Histogram after;        // the frames after it, in the same window
        uint64_t over33 = 0;
    };

private:
    void notePixelSet(const Sample& s);

    uint64_t m_frames = 0;
    uint64_t m_drawn = 0;
    uint64_t m_leftOut = 0;
    double m_gameSeconds = 0;
    Frames m_all;
    std::array<Frames, kPhases> m_phases;
    Frames m_menuFirstSecond;
    Sample m_first;
    std::array<Sample, 10> m_slowest{};  // slowest first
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
    // The pixel set's moves (the first kMostMoves of a run).
    static constexpr size_t kMostMoves = 64;
    std::vector<PixelSetMove> m_moves;
    std::string m_pixelSet;
};

} // namespace frostel
