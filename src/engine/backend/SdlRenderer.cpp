#include "engine/backend/SdlRenderer.h"

#include "engine/backend/SdlTexture.h"

#include "engine/services/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::backend {

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

} // namespace

// A held picture: the quads it was last drawn from, and the target holding their picture.
class SdlRenderer::Held : public HeldPicture {
public:
    ~Held() override { drop(); }
    void drop()
    {
        // A target of a renderer that has gone went with it.
        if (target && epoch == currentRendererEpoch() && currentRenderer()) SDL_DestroyTexture(target);
        target = nullptr;
        dropNext();
    }
    void dropNext()
    {
        if (next && nextEpoch == currentRendererEpoch() && currentRenderer()) SDL_DestroyTexture(next);
        next = nullptr;
        making = false;
    }
    SDL_Texture* target = nullptr;
    unsigned epoch = 0;
    int width = 0, height = 0;
    bool stretched = false;  // the target is drawn at another size than its own
    Color4B clear{0, 0, 0, 0};
    std::vector<Piece> drawn;     // the quads in the target
    std::vector<Piece> incoming;  // this frame's
    // Drawn in steps: the picture being made, the quads it is made of and its rows so far.
    bool making = false;
    SDL_Texture* next = nullptr;
    unsigned nextEpoch = 0;
    int nextRows = 0;
    Color4B nextClear{0, 0, 0, 0};
    std::vector<Piece> nextPieces;
};

void mapQuadToPixels(const Vertex quad[4], float scale, float offsetX, float offsetY, float outputHeight, SDL_Vertex out[4])
{
    const bool upright = quad[0].y == quad[1].y && quad[1].x == quad[2].x && quad[2].y == quad[3].y && quad[3].x == quad[0].x;
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = quad[i];
        float x = offsetX + v.x * scale;
        float y = outputHeight - (offsetY + v.y * scale);
        if (upright) {
            x = std::round(x);
            y = std::round(y);
        }
        out[i] = SDL_Vertex{{x, y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
    }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design) : m_renderer(renderer), m_design(design)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    setOutputSize(w, h);
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_vertices.reserve(4 * 8192);
    m_indices.reserve(6 * 8192);
}

void SdlRenderer::setOutputSize(int width, int height)
{
    m_outW = std::max(1, width);
    m_outH = std::max(1, height);
    // Fit the design area in, keeping its shape; bars fill what is left over.
    m_scale = std::min(static_cast<float>(m_outW) / m_design.width, static_cast<float>(m_outH) / m_design.height);
    m_offsetX = (static_cast<float>(m_outW) - m_design.width * m_scale) / 2;
    m_offsetY = (static_cast<float>(m_outH) - m_design.height * m_scale) / 2;
}

Vec2 SdlRenderer::toDesign(float px, float py) const
{
    return {(px - m_offsetX) / m_scale, (static_cast<float>(m_outH) - py - m_offsetY) / m_scale};
}

Vec2 SdlRenderer::toPixels(Vec2 design) const
{
    return {m_offsetX + design.x * m_scale, static_cast<float>(m_outH) - (m_offsetY + design.y * m_scale)};
}

void SdlRenderer::beginFrame(Color4B clear)
{
    // The last frame has been handed over whole: nothing it held may still be read.
    releaseTexturesKeptForTheFrame();
    m_calls = 0;
    m_trimmed = 0;
    m_blendedCalls = 0;
    m_pixels = 0;
    m_frame.clear();
    m_frameOpen = false;
    m_holding = nullptr;
    m_piecesThisFrame = 0;
    m_clear = clear;
    m_clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // The background is laid when the frame's first quad is drawn: one that covers the
    // whole design area makes it needless.
    m_backgroundPending = m_skipCoveredBackground;
    if (!m_backgroundPending) fillBackground();
    m_clips.push_back(designArea());
    applyClip();
    m_frameOpen = true;
}

bool SdlRenderer::coversDesignArea(const SDL_Rect& shown) const
{
    const SDL_Rect area = designArea();
    return shown.x <= area.x && shown.y <= area.y && shown.x + shown.w >= area.x + area.w &&
           shown.y + shown.h >= area.y + area.h;
}

void SdlRenderer::settleBackground(bool covered)
{
    if (!m_backgroundPending) return;
    m_backgroundPending = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!covered) {
        fillBackground();
    } else if (!sameRect(designArea(), SDL_Rect{0, 0, m_outW, m_outH})) {
        // Only the bars beside the design area are left to clear.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (covered) ++m_backgroundsSkipped;
}

