#include "engine/backend/PngRows.h"

#include <png.h>

#include <csetjmp>

namespace engine::backend {
namespace {

// libpng reports a damaged file by jumping back to the caller's setjmp; no message is
// printed (the caller logs, or falls back to SDL_image, which logs).
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

} // namespace

PngRows::PngRows(const std::string& fullPath)
{
    m_file = std::fopen(fullPath.c_str(), "rb");
    if (!m_file) return;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, m_file) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0)
        return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return;
    png_infop info = png_create_info_struct(png);
    m_png = png;
    m_info = info;
    if (!info) return;
    if (setjmp(png_jmpbuf(png))) return;
    png_init_io(png, m_file);
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    // Rows as they are in the file, with nothing to convert: exactly what SDL_image makes.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA || png_get_bit_depth(png, info) != 8 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return;
    m_width = static_cast<int>(png_get_image_width(png, info));
    m_height = static_cast<int>(png_get_image_height(png, info));
    m_ok = m_width > 0 && m_height > 0 && png_get_rowbytes(png, info) == static_cast<size_t>(m_width) * 4;
}

PngRows::~PngRows()
{
    auto png = static_cast<png_structp>(m_png);
    auto info = static_cast<png_infop>(m_info);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (m_file) std::fclose(m_file);
}

bool PngRows::read(uint8_t* out, int count)
{
    if (!m_ok) return false;
    auto png = static_cast<png_structp>(m_png);
    if (setjmp(png_jmpbuf(png))) {
        m_ok = false;
        return false;
    }
    for (int i = 0; i < count && m_rowsRead < m_height; ++i, ++m_rowsRead)
        png_read_row(png, out + static_cast<size_t>(i) * m_width * 4, nullptr);
    return true;
}

} // namespace engine::backend
