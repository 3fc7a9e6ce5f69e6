/*
 * Draws textured, coloured quads through WebGL 1 and can read the finished picture back.
 * beginFrame resets the batch and the clips, drawQuad turns design points into canvas pixels and
 * gathers vertices, and flush sends them in one call when the texture or the clip changes, the
 * batch is full or the frame ends. A texture is uploaded when flush first binds it, and the batch
 * holds a raw pointer to it that must stay valid until then. setOutputSize sets the scale and
 * offsets that drawing, clipping and the point conversions share.
 */
#include "engine/backend/web/GlRenderer.h"

#include "engine/services/Log.h"

#include <algorithm>
#include <cmath>

#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine::backend {

namespace {

// WebGL 1 has 16-bit indices only: at most this many quads in one draw call.
constexpr int kQuadsPerCall = 16384;

// Returns 0 after logging the driver's message, cut to what the 512-byte buffer holds, so the
// constructor can stop before it makes a program.
GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint done = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
    if (!done) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("webgl: a shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Positions arrive in canvas pixels, top-left origin; colours multiply the texture, whose
// alpha is straight (not premultiplied), as the desktop's renderer blends it.
const char* kVertexShader = R"(
attribute vec2 position;
attribute vec4 colour;
attribute vec2 uv;
uniform vec2 outSize;
varying vec4 vColour;
varying vec2 vUv;
void main() {
    gl_Position = vec4(position.x / outSize.x * 2.0 - 1.0, 1.0 - position.y / outSize.y * 2.0, 0.0, 1.0);
    vColour = colour;
    vUv = uv;
})";
// GLSL ES gives fragment shaders no default float precision, so the precision line is needed to
// compile. A white texel leaves the vertex colour as it is, which lets plain quads share this
// program.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColour;
varying vec2 vUv;
void main() { gl_FragColor = texture2D(picture, vUv) * vColour; })";

} // namespace

// --- textures -----------------------------------------------------------------------------

GlTexture::GlTexture(int width, int height, std::vector<uint8_t> rgba, const std::string& path) : m_pixels(std::move(rgba))
{
    m_width = width;
    m_height = height;
    m_path = path;
    m_opaque = true;
    // Alpha is every fourth byte, from index 3. One value other than 255 settles the answer; a
    // picture without pixels counts as opaque.
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i] != 255) {
            m_opaque = false;
            break;
        }
}

GlTexture::~GlTexture()
{
    if (m_id) glDeleteTextures(1, &m_id);
}

void GlTexture::bind() const
{
    if (m_id) {
        glBindTexture(GL_TEXTURE_2D, m_id);
        return;
    }
    // First use. Drawing hands over const textures, so the id and the pixels are mutable members
    // that this const method may change.
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    // Pictures of any size (WebGL 1 draws those without mipmaps, clamped at the edges).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_pixels.empty() ? nullptr : m_pixels.data());
    // The driver has its own copy now; an image from a file can be decoded again if asked.
    if (!m_path.empty()) std::vector<uint8_t>().swap(m_pixels);
}

// The caller changes pixels() first, then names the rectangle, which must lie inside the picture.
// The rows are read from m_pixels, so this is for pictures without a path: bind empties the
// others. The binding left behind does not disturb a batch, because flush binds its own texture
// before drawing.
void GlTexture::refreshRegion(int x, int y, int w, int h)
{
    if (!m_id || w <= 0 || h <= 0) return; // not uploaded yet: the first bind takes it all
    glBindTexture(GL_TEXTURE_2D, m_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // WebGL 1 has no row length for uploads: the region's rows go over one by one.
    for (int row = 0; row < h; ++row)
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        m_pixels.data() + (static_cast<size_t>(y + row) * m_width + x) * 4);
}

namespace {
// keepUntilNextFrame adds here and beginFrame empties it. The shared ownership keeps the raw
// m_batchTexture from dangling when the last other owner lets go in mid-frame.
std::vector<std::shared_ptr<const Texture>>& keptForTheFrame()
{
    static std::vector<std::shared_ptr<const Texture>> kept;
    return kept;
}
} // namespace

void keepUntilNextFrame(std::shared_ptr<const Texture> texture) { keptForTheFrame().push_back(std::move(texture)); }

