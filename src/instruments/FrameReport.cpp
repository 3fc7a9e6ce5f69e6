/*
 * Measures the work of each frame and gathers it into distributions, a list of the slowest frames
 * and a JSON report. frameBegan() stores the clocks and the allocation counter; frameEnded() takes
 * the differences as one sample and adds it to the totals of the run and of the phase on the
 * screen, so the two must be called in pairs around the frame's work. The first frame is kept
 * apart as start-up. toJson() reads the totals without changing them and write() puts its text in
 * a file.
 */
#include "instruments/FrameReport.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/TextureCache.h"
#include "engine/tooling/Inspectors.h"
#include "engine/tooling/JsonWriter.h"
#include "flow/LayerNames.h"
#include "flow/SceneFlow.h"
#include "game/MainScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace frostel {
using namespace engine;

namespace {

AllocationCounter g_allocations = nullptr;

int64_t clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// steady_clock is CLOCK_MONOTONIC here, the clock a launcher reads for its own start.
int64_t monotonicNs() { return clockNs(CLOCK_MONOTONIC); }

// When the program's own code began, after the loader had brought in the libraries.
const int64_t g_programLoadedNs = monotonicNs();

// The process's start in seconds since boot (in the kernel's clock ticks, 10 ms here), or
// a negative number when /proc cannot tell.
double processStartSinceBoot()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it do not.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the bracket and the space behind it: from 12 (a b) S 1 the rest is S 1. The search for
    // the bracket runs from the end, as the name may hold one itself.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 22 of the file is the start time; the state (field 3) comes first here.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtod(field.c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return -1;
}

// The peak and the current resident set, in kB, from one reading of /proc/self/status (two
// readings would see the memory move in between); -1 where it does not tell.
std::pair<long, long> residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    long peak = -1, now = -1;
    auto field = [&line](const char* key, long& out) {
        const size_t length = std::strlen(key);
        if (line.compare(0, length, key) == 0) out = std::strtol(line.c_str() + length, nullptr, 10);
    };
    while (std::getline(in, line)) {
        field("VmHWM:", peak);
        field("VmRSS:", now);
    }
    return {peak, now};
}

// The order decides: the results layer is looked for first, since it lies on a game scene that
// would otherwise count as play or show. A game that is paused, over or not yet playing counts as
// Show.
FrameReport::Phase currentPhase()
{
    if (CMainScene* game = GetScene()) {
        if (game->getChildByName(layer_name::RESULTS)) return FrameReport::Phase::Results;
        if (game->m_bPlaying && !game->m_bPause && !game->m_bGameOver) return FrameReport::Phase::Play;
        return FrameReport::Phase::Show;
    }
    if (GetMenuLayer()) return FrameReport::Phase::Menu;
    if (Scene* scene = Director::getInstance().getRunningScene())
        for (Node* child : scene->getChildren())
            if (std::strcmp(child->typeName(), "CCIScene") == 0) return FrameReport::Phase::Logo;
    return FrameReport::Phase::Other;
}

const char* phaseName(FrameReport::Phase phase)
{
    switch (phase) {
    case FrameReport::Phase::Logo: return "logo";
    case FrameReport::Phase::Menu: return "menu";
    case FrameReport::Phase::Play: return "play";
    case FrameReport::Phase::Show: return "show";
    case FrameReport::Phase::Results: return "results";
    case FrameReport::Phase::Other: return "other";
    }
    return "other";
}

void writeDistribution(JsonWriter& out, const char* key, const Histogram& values)
{
    out.Key(key);
    // No samples are written as null, so that a reader does not take them for a cost of 0.
    if (values.count() == 0) {
        out.Null();
        return;
    }
    out.StartObject();
    out.Key("median");
    out.Double(values.percentile(0.5));
    out.Key("p99");
    out.Double(values.percentile(0.99));
    out.Key("max");
    out.Double(values.max());
    out.Key("mean");
    out.Double(values.mean());
    out.EndObject();
}

void writeFrames(JsonWriter& out, const FrameReport::Frames& frames)
{
    out.StartObject();
    out.Key("frames");
    out.Uint64(frames.wallMs.count());
    out.Key("over16_7ms");
    out.Uint64(frames.over16);
    out.Key("over33ms");
    out.Uint64(frames.over33);
    writeDistribution(out, "wallMs", frames.wallMs);
    writeDistribution(out, "threadCpuMs", frames.threadCpuMs);
    writeDistribution(out, "processCpuMs", frames.processCpuMs);
    writeDistribution(out, "drawCalls", frames.drawCalls);
    writeDistribution(out, "allocations", frames.allocations);
    out.EndObject();
}

} // namespace

// Needs to be set before a frame begins: set between frameBegan and frameEnded, it would charge
// that frame with the counter's whole total, as the stored start is 0 without a counter.
void setAllocationCounter(AllocationCounter counter) { g_allocations = counter; }

FrameReport::FrameReport() = default;

