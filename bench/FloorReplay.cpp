// The floor of the whole-game benchmark: the frames that the game recorded (frostel
// --record-quads) drawn again through bare SDL, the least that SDL needs to put the same
// picture on the same target. No scene, no nodes, no caches: the textures are made before
// the clock starts, and each frame is its quads handed to SDL_RenderGeometry in batches of
// one texture (and one blending) under the recorded clip rectangles.
//
// What a sensible hand-written batch does and no less: upright quads get whole-pixel
// corners (else the software rasteriser leaves gaps), quads are cut to the clip (it pays
// for a triangle's whole area, drawn or not), turned quads too wide for its fixed point are
// drawn in pieces, and a quad whose texels are all opaque (judged over the rectangle of
// its texture it shows, so an opaque image in an atlas counts as opaque) with opaque
// vertices draws without blending. As the engine in a window does, the frame is held to
// its end: a quad wholly under an opaque rectangle drawn after it is left out, and one of
// which a large part is hidden is drawn under a narrower clip. Each frame's pixels (the
// area drawn, in output pixels) are counted.
//
//   floor_replay RECORDING [--window WxH | --headless] [--rounds N] [--png INDEX FILE]
//
// Headless draws into a 720 x 1280 surface with SDL's software renderer, as the game's
// headless run does; --window opens a window as the game does (accelerated, vsync asked
// for) and presents every frame. Each frame is drawn N times (default 5); the JSON on
// standard output gives, frame by frame, the game's time for it (its drawing plus its
// present) and the floor's median, and their sums.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A texture number below zero means colour alone. The corners run round the quad, so 0-1-2 and
// 0-2-3 are its two triangles.
struct Quad {
    int texture;
    std::array<SDL_Vertex, 4> v;  // design points, y up
};
// One step of a frame, kept in recorded order because a clip holds for the quads between its push
// and its pop. `quad` is filled only for Draw and `clip` only for PushClip.
struct Op {
    enum Kind : uint8_t { Draw, PushClip, PopClip } kind;
    Quad quad;
    SDL_FRect clip;
};
// Times are in milliseconds. An engineDrawMs still at 0 marks a frame whose closing 'E' record was
// not read, which is how load() recognises an unfinished one.
struct Frame {
    uint64_t engineFrame = 0;
    SDL_Color clear{0, 0, 0, 255};
    std::vector<Op> ops;
    double engineDrawMs = 0, enginePresentMs = 0;
};
// Either `path` names a picture file, or it is empty and `rgba` holds w * h * 4 bytes with no
// padding between rows; makeTextures() tells the two apart by the empty path.
struct Image {
    std::string path;  // or pixels
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};
struct Recording {
    float designW = 720, designH = 1280;
    std::map<int, Image> images;
    std::vector<Frame> frames;
};

// Reads raw values in the machine's own byte order and reports success as a bool, so calls can be
// chained with &&. It borrows the file: load() opens and closes it.
class Reader {
public:
    explicit Reader(std::FILE* f) : m_f(f) {}
    template <typename T> bool get(T& out) { return std::fread(&out, sizeof out, 1, m_f) == 1; }
    // A size of zero counts as success without a read, since fread would return 0 for it and look
    // like a failure.
    bool get(void* data, size_t size) { return size == 0 || std::fread(data, size, 1, m_f) == 1; }

private:
    std::FILE* m_f;
};

// The fields are read one by one, 20 bytes in all, so the file does not depend on how SDL lays out
// its vertex.
bool readVertex(Reader& in, SDL_Vertex& v)
{
    float x, y, u, t;
    uint8_t c[4];
    if (!in.get(x) || !in.get(y) || !in.get(c, 4) || !in.get(u) || !in.get(t)) return false;
    v = SDL_Vertex{{x, y}, {c[0], c[1], c[2], c[3]}, {u, t}};
    return true;
}

