#pragma once
// Reads a PNG of 8-bit RGBA rows (what the build writes for every image) a band of rows at
// a time, so that a big picture can go to the renderer without its whole pixels decoded
// once more beside the renderer's copy. Any other kind of PNG is left to SDL_image.
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine::backend {

class PngRows {
public:
    explicit PngRows(const std::string& fullPath);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Whether the file is such a PNG and its header was read.
    bool ok() const { return m_ok; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Reads the next `count` rows (at most those left) into `out`, `width() * 4` bytes a row.
    // False when the file is damaged; nothing after that reads.
    bool read(uint8_t* out, int count);

private:
    std::FILE* m_file = nullptr;
    void* m_png = nullptr;   // png_structp
    void* m_info = nullptr;  // png_infop
    bool m_ok = false;
    int m_width = 0, m_height = 0, m_rowsRead = 0;
};

} // namespace engine::backend