Color4B GlTexture::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    if (!m_pixels.empty()) {
        // Four bytes a pixel, row after row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 +
        // 3) * 4 = 92.
        const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // bind let the pixels go, so the whole file is decoded for this one pixel and freed again,
    // which is slow when asked often. The row length and a second range check use the file's own
    // size. A file that cannot be decoded gives transparent black.
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load(m_path.c_str(), &w, &h, &channels, 4);
    if (!decoded) return Color4B(0, 0, 0, 0);
    Color4B colour(0, 0, 0, 0);
    if (x < w && y < h) {
        const stbi_uc* p = decoded + (static_cast<size_t>(y) * w + x) * 4;
        colour = Color4B(p[0], p[1], p[2], p[3]);
    }
    stbi_image_free(decoded);
    return colour;
}

// --- the renderer ------------------------------------------------------------------------

GlRenderer::GlRenderer(Size design) : m_design(design)
{
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // Leaving early keeps m_program at 0, which is what ok() reports.
    if (!vs || !fs) return;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. They must match
    // the numbers in the glVertexAttribPointer calls below.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "colour");
    glBindAttribLocation(program, 2, "uv");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("webgl: the shaders do not link");
        glDeleteProgram(program);
        return;
    }
    m_program = program;
    // glUniform calls act on the program in use, so it is made current before the sampler is
    // pointed at unit 0, the one flush activates.
    glUseProgram(m_program);
    m_outSizeAt = glGetUniformLocation(m_program, "outSize");
    glUniform1i(glGetUniformLocation(m_program, "picture"), 0);

    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Position at byte 0, colour at 8, uv at 12: 8 + 4 + 8 = 20 bytes. A change to Vertex must be
    // followed in the three pointers below.
    static_assert(sizeof(Vertex) == 20, "the vertex layout the shader reads");
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer remembers the buffer bound at this moment, so m_vertexBuffer is bound first.
    // flush refills that same buffer and need not set them again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));

    std::vector<uint16_t> indices;
    indices.reserve(kQuadsPerCall * 6);
    // Each quad is two triangles, so quad 1 uses 4, 5, 6 and 4, 6, 7. The last quad ends at 16383
    // * 4 + 3 = 65535, the largest 16-bit index.
    for (int q = 0; q < kQuadsPerCall; ++q)
        for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(q * 4 + corner));
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

    // Untextured quads sample one white texel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Quads are painted in the order they arrive, later ones over earlier ones, and a mirrored
    // quad shows too, so neither depth nor winding may drop one.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha over: the colour by its alpha, the canvas's alpha kept whole.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_vertices.reserve(4 * 4096);
}

GlRenderer::~GlRenderer()
{
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
    if (m_program) glDeleteProgram(m_program);
}

// Sizes below 1 count as 1, so m_scale does not become zero and toDesign can divide by it. The
// smaller ratio wins so that the whole design fits: 720 by 1280 on a canvas of 1000 by 1280 gives
// scale 1, m_offsetX 140 and m_offsetY 0.
void GlRenderer::setOutputSize(int width, int height)
{
    m_outW = std::max(1, width);
    m_outH = std::max(1, height);
    m_scale = std::min(static_cast<float>(m_outW) / m_design.width, static_cast<float>(m_outH) / m_design.height);
    m_offsetX = (static_cast<float>(m_outW) - m_design.width * m_scale) / 2;
    m_offsetY = (static_cast<float>(m_outH) - m_design.height * m_scale) / 2;
}

// Design points count y upward from the bottom of the design area, pixels downward from the
// canvas's top. On that 1000 by 1280 canvas, pixel (140, 1280) is point (0, 0); pixels in the bars
// give points outside the design.
Vec2 GlRenderer::toDesign(float px, float py) const
{
    return {(px - m_offsetX) / m_scale, (static_cast<float>(m_outH) - py - m_offsetY) / m_scale};
}

Vec2 GlRenderer::toPixels(Vec2 design) const
{
    return {m_offsetX + design.x * m_scale, static_cast<float>(m_outH) - (m_offsetY + design.y * m_scale)};
}