// Reads the header, then records of one tag byte and a body until the file ends, a read fails or
// an unknown tag turns up. Only a bad header or the lack of any whole frame is an error; a later
// failure just ends the reading, and the frames completed before it are used.
bool load(const char* path, Recording& rec, std::string& error)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return error = "cannot open the recording", false;
    Reader in(f);
    char magic[8];
    uint32_t version = 0;
    bool ok = in.get(magic, 8) && std::memcmp(magic, "FROSTELQ", 8) == 0 && in.get(version) && version == 1 &&
              in.get(rec.designW) && in.get(rec.designH);
    if (!ok) {
        std::fclose(f);
        return error = "not a quad recording of version 1", false;
    }
    // Points at the frame being filled. It stays null until the first 'F', which makes a quad,
    // clip or time before any frame a failure. It is set anew at each 'F' because growing the
    // vector may move the frames.
    Frame* frame = nullptr;
    uint8_t tag;
    while (ok && in.get(tag)) {
        switch (tag) {
        // An image belongs to the whole recording and not to a frame, so it may come before the
        // first 'F'. Should a number come twice, the later image replaces the earlier.
        case 'T': {
            int32_t id;
            uint8_t kind;
            Image image;
            ok = in.get(id) && in.get(kind);
            if (ok && kind == 0) {
                uint32_t length;
                ok = in.get(length);
                image.path.resize(length);
                ok = ok && in.get(image.path.data(), length);
            } else if (ok) {
                ok = in.get(image.w) && in.get(image.h) && image.w > 0 && image.h > 0;
                if (ok) image.rgba.resize(static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * 4);
                ok = ok && in.get(image.rgba.data(), image.rgba.size());
            }
            rec.images[id] = std::move(image);
            break;
        }
        case 'F': {
            rec.frames.emplace_back();
            frame = &rec.frames.back();
            uint8_t c[4];
            ok = in.get(frame->engineFrame) && in.get(c, 4);
            frame->clear = {c[0], c[1], c[2], c[3]};
            break;
        }
        // The op is stored only once all four corners have been read, so a quad cut off by the end
        // of the file leaves nothing half filled.
        case 'Q': {
            Op op{Op::Draw, {}, {}};
            ok = frame && in.get(op.quad.texture);
            for (auto& v : op.quad.v) ok = ok && readVertex(in, v);
            if (ok) frame->ops.push_back(op);
            break;
        }
        case 'C': {
            Op op{Op::PushClip, {}, {}};
            ok = frame && in.get(op.clip.x) && in.get(op.clip.y) && in.get(op.clip.w) && in.get(op.clip.h);
            if (ok) frame->ops.push_back(op);
            break;
        }
        case 'P':
            ok = frame != nullptr;
            if (ok) frame->ops.push_back(Op{Op::PopClip, {}, {}});
            break;
        // The draw time also serves as the mark of a whole frame. The present time is a separate
        // record, and stays 0 where there is none.
        case 'E': ok = frame && in.get(frame->engineDrawMs); break;
        case 'S': ok = frame && in.get(frame->enginePresentMs); break;
        default: ok = false;
        }
    }
    std::fclose(f);
    // A recording cut short (the program stopped mid-frame) keeps its whole frames.
    while (!rec.frames.empty() && rec.frames.back().engineDrawMs == 0) rec.frames.pop_back();
    if (rec.frames.empty()) return error = "the recording holds no whole frame", false;
    return true;
}

// A plain handle with its opacity table. Copies share the same SDL texture and nothing here frees
// it; main destroys each one at the end.
struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    // Texels with alpha below 255 above and left of each texel (a summed-area table, one
    // row and column more), so any rectangle's opacity is four look-ups.
    std::vector<uint32_t> seeThrough;
    // Takes texel bounds with x1 and y1 exclusive, cut to the image. An empty rectangle counts as
    // not opaque, so a quad showing no texels keeps its blending.
    bool opaqueRect(int x0, int y0, int x1, int y1) const
    {
        x0 = std::clamp(x0, 0, w), x1 = std::clamp(x1, 0, w), y0 = std::clamp(y0, 0, h), y1 = std::clamp(y1, 0, h);
        if (x0 >= x1 || y0 >= y1) return false;
        const size_t stride = static_cast<size_t>(w) + 1;
        auto at = [&](int x, int y) { return seeThrough[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
        // The count inside is the whole corner sum less the strips to the left and above, plus the
        // corner taken off twice. The unsigned steps may wrap on the way, but the result is still
        // exact.
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0;
    }
};

std::vector<uint32_t> seeThroughTable(const SDL_Surface* s)
{
    // Row 0 and column 0 stay zero, so rectangles touching the top or left edge need no special
    // case.
    const size_t stride = static_cast<size_t>(s->w) + 1;
    std::vector<uint32_t> table(stride * (static_cast<size_t>(s->h) + 1), 0);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        uint32_t line = 0;
        for (int x = 0; x < s->w; ++x) {
            // `line` counts the see-through texels of this row so far, and the entry above adds
            // those of the earlier rows. Alphas 255, 0, 128 in the first row give 0, 1, 2. Alpha
            // is byte 3 of a texel because the surface is RGBA32.
            line += row[x * 4 + 3] != 255;
            table[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] =
                table[static_cast<size_t>(y) * stride + static_cast<size_t>(x) + 1] + line;
        }
    }
    return table;
}