SDL_Rect SdlRenderer::designArea() const
{
    return SDL_Rect{static_cast<int>(std::lround(m_offsetX)), static_cast<int>(std::lround(m_offsetY)),
                    static_cast<int>(std::lround(m_design.width * m_scale)),
                    static_cast<int>(std::lround(m_design.height * m_scale))};
}

void SdlRenderer::fillBackground()
{
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // The design area itself gets the clear colour; the bars beside it stay black.
    const SDL_Rect area = designArea();
    SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
    SDL_RenderFillRect(m_renderer, &area);
}

namespace {

// A backdrop is a small image scaled up far beyond the screen, and the software rasteriser
// pays for a triangle's whole area whether it is drawn or clipped away (a 32-point image at
// scale 200 cost over 100 ms a frame). An upright quad of one colour, whose texture runs
// along its edges, is therefore cut to the clip rectangle first, its texture coordinates
// with it. Returns false when nothing of the quad is left to draw.
bool clipUprightQuad(SDL_Vertex v[4], const SDL_Rect& clip)
{
    const bool upright = v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
                         v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x;
    const bool texAlong = v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
                          v[0].tex_coord.y == v[1].tex_coord.y && v[2].tex_coord.y == v[3].tex_coord.y;
    auto sameColour = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    const bool flat = sameColour(v[0].color, v[1].color) && sameColour(v[0].color, v[2].color) && sameColour(v[0].color, v[3].color);
    if (!upright || !texAlong || !flat) return true;
    const float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[3].position.y;
    const float cx0 = static_cast<float>(clip.x), cx1 = static_cast<float>(clip.x + clip.w);
    const float cy0 = static_cast<float>(clip.y), cy1 = static_cast<float>(clip.y + clip.h);
    if (std::max(x0, x1) <= cx0 || std::min(x0, x1) >= cx1 || std::max(y0, y1) <= cy0 || std::min(y0, y1) >= cy1)
        return false;
    if (std::min(x0, x1) >= cx0 && std::max(x0, x1) <= cx1 && std::min(y0, y1) >= cy0 && std::max(y0, y1) <= cy1)
        return true;
    const float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x, t0 = v[0].tex_coord.y, t1 = v[3].tex_coord.y;
    auto cut = [](float from, float to, float lo, float hi, float a, float b, float& edge, float& coord) {
        // One edge of the quad at `from`, the opposite one at `to`; coordinates a and b there.
        edge = std::clamp(from, lo, hi);
        coord = a + (b - a) * ((edge - from) / (to - from));
    };
    float nx0, nx1, ny0, ny1, nu0, nu1, nt0, nt1;
    cut(x0, x1, cx0, cx1, u0, u1, nx0, nu0);
    cut(x1, x0, cx0, cx1, u1, u0, nx1, nu1);
    cut(y0, y1, cy0, cy1, t0, t1, ny0, nt0);
    cut(y1, y0, cy0, cy1, t1, t0, ny1, nt1);
    v[0].position = {nx0, ny0}, v[0].tex_coord = {nu0, nt0};
    v[1].position = {nx1, ny0}, v[1].tex_coord = {nu1, nt0};
    v[2].position = {nx1, ny1}, v[2].tex_coord = {nu1, nt1};
    v[3].position = {nx0, ny1}, v[3].tex_coord = {nu0, nt1};
    return true;
}

// SDL's software rasteriser works out a turned triangle's area in 32-bit fixed point: one
// much over a thousand pixels across overflows it, and it then reads outside the texture
// (garbage on the screen, or a crash). Turned quads are therefore drawn in pieces no wider
// or taller than this. Upright ones are copied as rectangles and need no cutting (and must
// not be cut: pieces meeting on a fractional edge leave a gap).
constexpr float kMaxPiecePixels = 512;

// A quad is drawn under a clip of its own when that leaves out at least this share of the
// output's pixels (1 / N of them): less does not pay for the draw call.
constexpr long kOutputShareWorthAClip = 100;
// Clips around ink are given up, those that save the least first, while the frame's quads
// would take more draw calls than this.
constexpr int kMostCallsWithTrims = 24;

SDL_Vertex lerpVertex(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (static_cast<float>(y) - x) * t)); };
    return SDL_Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                      {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
                       mixByte(a.color.a, b.color.a)},
                      {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

// The point at (s, t) of the quad v0 v1 v2 v3 (s along v0→v1, t along v0→v3).
SDL_Vertex quadPoint(const SDL_Vertex v[4], float s, float t)
{
    return lerpVertex(lerpVertex(v[0], v[1], s), lerpVertex(v[3], v[2], s), t);
}

bool outside(const SDL_Vertex* corners, int n, const SDL_Rect& clip)
{
    float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, corners[i].position.x);
        maxX = std::max(maxX, corners[i].position.x);
        minY = std::min(minY, corners[i].position.y);
        maxY = std::max(maxY, corners[i].position.y);
    }
    return maxX <= static_cast<float>(clip.x) || minX >= static_cast<float>(clip.x + clip.w) ||
           maxY <= static_cast<float>(clip.y) || minY >= static_cast<float>(clip.y + clip.h);
}

