#pragma once
// Records what the engine hands its renderer in some of the frames of a run (--record-quads
// FILE): every quad with its texture and vertices, the clip rectangles, and what drawing
// the frame cost. The benchmark's floor replays the file through bare SDL batches, so the
// engine's drawing is compared with the least that SDL needs for the same picture.
//
// It sits between the nodes and the real renderer and passes everything on. A frame's quads
// are kept in memory and written after the frame, and the time spent copying a texture's
// pixels is taken off the frame's cost, so recording leaves the measured drawing as it was
// (but for a copy of 64 bytes a quad).
//
// The file: "FROSTELQ", u32 version, f32 design width and height; then records, each a tag
// byte: 'T' a texture (i32 id, u8 0 and a u32-long path, or u8 1, i32 width, height and
// RGBA rows from the top), 'F' a frame (u64 engine frame, RGBA clear colour), 'Q' a quad
// (i32 texture id or -1, four vertices of f32 x y, u8 r g b a, f32 u v, in the renderer's
// order), 'C' a clip pushed (f32 x y w h, design points), 'P' a clip popped, 'E' the frame's
// end (f64 ms of drawing), 'S' the present after it (f64 ms). All little-endian.
#include "engine/core/Renderer.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace frostel {

class QuadRecorder : public engine::Renderer {
public:
    static constexpr uint32_t kVersion = 1;

    // Records every `every`-th frame drawn, `limit` frames at most. The first frame, which
    // loads what the run starts with, is left to start-up: the first recorded is frame
    // `every` - 1.
    QuadRecorder(engine::Renderer& inner, const std::string& path, int every = 10, int limit = 600);
    ~QuadRecorder() override;
    QuadRecorder(const QuadRecorder&) = delete;
    QuadRecorder& operator=(const QuadRecorder&) = delete;
    bool ok() const { return m_file != nullptr; }
    int framesRecorded() const { return m_recorded; }

    void beginFrame(engine::Color4B clear) override;
    void drawQuad(const engine::Texture* texture, const engine::Vertex quad[4], bool opaqueTexels = false,
                  const engine::Rect* inkedTexels = nullptr) override;
    void pushClip(const engine::Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    // A held picture's quads are recorded as any others: the floor draws them every frame.
    bool beginHeldPicture(std::unique_ptr<engine::HeldPicture>& slot) override { return m_inner.beginHeldPicture(slot); }
    void endHeldPicture() override { m_inner.endHeldPicture(); }
    bool untexturedMatchesTexels() const override { return m_inner.untexturedMatchesTexels(); }
    int drawCallsLastFrame() const override { return m_inner.drawCallsLastFrame(); }

    // The window's present of the frame just drawn took this long.
    void notePresent(double ms);

private:
    int textureId(const engine::Texture* texture);
    void put(const void* data, size_t size);
    template <typename T> void put(const T& value) { put(&value, sizeof value); }

    engine::Renderer& m_inner;
    std::FILE* m_file = nullptr;
    int m_every, m_limit;
    int m_drawn = 0, m_recorded = 0;
    bool m_recording = false;
    bool m_presentPending = false;
    int64_t m_beganNs = 0;
    int64_t m_copyNs = 0;  // spent on textures' pixels in this frame
    std::vector<uint8_t> m_frame;
    std::map<std::string, int> m_pathIds;
    // Textures without a file (text pictures) by their size and a hash of their pixels:
    // the same picture drawn again is written once.
    std::map<std::tuple<int, int, uint64_t>, int> m_pixelIds;
    std::unordered_map<const engine::Texture*, int> m_frameIds;  // this frame's, by pointer
    int m_nextId = 0;
};

} // namespace frostel