// Textures belong to the renderer that made them, so this takes the one that will draw. An image
// that fails is reported and left out of the map, and Batcher::quad then skips the quads that use
// it.
std::map<int, Texture> makeTextures(SDL_Renderer* renderer, const Recording& rec)
{
    std::map<int, Texture> out;
    for (const auto& [id, image] : rec.images) {
        SDL_Surface* rgba = nullptr;
        if (!image.path.empty()) {
            if (SDL_Surface* loaded = IMG_Load(image.path.c_str())) {
                rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(loaded);
            }
        } else {
            // The surface may pad its rows, so the packed pixels are copied row by row at its own
            // pitch.
            rgba = SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 32, SDL_PIXELFORMAT_RGBA32);
            if (rgba)
                for (int y = 0; y < image.h; ++y)
                    std::memcpy(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                image.rgba.data() + static_cast<size_t>(y) * image.w * 4, static_cast<size_t>(image.w) * 4);
        }
        if (!rgba) {
            std::fprintf(stderr, "floor_replay: cannot load %s\n", image.path.empty() ? "a recorded picture" : image.path.c_str());
            continue;
        }
        Texture t;
        t.w = rgba->w;
        t.h = rgba->h;
        t.seeThrough = seeThroughTable(rgba);
        t.texture = SDL_CreateTextureFromSurface(renderer, rgba);
        SDL_FreeSurface(rgba);
        if (t.texture) out[id] = t;
    }
    return out;
}

// Design points to target pixels: the design area fitted in, centred, y down.
struct Mapping {
    // In a 600 x 960 output with a 720 x 1280 design, scale is 0.75 and offsetX 30: the design's
    // (0, 0) lands on (30, 960), the lower left, and (720, 1280) on (570, 0).
    float scale, offsetX, offsetY, height;
    SDL_FPoint map(float x, float y) const { return {offsetX + x * scale, height - (offsetY + y * scale)}; }
};

// Exact comparison is intended: a quad turned even slightly must not have its corners rounded or
// be taken for a rectangle that covers others.
bool upright(const std::array<SDL_Vertex, 4>& v)
{
    return v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x && v[2].position.y == v[3].position.y &&
           v[3].position.x == v[0].position.x;
}