SDL_Rect boundsOf(const SDL_Vertex v[4])
{
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return SDL_Rect{left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

// The output pixels that may show some of a quad's inked texels (a rectangle of its
// texture outside which every texel is fully transparent): those whose filtered sample
// touches the rectangle. A sample takes the texels within one texel of its point, so a
// pixel whose point lies half a texel or more outside the rectangle shows nothing of it; the
// rectangle is grown by a whole texel, the other half being room for rounding. Texture
// coordinates run along the quad's sides, so the pixels whose centres map into the grown
// rectangle lie within the bounds of its picture on the quad. False when the quad's
// coordinates do not run along its sides (nothing is known then); `out` is empty when no
// pixel of the quad can show an inked texel.
bool inkedPixels(const SDL_Vertex v[4], const Texture& texture, const Rect& inked, SDL_Rect& out)
{
    const bool texAlong = v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
                          v[0].tex_coord.y == v[1].tex_coord.y && v[2].tex_coord.y == v[3].tex_coord.y;
    if (!texAlong) return false;
    const double tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    const double u0 = v[0].tex_coord.x * tw, u1 = v[1].tex_coord.x * tw;  // texels, across
    const double t0 = v[0].tex_coord.y * th, t1 = v[3].tex_coord.y * th;  // and down
    if (u0 == u1 || t0 == t1) return false;
    // The grown rectangle as fractions of the way along the quad's sides.
    auto along = [](double from, double to, double a, double b, double& f0, double& f1) {
        f0 = std::clamp((a - from) / (to - from), 0.0, 1.0);
        f1 = std::clamp((b - from) / (to - from), 0.0, 1.0);
        if (f0 > f1) std::swap(f0, f1);
        return f0 < f1;
    };
    double s0, s1, q0, q1;
    if (!along(u0, u1, inked.getMinX() - 1.0, inked.getMaxX() + 1.0, s0, s1) ||
        !along(t0, t1, inked.getMinY() - 1.0, inked.getMaxY() + 1.0, q0, q1)) {
        out = SDL_Rect{0, 0, 0, 0};
        return true;
    }
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (double s : {s0, s1})
        for (double q : {q0, q1}) {
            const double x = v[0].position.x + s * (v[1].position.x - v[0].position.x) + q * (v[3].position.x - v[0].position.x);
            const double y = v[0].position.y + s * (v[1].position.y - v[0].position.y) + q * (v[3].position.y - v[0].position.y);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // The pixels whose centres (i + 0.5) lie within the bounds, and a hair more.
    constexpr double kHair = 1e-3;
    const int x0 = static_cast<int>(std::ceil(minX - 0.5 - kHair)), x1 = static_cast<int>(std::floor(maxX - 0.5 + kHair)) + 1;
    const int y0 = static_cast<int>(std::ceil(minY - 0.5 - kHair)), y1 = static_cast<int>(std::floor(maxY - 0.5 + kHair)) + 1;
    out = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return true;
}

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

} // namespace

void SdlRenderer::drawQuad(const Texture* texture, const Vertex quad[4], bool opaqueTexels, const Rect* inkedTexels)
{
    SDL_Vertex mapped[4];
    mapQuadToPixels(quad, m_scale, m_offsetX, m_offsetY, static_cast<float>(m_outH), mapped);
    if (!m_clips.empty() && (outside(mapped, 4, m_clips.back()) || !clipUprightQuad(mapped, m_clips.back()))) return;
    // A quad of colour alone (no texture) is opaque where its colour is.
    const bool blended = !((!texture || opaqueTexels) && mapped[0].color.a == 255 && mapped[1].color.a == 255 &&
                           mapped[2].color.a == 255 && mapped[3].color.a == 255);
    const SDL_Rect clip = m_clips.empty() ? SDL_Rect{0, 0, m_outW, m_outH} : m_clips.back();
    SDL_Rect pieceClip = clip;
    long trimSaving = 0;
    // A held picture is drawn seldom: its quads are left whole.
    if (inkedTexels && texture && blended && m_trimTransparent && !m_software && !m_holding) {
        SDL_Rect inked;
        if (inkedPixels(mapped, *texture, *inkedTexels, inked)) {
            const SDL_Rect bounds = boundsOf(mapped);
            SDL_Rect drawn, kept;
            if (!SDL_IntersectRect(&bounds, &clip, &drawn) || !SDL_IntersectRect(&drawn, &inked, &kept)) {
                ++m_trimmed;  // it would change no pixel
                return;
            }
            // A clip of its own ends the batch: only a large transparent part pays for that. (The
            // clip of each quad is SDL's only in a frame held to its end.)
            const long leftOut = area(drawn) - area(kept);
            if (m_skipHidden && leftOut > 0 && leftOut >= static_cast<long>(m_outW) * m_outH / kOutputShareWorthAClip) {
                SDL_IntersectRect(&clip, &inked, &pieceClip);
                trimSaving = leftOut;  // counted as trimmed if the frame keeps it
            }
        }
    }
    float minX = mapped[0].position.x, maxX = minX, minY = mapped[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : mapped) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const bool upright = mapped[0].position.y == mapped[1].position.y && mapped[1].position.x == mapped[2].position.x &&
                         mapped[2].position.y == mapped[3].position.y && mapped[3].position.x == mapped[0].position.x;
    const float extent = upright ? 0 : std::max(maxX - minX, maxY - minY);
    const int pieces = extent > kMaxPiecePixels ? static_cast<int>(std::ceil(extent / kMaxPiecePixels)) : 1;
    for (int j = 0; j < pieces; ++j)
        for (int i = 0; i < pieces; ++i) {
            Piece piece{{}, texture, blended, upright};
            if (pieces == 1) {
                std::copy(mapped, mapped + 4, piece.v);
            } else {
                const float s0 = static_cast<float>(i) / pieces, s1 = static_cast<float>(i + 1) / pieces;
                const float t0 = static_cast<float>(j) / pieces, t1 = static_cast<float>(j + 1) / pieces;
                piece.v[0] = quadPoint(mapped, s0, t0);
                piece.v[1] = quadPoint(mapped, s1, t0);
                piece.v[2] = quadPoint(mapped, s1, t1);
                piece.v[3] = quadPoint(mapped, s0, t1);
                if (!m_clips.empty() && outside(piece.v, 4, m_clips.back())) continue;
            }
            piece.clip = pieceClip;
            piece.untrimmedClip = clip;
            piece.trimSaving = trimSaving;
            if (m_holding)
                m_holding->incoming.push_back(piece);
            else
                route(piece);
        }
}

void SdlRenderer::route(const Piece& piece)
{
    ++m_piecesThisFrame;
    if (m_skipHidden)
        m_frame.push_back(piece);
    else
        emit(piece);
}

bool SdlRenderer::samePieces(const std::vector<Piece>& a, const std::vector<Piece>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Piece &p = a[i], &q = b[i];
        if (p.texture != q.texture || p.blended != q.blended || p.copy != q.copy || !sameRect(p.clip, q.clip) ||
            std::memcmp(p.v, q.v, sizeof p.v) != 0)
            return false;
    }
    return true;
}

bool SdlRenderer::beginHeldPicture(std::unique_ptr<HeldPicture>& slot)
{
    // A held picture is copied opaque over everything under it, so only a picture drawn
    // first in its frame, over the background alone, is the same held as drawn.
    if (!m_holdPictures || !m_frameOpen || m_holding || m_piecesThisFrame > 0) return false;
    if (!slot) slot = std::make_unique<Held>();
    auto* held = dynamic_cast<Held*>(slot.get());
    if (!held) return false;
    held->incoming.clear();
    m_holding = held;
    return true;
}

void SdlRenderer::endHeldPicture()
{
    Held* held = m_holding;
    m_holding = nullptr;
    if (!held) return;
    const bool same = held->target && held->epoch == currentRendererEpoch() && held->width == m_outW &&
                      held->height == m_outH && held->clear == m_clear && samePieces(held->incoming, held->drawn);
    if (same) {
        held->dropNext();  // back as it was before a change was drawn to the end
    } else if (m_heldInSteps && held->target && held->epoch == currentRendererEpoch()) {
        // The picture as it was (stretched to a new size) shows until the new one is made.
        drawHeldStep(*held);
    } else if (!drawHeld(*held)) {
        // No target to draw into: the quads are drawn as ever.
        for (const Piece& piece : held->incoming) route(piece);
        held->drawn.clear();
        return;
    }
    Piece copy{{}, nullptr, false, true};
    const float w = static_cast<float>(m_outW), h = static_cast<float>(m_outH);
    const SDL_Color white{255, 255, 255, 255};
    copy.v[0] = SDL_Vertex{{0, 0}, white, {0, 0}};
    copy.v[1] = SDL_Vertex{{w, 0}, white, {1, 0}};
    copy.v[2] = SDL_Vertex{{w, h}, white, {1, 1}};
    copy.v[3] = SDL_Vertex{{0, h}, white, {0, 1}};
    copy.clip = m_clips.empty() ? SDL_Rect{0, 0, m_outW, m_outH} : m_clips.back();
    copy.copy = held->target;
    // Copied 1:1, texel for pixel; stretched to another size while its successor is made.
    const bool stretched = held->width != m_outW || held->height != m_outH;
    if (stretched != held->stretched) {
        held->stretched = stretched;
        SDL_SetTextureScaleMode(held->target, stretched ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    route(copy);
}

void SdlRenderer::drawHeldStep(Held& held)
{
    const unsigned epoch = currentRendererEpoch();
    if (!held.making || held.nextClear != m_clear || !samePieces(held.incoming, held.nextPieces)) {
        // A new picture to make, from the next frame on (while the window is being dragged
        // to another size, every frame brings another): its target, then its rows.
        held.making = true;
        held.nextPieces = held.incoming;
        held.nextClear = m_clear;
        held.nextRows = 0;
        return;
    }
    if (held.next && held.nextEpoch == epoch && held.nextRows == 0) {
        int w = 0, h = 0;
        if (SDL_QueryTexture(held.next, nullptr, nullptr, &w, &h) != 0 || w != m_outW || h != m_outH) held.dropNext();
    }
    if (!held.next || held.nextEpoch != epoch) {
        // Its target alone, in a frame of its own: 15 ms for a screen of 2160 x 3840 under Mesa's
        // CPU rasteriser.
        held.next = SDL_CreateTexture(m_renderer, m_targetFormat, SDL_TEXTUREACCESS_TARGET, m_outW, m_outH);
        if (!held.next) {
            log("renderer: no target for a held picture (%s); it is drawn every frame", SDL_GetError());
            m_holdPictures = false;
            held.making = false;
            return;
        }
        SDL_SetTextureBlendMode(held.next, SDL_BLENDMODE_NONE);
        held.nextEpoch = epoch;
        held.nextRows = 0;
        return;
    }
    const int rows = std::max(1, kHeldStepPixels / std::max(1, m_outW));
    const SDL_Rect band{0, held.nextRows, m_outW, std::min(rows, m_outH - held.nextRows)};
    if (!drawPiecesInto(held.next, held.incoming, &band)) {
        held.dropNext();
        return;
    }
    held.nextRows += band.h;
    if (held.nextRows < m_outH) return;
    // Made: it takes the old one's place.
    std::swap(held.target, held.next);
    std::swap(held.epoch, held.nextEpoch);
    held.dropNext();
    held.width = m_outW;
    held.height = m_outH;
    held.stretched = false;
    SDL_SetTextureScaleMode(held.target, SDL_ScaleModeNearest);
    held.clear = m_clear;
    held.drawn.swap(held.incoming);
    held.nextPieces.clear();
    ++m_heldDrawn;
}

bool SdlRenderer::drawHeld(Held& held)
{
    if (held.target && (held.epoch != currentRendererEpoch() || held.width != m_outW || held.height != m_outH)) held.drop();
    if (!held.target) {
        held.target = SDL_CreateTexture(m_renderer, m_targetFormat, SDL_TEXTUREACCESS_TARGET, m_outW, m_outH);
        if (!held.target) {
            log("renderer: no target for a held picture (%s); it is drawn every frame", SDL_GetError());
            m_holdPictures = false;
            return false;
        }
        // Copied 1:1, texel for pixel, and over whatever is under it.
        SDL_SetTextureScaleMode(held.target, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(held.target, SDL_BLENDMODE_NONE);
        held.stretched = false;
        held.epoch = currentRendererEpoch();
        held.width = m_outW;
        held.height = m_outH;
    }
    if (!drawPiecesInto(held.target, held.incoming, nullptr)) {
        held.drop();
        return false;
    }
    held.clear = m_clear;
    held.drawn.swap(held.incoming);
    held.incoming.clear();
    ++m_heldDrawn;
    return true;
}

bool SdlRenderer::drawPiecesInto(SDL_Texture* target, const std::vector<Piece>& pieces, const SDL_Rect* band)
{
    flush();  // what is batched for the screen goes there first
    if (SDL_SetRenderTarget(m_renderer, target) != 0) {
        log("renderer: cannot draw into a held picture (%s); it is drawn every frame", SDL_GetError());
        m_holdPictures = false;
        return false;
    }
    // The target gets what the screen has under the picture, then the picture's quads,
    // each under its clip, as they would be drawn on the screen (within the band alone, when
    // it is made in steps).
    m_intoHeld = true;
    if (band) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(m_renderer, band);
        SDL_Rect area = designArea(), shown;
        SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
        if (SDL_IntersectRect(&area, band, &shown)) SDL_RenderFillRect(m_renderer, &shown);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        fillBackground();
    }
    bool clipped = false;
    SDL_Rect applied{};
    for (const Piece& piece : pieces) {
        SDL_Rect clip = piece.clip;
        if (band && !SDL_IntersectRect(&piece.clip, band, &clip)) continue;
        if (!clipped || !sameRect(clip, applied)) {
            flush();
            applied = clip;
            clipped = true;
            SDL_RenderSetClipRect(m_renderer, &applied);
        }
        emit(piece);
    }
    flush();
    m_intoHeld = false;
    SDL_SetRenderTarget(m_renderer, nullptr);
    if (m_skipHidden && m_frameOpen)
        SDL_RenderSetClipRect(m_renderer, nullptr);  // the held frame sets each quad's clip
    else
        applyClip();
    return true;
}

void SdlRenderer::emit(const Piece& piece)
{
    if (m_backgroundPending && !m_intoHeld) {
        // The first quad on the screen: an opaque rectangle over the whole design area
        // paints every pixel there, so the background under it need not be laid.
        bool covered = false;
        if (!piece.blended && piece.upright &&
            (!piece.texture || static_cast<const SdlTexture*>(piece.texture)->textureFor(m_renderer))) {
            const SDL_Rect bounds = boundsOf(piece.v);
            SDL_Rect shown;
            covered = SDL_IntersectRect(&bounds, &piece.clip, &shown) && coversDesignArea(shown);
        }
        settleBackground(covered);
        if (m_skipHidden && m_frameOpen)
            SDL_RenderSetClipRect(m_renderer, &m_applied);
        else
            applyClip();
    }
    if (piece.copy) {
        flush();
        const SDL_Rect target = boundsOf(piece.v);
        SDL_RenderCopy(m_renderer, piece.copy, nullptr, &target);
        ++m_calls;
        SDL_Rect shown;
        if (SDL_IntersectRect(&target, &piece.clip, &shown)) m_pixels += static_cast<double>(shown.w) * shown.h;
        return;
    }
    const bool blended = piece.blended;
    if (m_batchOpen && (piece.texture != m_batchTexture || blended != m_batchBlended)) flush();
    m_batchTexture = piece.texture;
    m_batchBlended = blended;
    m_batchOpen = true;
    const int base = static_cast<int>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), piece.v, piece.v + 4);
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_indices.insert(m_indices.end(), idx, idx + 6);
    const SDL_Rect bounds = boundsOf(piece.v);
    SDL_Rect shown;
    if (SDL_IntersectRect(&bounds, &piece.clip, &shown)) m_pixels += static_cast<double>(shown.w) * shown.h;
}

namespace {

// What is left of `shown` (where a quad draws) once `cover` hides its part, where that is
// still a rectangle (the cover spans the whole width or height). Empty when all is hidden.
SDL_Rect uncovered(const SDL_Rect& shown, const SDL_Rect& cover)
{
    const int x0 = shown.x, x1 = shown.x + shown.w, y0 = shown.y, y1 = shown.y + shown.h;
    const int cx0 = cover.x, cx1 = cover.x + cover.w, cy0 = cover.y, cy1 = cover.y + cover.h;
    const bool acrossX = x0 >= cx0 && x1 <= cx1, acrossY = y0 >= cy0 && y1 <= cy1;
    if (acrossX && acrossY) return SDL_Rect{x0, y0, 0, 0};
    if (acrossX && cy0 <= y0 && cy1 > y0) return SDL_Rect{x0, cy1, shown.w, y1 - cy1};
    if (acrossX && cy1 >= y1 && cy0 < y1) return SDL_Rect{x0, y0, shown.w, cy0 - y0};
    if (acrossY && cx0 <= x0 && cx1 > x0) return SDL_Rect{cx1, y0, x1 - cx1, shown.h};
    if (acrossY && cx1 >= x1 && cx0 < x1) return SDL_Rect{x0, y0, cx0 - x0, shown.h};
    return shown;
}

} // namespace

void SdlRenderer::drawDeferred()
{
    // The opaque rectangles drawn without blending, last first: whatever lies under one of
    // them, drawn before it, cannot be seen. Small ones are not worth asking about.
    const int outputPixels = m_outW * m_outH;
    const int minCover = outputPixels / 64;
    constexpr size_t kMostCovers = 16;
    m_covers.clear();
    for (size_t i = m_frame.size(); i-- > 0 && m_covers.size() < kMostCovers;) {
        const Piece& p = m_frame[i];
        if (p.blended || !p.upright) continue;
        // A texture that cannot be made draws nothing and hides nothing.
        if (p.texture && !static_cast<const SdlTexture*>(p.texture)->textureFor(m_renderer)) continue;
        const SDL_Rect r = boundsOf(p.v);  // whole pixels: upright quads have whole corners
        SDL_Rect shown;
        if (!SDL_IntersectRect(&r, &p.clip, &shown) || shown.w * shown.h < minCover) continue;
        m_covers.push_back(Cover{i, shown});
    }
    // A quad wholly hidden is left out. One of which a large part is hidden (the sky under
    // the ground) is drawn under a narrower clip: cutting its corners instead would move
    // the rasteriser's texture coordinates by a rounding, and a texel here and there would
    // change. A narrower clip is a draw call of its own, so only a large part pays.
    const int minCut = outputPixels / 4;
    // What lies under a cover over the whole design area is hidden, the background too.
    bool covered = false;
    for (const Cover& cover : m_covers) covered = covered || coversDesignArea(cover.rect);
    settleBackground(covered);
    // Where each quad is drawn: the clip it is drawn under, empty when nothing of it shows.
    auto placed = [&](size_t i, const SDL_Rect& clip) {
        SDL_Rect bounds = boundsOf(m_frame[i].v), shown;
        if (!SDL_IntersectRect(&bounds, &clip, &shown)) return SDL_Rect{};
        const SDL_Rect drawn = shown;
        // m_covers runs from the last cover to the first: those after this quad come first.
        for (const Cover& cover : m_covers) {
            if (cover.index <= i || shown.w <= 0 || shown.h <= 0) break;
            shown = uncovered(shown, cover.rect);
        }
        if (shown.w <= 0 || shown.h <= 0) return SDL_Rect{};
        return drawn.w * drawn.h - shown.w * shown.h >= minCut ? shown : clip;
    };
    m_placed.resize(m_frame.size());
    m_trims.clear();
    for (size_t i = 0; i < m_frame.size(); ++i) {
        m_placed[i] = placed(i, m_frame[i].clip);
        if (m_frame[i].trimSaving > 0 && m_placed[i].w > 0) m_trims.push_back(i);
    }
    // A quad drawn under a clip around its ink ends the batch it is in: the frame keeps the
    // trims that save the most, as many as its draw calls allow.
    std::stable_sort(m_trims.begin(), m_trims.end(),
                     [this](size_t a, size_t b) { return m_frame[a].trimSaving < m_frame[b].trimSaving; });
    int mostCalls = kMostCallsWithTrims;
    if (!m_trims.empty()) {
        // A frame that takes more calls than that without its trims keeps those that cost none.
        for (size_t i : m_trims) m_placed[i] = placed(i, m_frame[i].untrimmedClip);
        mostCalls = std::max(mostCalls, callsOfPlacedFrame());
        for (size_t i : m_trims) m_placed[i] = placed(i, m_frame[i].clip);
    }
    size_t givenUp = 0;
    while (givenUp < m_trims.size() && callsOfPlacedFrame() > mostCalls) {
        const size_t i = m_trims[givenUp++];
        m_placed[i] = placed(i, m_frame[i].untrimmedClip);
    }
    m_trimmed += static_cast<int>(m_trims.size() - givenUp);
    m_applied = m_frame.empty() ? SDL_Rect{} : m_frame.front().clip;
    SDL_RenderSetClipRect(m_renderer, &m_applied);
    for (size_t i = 0; i < m_frame.size(); ++i) {
        Piece& p = m_frame[i];
        if (m_placed[i].w <= 0) continue;
        p.clip = m_placed[i];
        if (!sameRect(p.clip, m_applied)) {
            flush();
            m_applied = p.clip;
            SDL_RenderSetClipRect(m_renderer, &m_applied);
        }
        emit(p);
    }
    m_frame.clear();
}

int SdlRenderer::callsOfPlacedFrame() const
{
    // As drawDeferred's drawing batches: a new call at each change of clip, texture or
    // blending, and one for each held picture's copy.
    int calls = 0;
    bool open = false;
    const Texture* texture = nullptr;
    bool blended = false;
    SDL_Rect applied = m_frame.empty() ? SDL_Rect{} : m_frame.front().clip;
    for (size_t i = 0; i < m_frame.size(); ++i) {
        const Piece& p = m_frame[i];
        if (m_placed[i].w <= 0) continue;
        if (!sameRect(m_placed[i], applied)) open = false, applied = m_placed[i];
        if (p.copy) {
            ++calls;
            open = false;
        } else if (!open || p.texture != texture || p.blended != blended) {
            ++calls;
            open = true, texture = p.texture, blended = p.blended;
        }
    }
    return calls;
}

void SdlRenderer::flush()
{
    if (!m_vertices.empty()) {
        SDL_Texture* tex = nullptr;
        if (m_batchTexture) {
            tex = static_cast<const SdlTexture*>(m_batchTexture)->textureFor(m_renderer);
            if (!tex) {
                m_vertices.clear();
                m_indices.clear();
                m_batchOpen = false;
                return;
            }
            SDL_SetTextureBlendMode(tex, m_batchBlended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        } else {
            // Untextured triangles take the renderer's own blend mode.
            SDL_SetRenderDrawBlendMode(m_renderer, m_batchBlended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
        SDL_RenderGeometry(m_renderer, tex, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                           static_cast<int>(m_indices.size()));
        ++m_calls;
        if (m_batchBlended) ++m_blendedCalls;
    }
    m_vertices.clear();
    m_indices.clear();
    m_batchOpen = false;
}

void SdlRenderer::applyClip()
{
    if (m_skipHidden && m_frameOpen) return;  // each held quad carries its clip
    if (m_clips.empty())
        SDL_RenderSetClipRect(m_renderer, nullptr);
    else
        SDL_RenderSetClipRect(m_renderer, &m_clips.back());
}

void SdlRenderer::pushClip(const Rect& r)
{
    if (!m_frameOpen || !m_skipHidden) flush();
    int x0 = static_cast<int>(std::floor(m_offsetX + r.getMinX() * m_scale));
    int x1 = static_cast<int>(std::ceil(m_offsetX + r.getMaxX() * m_scale));
    int y0 = static_cast<int>(std::floor(static_cast<float>(m_outH) - (m_offsetY + r.getMaxY() * m_scale)));
    int y1 = static_cast<int>(std::ceil(static_cast<float>(m_outH) - (m_offsetY + r.getMinY() * m_scale)));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!m_clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&rect, &m_clips.back(), &both)) both = SDL_Rect{0, 0, 0, 0};
        rect = both;
    }
    m_clips.push_back(rect);
    applyClip();
}

void SdlRenderer::popClip()
{
    if (!m_frameOpen || !m_skipHidden) flush();
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void SdlRenderer::endFrame()
{
    if (m_frameOpen && m_skipHidden) drawDeferred();
    m_frameOpen = false;
    settleBackground(false);  // a frame that drew nothing
    flush();
    m_lastPixels = m_pixels;
    m_lastCalls = m_calls;
    m_lastTrimmed = m_trimmed;
    m_lastBlendedCalls = m_blendedCalls;
}

} // namespace engine::backend
