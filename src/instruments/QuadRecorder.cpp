/*
 * Forwards each drawing call to an inner renderer and, for chosen frames, also writes it to a file
 * as tagged records. beginFrame decides whether a frame is recorded, the quad and clip calls
 * append to m_frame, and endFrame writes that buffer out. textureId writes straight to the file
 * while the frame is still in memory, so a texture's record stands ahead of the frame that first
 * uses it. notePresent must come between endFrame and the next beginFrame, or its time is dropped.
 */
#include "instruments/QuadRecorder.h"

#include "engine/core/Director.h"
#include "engine/services/Log.h"

#include <cstring>
#include <ctime>
#include <tuple>

namespace frostel {
using namespace engine;

namespace {

// Monotonic, so a change of the system's wall clock can't distort a measured span.
int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Copies the value's bytes in the machine's own order, so T must be a plain value without pointers
// or padding.
template <typename T> void append(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

} // namespace

// every is raised to at least 1 because beginFrame divides by it. If the file can't be opened,
// nothing is recorded but drawing still passes through.
QuadRecorder::QuadRecorder(Renderer& inner, const std::string& path, int every, int limit)
    : m_inner(inner), m_every(every < 1 ? 1 : every), m_limit(limit)
{
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        log("quad recording: cannot write %s", path.c_str());
        return;
    }
    const Size design = Director::getInstance().getDesignResolutionSize();
    put("FROSTELQ", 8);
    put(kVersion);
    put(design.width);
    put(design.height);
    m_frame.reserve(1 << 20);
}

QuadRecorder::~QuadRecorder()
{
    if (m_file) std::fclose(m_file);
}

void QuadRecorder::put(const void* data, size_t size)
{
    if (m_file) std::fwrite(data, 1, size, m_file);
}

void QuadRecorder::beginFrame(Color4B clear)
{
    m_presentPending = false;
    // m_drawn is still the count of earlier frames here: with m_every at 10, frames 9, 19 and 29
    // are taken.
    m_recording = m_file && m_recorded < m_limit && m_drawn % m_every == m_every - 1;
    ++m_drawn;
    if (m_recording) {
        m_frame.clear();
        m_frameIds.clear();
        m_copyNs = 0;
        m_frame.push_back('F');
        append(m_frame, static_cast<uint64_t>(Director::getInstance().getTotalFrames()));
        append(m_frame, clear);
        m_beganNs = nowNs();
    }
    m_inner.beginFrame(clear);
}

int QuadRecorder::textureId(const Texture* texture)
{
    if (!texture) return -1;
    // Pointers are trusted within one frame only, as a later texture may reuse an address;
    // beginFrame clears the map for each recorded frame.
    if (auto it = m_frameIds.find(texture); it != m_frameIds.end()) return it->second;
    const int64_t began = nowNs();
    int id;
    if (!texture->getPath().empty()) {
        auto [it, added] = m_pathIds.emplace(texture->getPath(), m_nextId);
        id = it->second;
        if (added) {
            ++m_nextId;
            put('T');
            put(id);
            put(uint8_t{0});
            put(static_cast<uint32_t>(texture->getPath().size()));
            put(texture->getPath().data(), texture->getPath().size());
        }
    } else {
        // A picture made in memory: its pixels go into the file, once per different picture.
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        uint64_t hash = 1469598103934665603ull;
        size_t i = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = texture->pixelAt(x, y);
                for (uint8_t byte : {c.r, c.g, c.b, c.a}) {
                    pixels[i++] = byte;
                    hash = (hash ^ byte) * 1099511628211ull;
                }
            }
        // A label's picture lives in the renderer only: what was drawn again for the copy goes.
        texture->forgetPixelsRead();
        // Size and hash together stand for the picture; the pixels themselves are not compared.
        auto [it, added] = m_pixelIds.emplace(std::make_tuple(w, h, hash), m_nextId);
        id = it->second;
        if (added) {
            ++m_nextId;
            put('T');
            put(id);
            put(uint8_t{1});
            put(w);
            put(h);
            put(pixels.data(), pixels.size());
        }
    }
    m_frameIds.emplace(texture, id);
    m_copyNs += nowNs() - began;
    return id;
}

void QuadRecorder::drawQuad(const Texture* texture, const Vertex quad[4], bool opaqueTexels, const Rect* inkedTexels)
{
    if (m_recording) {
        m_frame.push_back('Q');
        append(m_frame, textureId(texture));
        // Written field by field, so the layout of Vertex in memory doesn't matter.
        for (int i = 0; i < 4; ++i) {
            append(m_frame, quad[i].x);
            append(m_frame, quad[i].y);
            for (uint8_t byte : {quad[i].r, quad[i].g, quad[i].b, quad[i].a}) m_frame.push_back(byte);
            append(m_frame, quad[i].u);
            append(m_frame, quad[i].v);
        }
    }
    m_inner.drawQuad(texture, quad, opaqueTexels, inkedTexels);
}

void QuadRecorder::pushClip(const Rect& worldRect)
{
    if (m_recording) {
        m_frame.push_back('C');
        for (float f : {worldRect.origin.x, worldRect.origin.y, worldRect.size.width, worldRect.size.height}) append(m_frame, f);
    }
    m_inner.pushClip(worldRect);
}

void QuadRecorder::popClip()
{
    if (m_recording) m_frame.push_back('P');
    m_inner.popClip();
}

void QuadRecorder::endFrame()
{
    m_inner.endFrame();
    if (!m_recording) return;
    // Taken after the inner endFrame, so its work counts, and before the buffer is written, so
    // that doesn't. A span of 5,000,000 ns with 1,500,000 of copying gives 3.5 ms.
    const double ms = static_cast<double>(nowNs() - m_beganNs - m_copyNs) / 1e6;
    m_frame.push_back('E');
    append(m_frame, ms);
    put(m_frame.data(), m_frame.size());
    m_recording = false;
    m_presentPending = true;
    // Pushes the last frame out at once instead of waiting for the destructor; its present record
    // follows later.
    if (++m_recorded == m_limit) std::fflush(m_file);
}

void QuadRecorder::notePresent(double ms)
{
    if (!m_presentPending) return;
    m_presentPending = false;
    put('S');
    put(ms);
}

} // namespace frostel