// Cuts an upright quad of one colour, whose texture runs along its edges, to the clip.
bool cutToClip(std::array<SDL_Vertex, 4>& v, const SDL_Rect& clip)
{
    auto same = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Quads outside this simple case go through uncut, and the clip rectangle set on the renderer
    // trims them instead. So true means "still to be drawn", not "was cut".
    if (!upright(v) || !same(v[0].color, v[1].color) || !same(v[0].color, v[2].color) || !same(v[0].color, v[3].color) ||
        v[0].tex_coord.x != v[3].tex_coord.x || v[1].tex_coord.x != v[2].tex_coord.x ||
        v[0].tex_coord.y != v[1].tex_coord.y || v[2].tex_coord.y != v[3].tex_coord.y)
        return true;
    const float cx0 = static_cast<float>(clip.x), cx1 = static_cast<float>(clip.x + clip.w);
    const float cy0 = static_cast<float>(clip.y), cy1 = static_cast<float>(clip.y + clip.h);
    const float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;
    // Min and max are used because a mirrored quad may have x0 to the right of x1. False tells the
    // caller that nothing of the quad is inside.
    if (std::max(x0, x1) <= cx0 || std::min(x0, x1) >= cx1 || std::max(y0, y1) <= cy0 || std::min(y0, y1) >= cy1) return false;
    // Moves one edge into the clip and slides its texture coordinate in proportion. An edge at 10,
    // with the far one at 110 and the clip starting at 35, moves to 35; coordinates 0 to 1 then
    // give 25 / 100 = 0.25.
    auto cut = [](float from, float to, float lo, float hi, float a, float b, float& edge, float& coord) {
        edge = std::clamp(from, lo, hi);
        coord = a + (b - a) * ((edge - from) / (to - from));
    };
    float nx0, nx1, ny0, ny1, u0, u1, t0, t1;
    // Each edge is worked out from the uncut corners, the second of each pair with the ends
    // swapped. The results go to locals, as `v` must stay unchanged until all four are known.
    cut(x0, x1, cx0, cx1, v[0].tex_coord.x, v[1].tex_coord.x, nx0, u0);
    cut(x1, x0, cx0, cx1, v[1].tex_coord.x, v[0].tex_coord.x, nx1, u1);
    cut(y0, y1, cy0, cy1, v[0].tex_coord.y, v[3].tex_coord.y, ny0, t0);
    cut(y1, y0, cy0, cy1, v[3].tex_coord.y, v[0].tex_coord.y, ny1, t1);
    v[0].position = {nx0, ny0}, v[0].tex_coord = {u0, t0};
    v[1].position = {nx1, ny0}, v[1].tex_coord = {u1, t0};
    v[2].position = {nx1, ny1}, v[2].tex_coord = {u1, t1};
    v[3].position = {nx0, ny1}, v[3].tex_coord = {u0, t1};
    return true;
}

// Blends position, colour and texture coordinate linearly; t runs from 0 (all `a`) to 1 (all `b`),
// which keeps the rounded colour within a byte.
SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    auto f = [t](float x, float y) { return x + (y - x) * t; };
    auto c = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (static_cast<float>(y) - x) * t)); };
    return {{f(a.position.x, b.position.x), f(a.position.y, b.position.y)},
            {c(a.color.r, b.color.r), c(a.color.g, b.color.g), c(a.color.b, b.color.b), c(a.color.a, b.color.a)},
            {f(a.tex_coord.x, b.tex_coord.x), f(a.tex_coord.y, b.tex_coord.y)}};
}

// Draws one frame at a time: begin(), then quads and clips in recorded order, then finish(). Quads
// are only collected until finish(), because what hides a quad is known only when the later ones
// have arrived. The texture map is held by reference and must outlive the batcher.
class Batcher {
public:
    Batcher(SDL_Renderer* renderer, const std::map<int, Texture>& textures) : m_renderer(renderer), m_textures(textures)
    {
        // Room for 8192 quads of four vertices. Clearing a vector keeps its storage, so later
        // frames seldom allocate while the clock runs.
        m_vertices.reserve(1 << 15);
        m_indices.reserve(3 << 15);
    }

    void begin(const Mapping& m, const Recording& rec, SDL_Color clear)
    {
        m_map = m;
        m_calls = 0;
        // The clip left by the last frame has to go first, or the clearing could be confined to
        // it. The whole output turns black, then the design area gets the recorded colour, leaving
        // black bars where the shapes differ.
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        const SDL_Rect area{static_cast<int>(std::lround(m.offsetX)), static_cast<int>(std::lround(m.offsetY)),
                            static_cast<int>(std::lround(rec.designW * m.scale)),
                            static_cast<int>(std::lround(rec.designH * m.scale))};
        SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(m_renderer, &area);
        // The design area is the bottom of the clip stack. It is never popped, so m_clips.back()
        // exists for every quad.
        m_clips.assign(1, area);
        m_held.clear();
        m_pixels = 0;
        // Twice offsetX plus the scaled design width is the full output width, so this counts the
        // bars too. A 540 x 960 output gives 518400.
        m_outputPixels = static_cast<long>(m.height) * static_cast<long>(std::lround(rec.designW * m.scale + 2 * m.offsetX));
    }