void FrameReport::Frames::add(const Sample& s)
{
    wallMs.add(s.wallMs);
    threadCpuMs.add(s.threadCpuMs);
    processCpuMs.add(s.processCpuMs);
    if (s.drawCalls >= 0) drawCalls.add(s.drawCalls);
    if (g_allocations) allocations.add(s.allocations);
    // The limits are about 16.67 and 33.33 ms, and the counts overlap: a frame of 20 ms adds to
    // over16 alone, one of 40 ms to both.
    over16 += s.wallMs > 1000.0f / 60.0f;
    over33 += s.wallMs > 1000.0f / 30.0f;
}

void FrameReport::frameBegan()
{
    // The wall clock is read last here and first in frameEnded, so the cost of the other readings
    // stays out of the wall time.
    m_allocations = g_allocations ? g_allocations() : 0;
    m_threadCpuNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
    m_processCpuNs = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    m_beganNs = monotonicNs();
}

void FrameReport::frameEnded(bool leaveOut)
{
    const int64_t ended = monotonicNs();
    const int64_t processCpu = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    const int64_t threadCpu = clockNs(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t allocations = g_allocations ? g_allocations() : 0;
    auto& director = Director::getInstance();
    const bool drawn = director.isDrawingEachFrame() && director.getRenderer();

    Sample s;
    s.frame = m_frames++;
    s.wallMs = static_cast<float>(ended - m_beganNs) / 1e6f;
    s.threadCpuMs = static_cast<float>(threadCpu - m_threadCpuNs) / 1e6f;
    s.processCpuMs = static_cast<float>(processCpu - m_processCpuNs) / 1e6f;
    s.allocations = static_cast<uint32_t>(allocations - m_allocations);
    s.drawCalls = drawn ? director.getRenderer()->drawCallsLastFrame() : -1;
    s.phase = currentPhase();
    const float dt = director.getDeltaTime();
    m_gameSeconds += dt;
    m_drawn += drawn;
    bool menuFirstSecond = false;
    // Only the first menu object seen adds time, so a return to a menu at another address does not
    // count. At 60 frames a second the 60th frame brings the sum to about 1, and the allowance
    // keeps it in against rounding.
    if (s.phase == Phase::Menu) {
        const void* menu = GetMenuLayer();
        if (!m_menu) m_menu = menu;
        if (menu == m_menu) m_menuTime += dt;
        menuFirstSecond = menu == m_menu && m_menuTime <= 1.0f + 1e-4f;
    }
    if (s.frame == 0) {
        m_first = s;
        m_firstFrameNs = ended;
        const double start = processStartSinceBoot();
        // Both times count from boot: with the clock at 100.50 s and a start at 100.20 s this
        // gives 300 ms.
        if (start >= 0) m_firstFrameSinceProcessStartMs = (static_cast<double>(clockNs(CLOCK_BOOTTIME)) / 1e9 - start) * 1e3;
        return;
    }
    // Comes before notePixelSet, so a change of set in such a frame is noticed in the next
    // measured one.
    if (leaveOut) {
        ++m_leftOut;
        return;
    }
    notePixelSet(s);
    m_all.add(s);
    m_phases[static_cast<size_t>(s.phase)].add(s);
    if (menuFirstSecond) m_menuFirstSecond.add(s);
    // The last entry is the quickest, so this test makes sure that find_if finds a place. The
    // entries from there move back by one, which drops the last: in a list of three, 30 into 40,
    // 20, 10 gives 40, 30, 20.
    if (s.wallMs > m_slowest.back().wallMs) {
        auto at = std::find_if(m_slowest.begin(), m_slowest.end(), [&s](const Sample& o) { return s.wallMs > o.wallMs; });
        std::move_backward(at, m_slowest.end() - 1, m_slowest.end());
        *at = s;
    }
}

// Compares the current set with the one of the last call. A frame belongs to a move while a set is
// loading or when the set has just changed; otherwise it counts as a frame after the latest move.
void FrameReport::notePixelSet(const Sample& s)
{
    const auto& cache = TextureCache::getInstance();
    const std::string& set = cache.pixelSet();
    const std::string& loading = cache.loadingPixelSet();
    // On the first call the stored name is still empty, so the set the run starts with is not a
    // change.
    const bool tookOver = !m_pixelSet.empty() && set != m_pixelSet;
    const std::string before = m_pixelSet;
    m_pixelSet = set;
    const bool moving = !loading.empty() || tookOver;
    if (!moving) {
        if (!m_moves.empty()) m_moves.back().after.add(s.wallMs);
        return;
    }
    // A frame continues the open move; a new one starts only when there is none or the last is
    // done. Once 64 are kept, frames of further moves are not recorded.
    if (m_moves.empty() || m_moves.back().done) {
        if (m_moves.size() >= kMostMoves) return;
        m_moves.emplace_back();
        m_moves.back().from = before;
        m_moves.back().beganNs = m_beganNs;
        m_moves.back().firstMs = s.wallMs;
    }
    PixelSetMove& move = m_moves.back();
    // Tested before the add, so the first frame is left out: frames of 40, 12 and 18 ms give a
    // first of 40 and a later maximum of 18.
    if (move.wallMs.count() > 0) move.laterMaxMs = std::max(move.laterMaxMs, static_cast<double>(s.wallMs));
    move.wallMs.add(s.wallMs);
    move.over33 += s.wallMs > 1000.0f / 30.0f;
    if (tookOver || loading.empty()) {
        move.done = true;
        move.to = set;
        move.lastMs = s.wallMs;
        move.ms = static_cast<double>(monotonicNs() - move.beganNs) / 1e6;
    }
}

std::string FrameReport::toJson() const
{
    JsonText out;
    out.StartObject();
    out.Key("frames");
    // The first frame is counted here but not under all: ten frames with two left out give 8 here
    // and 7 there.
    out.Uint64(m_frames - m_leftOut);
    out.Key("drawnFrames");
    out.Uint64(m_drawn);
    out.Key("framesLeftOut");
    out.Uint64(m_leftOut);
    out.Key("gameSeconds");
    out.Double(m_gameSeconds);
    out.Key("allocationsCounted");
    out.Bool(g_allocations != nullptr);

    out.Key("startup");
    out.StartObject();
    out.Key("firstFrameDrawn");
    out.Bool(m_frames > 0 && m_first.drawCalls >= 0);
    out.Key("firstFramePhase");
    out.String(m_frames == 0 ? "none" : phaseName(m_first.phase));
    out.Key("sinceProcessStartMs");
    if (m_frames == 0 || m_firstFrameSinceProcessStartMs < 0)
        out.Null();
    else
        out.Double(m_firstFrameSinceProcessStartMs);
    out.Key("sinceProgramLoadMs");
    out.Double(m_frames == 0 ? 0 : static_cast<double>(m_firstFrameNs - g_programLoadedNs) / 1e6);
    out.Key("firstFrameMs");
    out.Double(m_first.wallMs);
    // For a launcher that noted its own CLOCK_MONOTONIC when it started the program.
    out.Key("firstFrameMonotonicNs");
    out.Int64(m_firstFrameNs);
    out.EndObject();

    const auto [peakKb, rssKb] = residentKb();
    out.Key("memory");
    out.StartObject();
    out.Key("peakRssKb");
    out.Int64(peakKb);
    out.Key("rssKb");
    out.Int64(rssKb);
    out.EndObject();

    // Every frame after the first, then per screen.
    out.Key("all");
    writeFrames(out, m_all);
    out.Key("phases");
    out.StartObject();
    for (Phase phase : {Phase::Logo, Phase::Menu, Phase::Play, Phase::Show, Phase::Results, Phase::Other}) {
        out.Key(phaseName(phase));
        writeFrames(out, m_phases[static_cast<size_t>(phase)]);
    }
    // These frames are in the menu phase as well, so adding up the whole object would count them
    // twice.
    out.Key("menuFirstSecond");
    writeFrames(out, m_menuFirstSecond);
    out.EndObject();

    // The moves to another pixel set, each beside the same window's frames after it.
    out.Key("pixelSetMoves");
    out.StartArray();
    for (const PixelSetMove& move : m_moves) {
        out.StartObject();
        out.Key("from");
        out.String(move.from);
        out.Key("to");
        // A move that has not ended has no target yet, so the set now loading is named; its ms and
        // last frame stay 0.
        out.String(move.done ? move.to : TextureCache::getInstance().loadingPixelSet());
        out.Key("done");
        out.Bool(move.done);
        out.Key("ms");
        out.Double(move.ms);
        out.Key("frames");
        out.Uint64(move.wallMs.count());
        out.Key("over33ms");
        out.Uint64(move.over33);
        out.Key("firstFrameMs");
        out.Double(move.firstMs);
        out.Key("laterFrameMaxMs");
        out.Double(move.laterMaxMs);
        out.Key("lastFrameMs");
        out.Double(move.lastMs);
        writeDistribution(out, "wallMs", move.wallMs);
        out.Key("framesAfter");
        out.Uint64(move.after.count());
        writeDistribution(out, "wallMsAfter", move.after);
        out.EndObject();
    }
    out.EndArray();

    // The slowest frames, to find what made them slow.
    out.Key("slowest");
    out.StartArray();
    for (const Sample& s : m_slowest) {
        // Unused slots hold 0 and lie at the end, so the first one ends the list.
        if (s.wallMs <= 0) break;
        out.StartObject();
        out.Key("frame");
        out.Uint64(s.frame);
        out.Key("phase");
        out.String(phaseName(s.phase));
        out.Key("wallMs");
        out.Double(s.wallMs);
        out.Key("drawCalls");
        out.Int(s.drawCalls);
        out.Key("allocations");
        out.Uint(s.allocations);
        out.EndObject();
    }
    out.EndArray();

    // The callback writes one complete object as the value of the key. Autoplay registers it for
    // its own lifetime, so the report has to be made before that object is destroyed; an autoplay
    // that is off is listed with its counts too.
    if (auto autoplay = Inspectors::all().find("autoplay"); autoplay != Inspectors::all().end()) {
        out.Key("autoplay");
        autoplay->second(out);
    }
    out.EndObject();
    return out.str();
}

bool FrameReport::write(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary);
    // A failed open sets the stream's fail state, which the writes keep, so the one test below
    // covers it.
    file << toJson() << '\n';
    if (!file) {
        log("frame report: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace frostel