void GlRenderer::beginFrame(Color4B clear)
{
    keptForTheFrame().clear(); // the last frame is drawn whole: nothing it held is read again
    m_calls = 0;
    m_vertices.clear();
    m_batchTexture = nullptr;
    m_clips.clear();
    glViewport(0, 0, m_outW, m_outH);
    glUseProgram(m_program);
    glUniform2f(m_outSizeAt, static_cast<float>(m_outW), static_cast<float>(m_outH));
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // glClear obeys the scissor, so it is off for the first clear, which blackens the bars too,
    // and on again before the second.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The design area gets the clear colour; the bars beside it stay black.
    ClipRect area{static_cast<int>(std::lround(m_offsetX)), static_cast<int>(std::lround(m_offsetY)),
                  static_cast<int>(std::lround(m_design.width * m_scale)), static_cast<int>(std::lround(m_design.height * m_scale))};
    m_clips.push_back(area);
    applyClip();
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::applyClip()
{
    if (m_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const ClipRect& c = m_clips.back();
    glEnable(GL_SCISSOR_TEST);
    // A clip at y 100, 200 high, on a canvas of 1280 rows starts at GL row 1280 - 300 = 980.
    glScissor(c.x, m_outH - (c.y + c.h), c.w, c.h); // GL counts rows from the bottom
}

// The inked part is not used here: WebGL draws every pixel of a quad (the picture is the same).
void GlRenderer::drawQuad(const Texture* texture, const Vertex quad[4], bool, const Rect*)
{
    // The vertices gathered so far belong to the old texture, so they are drawn before
    // m_batchTexture changes. The size test keeps the batch within the index buffer.
    if (texture != m_batchTexture || m_vertices.size() >= static_cast<size_t>(kQuadsPerCall) * 4) {
        flush();
        m_batchTexture = texture;
    }
    // Upright quads get whole-pixel corners, as on the desktop, so neighbours meet exactly.
    const bool upright = quad[0].y == quad[1].y && quad[1].x == quad[2].x && quad[2].y == quad[3].y && quad[3].x == quad[0].x;
    for (int i = 0; i < 4; ++i) {
        Vertex v = quad[i];
        v.x = m_offsetX + quad[i].x * m_scale;
        v.y = static_cast<float>(m_outH) - (m_offsetY + quad[i].y * m_scale);
        // Turned quads keep their fractions, since rounding each corner would bend their shape.
        if (upright) {
            v.x = std::round(v.x);
            v.y = std::round(v.y);
        }
        m_vertices.push_back(v);
    }
}

void GlRenderer::flush()
{
    if (m_vertices.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    // A null texture fails the cast and is drawn with the white texel.
    if (const auto* gl = dynamic_cast<const GlTexture*>(m_batchTexture))
        gl->bind();
    else
        glBindTexture(GL_TEXTURE_2D, m_white);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    m_vertices.clear();
    ++m_calls;
}

void GlRenderer::pushClip(const Rect& r)
{
    // The waiting quads were meant for the old clip, so they go out before the scissor changes.
    flush();
    // Edges round outwards, so a partly covered pixel stays visible. The largest design y becomes
    // the top row: at scale 1 without offsets on 1280 rows, y from 100 to 300 becomes rows 980 to
    // 1180.
    int x0 = static_cast<int>(std::floor(m_offsetX + r.getMinX() * m_scale));
    int x1 = static_cast<int>(std::ceil(m_offsetX + r.getMaxX() * m_scale));
    int y0 = static_cast<int>(std::floor(static_cast<float>(m_outH) - (m_offsetY + r.getMaxY() * m_scale)));
    int y1 = static_cast<int>(std::ceil(static_cast<float>(m_outH) - (m_offsetY + r.getMinY() * m_scale)));
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        x0 = std::max(x0, outer.x), y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w), y1 = std::min(y1, outer.y + outer.h);
    }
    // Clips that do not overlap would give a negative size, which glScissor rejects, leaving the
    // old scissor in force; a size of 0 hides everything instead.
    m_clips.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void GlRenderer::popClip()
{
    flush();
    // Each pop must match a push: one too many removes the design area that beginFrame put at the
    // bottom and opens the bars to drawing.
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void GlRenderer::endFrame()
{
    flush();
    m_lastCalls = m_calls;
}

std::vector<uint8_t> GlRenderer::readPixels(int& width, int& height) const
{
    width = m_outW;
    height = m_outH;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(stride);
    // Rows swap in pairs from the outside in: of 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rows.data() + y * stride;
        uint8_t* b = rows.data() + (height - 1 - y) * stride;
        std::copy(a, a + stride, line.begin());
        std::copy(b, b + stride, a);
        std::copy(line.begin(), line.end(), b);
    }
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255; // a screen has no transparency
    return rows;
}

} // namespace engine::backend