    // Maps a quad to pixels, cuts it, decides whether it needs blending, splits it if it is large
    // and turned, and holds the pieces with the clip in force now.
    void quad(const Quad& q)
    {
        std::array<SDL_Vertex, 4> v = q.v;
        const bool straight = upright(v);
        for (auto& p : v) {
            const SDL_FPoint mapped = m_map.map(p.position.x, p.position.y);
            // Neighbours that share an edge round it to the same pixel and so leave no gap: at
            // scale 0.75 an edge at x = 101 maps to 75.75 and becomes 76 for both. Turned quads
            // keep their fractions.
            p.position = straight ? SDL_FPoint{std::round(mapped.x), std::round(mapped.y)} : mapped;
        }
        if (!cutToClip(v, m_clips.back())) return;
        auto found = m_textures.find(q.texture);
        SDL_Texture* texture = found == m_textures.end() ? nullptr : found->second.texture;
        // A quad that names a texture which could not be made is dropped, where one with a
        // negative number goes on as plain colour.
        if (q.texture >= 0 && !texture) return;
        // Opaque where every texel it shows is (and a quad of colour alone is).
        bool solid = true;
        if (texture) {
            const Texture& t = found->second;
            float u0 = v[0].tex_coord.x, u1 = u0, t0 = v[0].tex_coord.y, t1 = t0;
            for (const auto& p : v) {
                u0 = std::min(u0, p.tex_coord.x), u1 = std::max(u1, p.tex_coord.x);
                t0 = std::min(t0, p.tex_coord.y), t1 = std::max(t1, p.tex_coord.y);
            }
            // Rounding outwards takes in texels that are only partly shown: on a texture 64 wide,
            // 0.1 to 0.5 is 6.4 to 32, so columns 6 to 31 are checked.
            solid = t.opaqueRect(static_cast<int>(std::floor(u0 * t.w)), static_cast<int>(std::floor(t0 * t.h)),
                                 static_cast<int>(std::ceil(u1 * t.w)), static_cast<int>(std::ceil(t1 * t.h)));
        }
        // A see-through corner makes the quad blend even over opaque texels, as vertex alpha
        // multiplies the texture's.
        for (const auto& p : v) solid = solid && p.color.a == 255;
        const SDL_BlendMode blend = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;

        float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
        for (const auto& p : v) {
            minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
            minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
        }
        // Upright quads get an extent of 0 and so stay whole whatever their size. A turned one
        // whose box is 1100 pixels across is cut into ceil(1100 / 512) = 3 parts each way, nine
        // pieces.
        const float extent = straight ? 0 : std::max(maxX - minX, maxY - minY);
        const int pieces = extent > 512 ? static_cast<int>(std::ceil(extent / 512)) : 1;
        for (int j = 0; j < pieces; ++j)
            for (int i = 0; i < pieces; ++i) {
                // A point on the piece grid, found by mixing along the two opposite edges and then
                // between them. Neighbouring pieces ask for the same grid points and get identical
                // corners, so no seam opens.
                auto at = [&v, pieces](int s, int t) {
                    const float fs = static_cast<float>(s) / pieces, ft = static_cast<float>(t) / pieces;
                    return mix(mix(v[0], v[1], fs), mix(v[3], v[2], fs), ft);
                };
                Held piece{{pieces == 1 ? v[0] : at(i, j), pieces == 1 ? v[1] : at(i + 1, j),
                            pieces == 1 ? v[2] : at(i + 1, j + 1), pieces == 1 ? v[3] : at(i, j + 1)},
                           texture, blend, straight, m_clips.back()};
                m_held.push_back(piece);
            }
    }

    // The frame held, drawn: what an opaque rectangle drawn later hides is left out.
    void finish()
    {
        // Both limits scale with the output. At 720 x 1280 a cover must show at least 14400 pixels
        // (120 x 120, say), and a clip is narrowed only where at least 230400 are hidden, since
        // each change of clip breaks a batch.
        const long minCover = m_outputPixels / 64, minCut = m_outputPixels / 4;
        constexpr size_t kMostCovers = 16;
        struct Cover {
            size_t index;
            SDL_Rect rect;
        };
        std::vector<Cover> covers;
        // Goes from the last quad backwards, so covers are stored by falling index. Stopping at
        // sixteen bounds the work done for each quad in the loop below.
        for (size_t i = m_held.size(); i-- > 0 && covers.size() < kMostCovers;) {
            const Held& p = m_held[i];
            // Only an upright quad drawn without blending fills its whole box; a turned one leaves
            // corners through which the quads below still show.
            if (p.blend != SDL_BLENDMODE_NONE || !p.upright) continue;
            const SDL_Rect r = bounds(p.v);
            SDL_Rect shown;
            if (!SDL_IntersectRect(&r, &p.clip, &shown) || static_cast<long>(shown.w) * shown.h < minCover) continue;
            covers.push_back(Cover{i, shown});
        }
        SDL_Rect applied = m_held.empty() ? m_clips.front() : m_held.front().clip;
        SDL_RenderSetClipRect(m_renderer, &applied);
        for (size_t i = 0; i < m_held.size(); ++i) {
            Held& p = m_held[i];
            SDL_Rect box = bounds(p.v), shown;
            // Also drops what cutToClip let through uncut but lies outside the clip, and
            // everything under an empty clip, as SDL reports no intersection for those.
            if (!SDL_IntersectRect(&box, &p.clip, &shown)) continue;
            const SDL_Rect drawn = shown;
            for (const Cover& cover : covers) {
                // With the indices falling, the first cover not drawn after this quad ends the
                // search. The equal case keeps an opaque quad from hiding itself.
                if (cover.index <= i || shown.w <= 0 || shown.h <= 0) break;
                // Covers add up: if one hides the upper half of a quad and another the lower half,
                // nothing is left and the quad is skipped.
                shown = uncovered(shown, cover.rect);
            }
            if (shown.w <= 0 || shown.h <= 0) continue;
            // At 720 x 1280, a full-size background with its lower 400 rows hidden saves 288000
            // pixels, above the limit of 230400, so its clip shrinks to 720 x 880. With less
            // hidden it is drawn under its old clip.
            if (static_cast<long>(drawn.w) * drawn.h - static_cast<long>(shown.w) * shown.h >= minCut) p.clip = shown;
            // The waiting vertices were collected under the old clip, so they must be handed over
            // before the new one is set.
            if (!same(p.clip, applied)) {
                flush();
                applied = p.clip;
                SDL_RenderSetClipRect(m_renderer, &applied);
            }
            m_pixels += static_cast<double>(shown.w) * shown.h;
            // One SDL call takes one texture and one blend mode, so a change of either sends the
            // batch first. Quads are never reordered to save calls, as that could change the
            // picture.
            if (!m_vertices.empty() && (p.texture != m_texture || p.blend != m_blend)) flush();
            m_texture = p.texture;
            m_blend = p.blend;
            const int base = static_cast<int>(m_vertices.size());
            m_vertices.insert(m_vertices.end(), p.v, p.v + 4);
            for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
        }
        flush();
        m_held.clear();
    }
    double pixels() const { return m_pixels; }

    void pushClip(const SDL_FRect& r)
    {
        // The edges round outwards so that a partly covered pixel stays inside. With y turned
        // over, the rectangle's upper edge r.y + r.h gives the smaller pixel row: at scale 1 and
        // height 1280, y 200 with height 30 becomes rows 1050 to 1080.
        const int x0 = static_cast<int>(std::floor(m_map.offsetX + r.x * m_map.scale));
        const int x1 = static_cast<int>(std::ceil(m_map.offsetX + (r.x + r.w) * m_map.scale));
        const int y0 = static_cast<int>(std::floor(m_map.height - (m_map.offsetY + (r.y + r.h) * m_map.scale)));
        const int y1 = static_cast<int>(std::ceil(m_map.height - (m_map.offsetY + r.y * m_map.scale)));
        SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}, both{0, 0, 0, 0};
        // Nested clips can only shrink. A clip that misses its parent is still pushed, as an empty
        // one, so that each recorded pop meets its own push.
        if (!SDL_IntersectRect(&rect, &m_clips.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
        m_clips.push_back(both);
    }

    void popClip()
    {
        // Surplus pops are ignored, which keeps the design area on the stack.
        if (m_clips.size() > 1) m_clips.pop_back();
    }

    void flush()
    {
        if (m_vertices.empty()) return;
        // SDL takes the blending of textured geometry from the texture, and that of plain geometry
        // from the renderer's draw state, so the mode has to be set in the right place.
        if (m_texture)
            SDL_SetTextureBlendMode(m_texture, m_blend);
        else
            SDL_SetRenderDrawBlendMode(m_renderer, m_blend);
        SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
        ++m_calls;
        m_vertices.clear();
        m_indices.clear();
    }
    int calls() const { return m_calls; }

private:
    // A quad ready to draw, in output pixels, with the clip that held when it was recorded.
    // finish() may narrow that clip.
    struct Held {
        SDL_Vertex v[4];
        SDL_Texture* texture;
        SDL_BlendMode blend;
        bool upright;
        SDL_Rect clip;
    };
    static SDL_Rect bounds(const SDL_Vertex v[4])
    {
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
        }
        // Rounds outwards to whole pixels, so the box of a turned quad never leaves out a part of
        // it. Upright quads already have whole-pixel corners and their box is exact.
        const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
        return SDL_Rect{left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
    }
    static bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
    // What is left of `shown` once `cover` hides its part, where that is still a rectangle.
    static SDL_Rect uncovered(const SDL_Rect& shown, const SDL_Rect& cover)
    {
        const int x0 = shown.x, x1 = shown.x + shown.w, y0 = shown.y, y1 = shown.y + shown.h;
        const int cx0 = cover.x, cx1 = cover.x + cover.w, cy0 = cover.y, cy1 = cover.y + cover.h;
        const bool acrossX = x0 >= cx0 && x1 <= cx1, acrossY = y0 >= cy0 && y1 <= cy1;
        if (acrossX && acrossY) return SDL_Rect{x0, y0, 0, 0};
        // A cover spanning the full width can take a strip off the top or bottom, one spanning the
        // full height off a side. From a 100 x 100 quad, a cover over rows 60 to 100 leaves 100 x
        // 60. A cover over just a corner or the middle changes nothing, as the rest would be no
        // rectangle.
        if (acrossX && cy0 <= y0 && cy1 > y0) return SDL_Rect{x0, cy1, shown.w, y1 - cy1};
        if (acrossX && cy1 >= y1 && cy0 < y1) return SDL_Rect{x0, y0, shown.w, cy0 - y0};
        if (acrossY && cx0 <= x0 && cx1 > x0) return SDL_Rect{cx1, y0, x1 - cx1, shown.h};
        if (acrossY && cx1 >= x1 && cx0 < x1) return SDL_Rect{x0, y0, cx0 - x0, shown.h};
        return shown;
    }

    SDL_Renderer* m_renderer;
    const std::map<int, Texture>& m_textures;
    std::vector<Held> m_held;
    double m_pixels = 0;
    long m_outputPixels = 1;
    Mapping m_map{};
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<SDL_Rect> m_clips;
    SDL_Texture* m_texture = nullptr;
    SDL_BlendMode m_blend = SDL_BLENDMODE_BLEND;
    int m_calls = 0;
};

void draw(Batcher& batcher, const Frame& frame)
{
    for (const Op& op : frame.ops) {
        switch (op.kind) {
        case Op::Draw: batcher.quad(op.quad); break;
        case Op::PushClip: batcher.pushClip(op.clip); break;
        case Op::PopClip: batcher.popClip(); break;
        }
    }
    batcher.finish();
}

// Sorts its own copy. With an even number of rounds it takes the upper of the two middle values:
// index 2 of 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// Exits with 2 for bad arguments and 1 when the recording cannot be used or SDL gives no renderer.
// A picture that fails to load or a PNG that cannot be written only brings a message.
int main(int argc, char** argv)
{
    const char* path = nullptr;
    bool window = false;
    int width = 540, height = 960, rounds = 5;
    long pngIndex = -1;
    const char* pngPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window" && i + 1 < argc) {
            window = std::sscanf(argv[++i], "%dx%d", &width, &height) == 2;
            if (!window) return std::fprintf(stderr, "floor_replay: --window takes WxH\n"), 2;
        } else if (arg == "--headless") {
            window = false;
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--png" && i + 2 < argc) {
            pngIndex = std::atol(argv[++i]);
            pngPath = argv[++i];
        } else if (!path && arg[0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: floor_replay RECORDING [--window WxH | --headless] [--rounds N] [--png INDEX FILE]\n");
            return 2;
        }
    }
    if (!path) return std::fprintf(stderr, "floor_replay: which recording?\n"), 2;
    Recording rec;
    std::string error;
    if (!load(path, rec, error)) return std::fprintf(stderr, "floor_replay: %s: %s\n", path, error.c_str()), 1;

    // SDL reads this hint when a texture is created, so it has to be set before makeTextures runs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A software renderer on a plain surface needs no video subsystem, so a headless run also
    // works where there is no display.
    if (SDL_Init(window ? SDL_INIT_VIDEO : 0) != 0) return std::fprintf(stderr, "floor_replay: %s\n", SDL_GetError()), 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* sdlWindow = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (window) {
        sdlWindow = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (sdlWindow) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    } else {
        width = 720, height = 1280;
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer) return std::fprintf(stderr, "floor_replay: no renderer: %s\n", SDL_GetError()), 1;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int outW = width, outH = height;
    // On a high-density display the output can have more pixels than the window's nominal size, so
    // the mapping uses what the renderer reports.
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // The smaller ratio makes the whole design fit: a 600 x 960 output gives min(0.833, 0.75) =
    // 0.75, and the 60 columns left over are split between the two sides.
    const float scale = std::min(static_cast<float>(outW) / rec.designW, static_cast<float>(outH) / rec.designH);
    const Mapping mapping{scale, (static_cast<float>(outW) - rec.designW * scale) / 2,
                          (static_cast<float>(outH) - rec.designH * scale) / 2, static_cast<float>(outH)};

    const auto textures = makeTextures(renderer, rec);
    Batcher batcher(renderer, textures);
    using clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(rec.frames.size());
    std::vector<int> calls(rec.frames.size());
    std::vector<double> pixels(rec.frames.size());
    // Round by round over all the frames, so each frame is drawn on a warm renderer and the
    // rounds see the same machine.
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < rec.frames.size(); ++i) {
            // The window's events are drained before the clock starts, so handling them is not
            // charged to the frame.
            if (window) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) {
                }
            }
            const auto start = clock::now();
            batcher.begin(mapping, rec, rec.frames[i].clear);
            draw(batcher, rec.frames[i]);
            // SDL queues its drawing commands. Presenting carries them out in a window; without a
            // present the flush does so, or the headless work would fall outside the measured
            // time.
            if (window)
                SDL_RenderPresent(renderer);
            else
                SDL_RenderFlush(renderer);
            times[i].push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
            // Every round repeats the same work, so the counts of the last round stand for all of
            // them; only the times are collected.
            calls[i] = batcher.calls();
            pixels[i] = batcher.pixels();
            // The index is the frame's place in the recording, not its engineFrame number. Saving
            // happens after the clock is read, and RGB24 drops the alpha channel from the picture.
            if (!window && round == 0 && static_cast<long>(i) == pngIndex && pngPath) {
                SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
                if (!opaque || IMG_SavePNG(opaque, pngPath) != 0) std::fprintf(stderr, "floor_replay: cannot write %s\n", pngPath);
                if (opaque) SDL_FreeSurface(opaque);
            }
        }

    double engineSum = 0, floorSum = 0;
    std::printf("{\"renderer\":\"%s\",\"output\":[%d,%d],\"rounds\":%d,\"frames\":[", info.name, outW, outH, rounds);
    for (size_t i = 0; i < rec.frames.size(); ++i) {
        const Frame& f = rec.frames[i];
        // The floor's time already includes its own present or flush, so the game's draw and
        // present are added together to compare like with like.
        const double engine = f.engineDrawMs + f.enginePresentMs, floor = median(times[i]);
        engineSum += engine;
        floorSum += floor;
        size_t quads = 0;
        for (const Op& op : f.ops) quads += op.kind == Op::Draw;
        std::printf("%s{\"engineFrame\":%llu,\"quads\":%zu,\"engineMs\":%.4f,\"floorMs\":%.4f,\"floorCalls\":%d,\"pixels\":%.0f}",
                    i ? "," : "", static_cast<unsigned long long>(f.engineFrame), quads, engine, floor, calls[i], pixels[i]);
    }
    std::printf("],\"engineMs\":%.4f,\"floorMs\":%.4f,\"ratio\":%.4f}\n", engineSum, floorSum,
                floorSum > 0 ? engineSum / floorSum : 0.0);

    // The order matters: destroying the renderer would free its textures too, so they go first,
    // and the surface or window it draws on goes after it.
    for (auto& [id, t] : textures) SDL_DestroyTexture(t.texture);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
