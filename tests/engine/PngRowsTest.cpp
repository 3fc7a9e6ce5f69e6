// A picture read a band of rows at a time has the pixels SDL_image decodes from the same
// file; a PNG of another kind is left to SDL_image, and a damaged one stops the reading.
#include "harness/EngineTest.h"
#include "harness/TempDir.h"

#include "engine/backend/PngRows.h"
#include "engine/services/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace engine;
using engine::backend::PngRows;

namespace {

using PngRowsTest = harness::EngineTest;

TEST_F(PngRowsTest, RowsReadInBandsAreThePixelsSdlImageDecodes)
{
    const std::string file = FileUtils::getInstance().fullPathForFilename("scaled/1x/frostel_ingame_gameover_outlined.png");
    ASSERT_FALSE(file.empty());
    SDL_Surface* decoded = IMG_Load(file.c_str());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    PngRows rows(file);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.width(), decoded->w);
    ASSERT_EQ(rows.height(), decoded->h);
    // Bands of an uneven size, the last one short.
    const int band = 37;
    std::vector<uint8_t> pixels(static_cast<size_t>(band) * rows.width() * 4);
    int differing = 0;
    for (int y = 0; y < rows.height(); y += band) {
        ASSERT_TRUE(rows.read(pixels.data(), band));
        for (int i = 0; i < band && y + i < rows.height(); ++i)
            differing += SDL_memcmp(pixels.data() + static_cast<size_t>(i) * rows.width() * 4,
                                    static_cast<const uint8_t*>(decoded->pixels) + static_cast<size_t>(y + i) * decoded->pitch,
                                    static_cast<size_t>(rows.width()) * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows unlike SDL_image's";
    SDL_FreeSurface(decoded);
}

TEST_F(PngRowsTest, OtherKindsAreLeftAndADamagedFileStopsTheReading)
{
    harness::TempDir dir;
    // An RGB picture with no alpha: SDL_image's to read.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_EQ(IMG_SavePNG(rgb, dir.file("rgb.png").c_str()), 0);
    SDL_FreeSurface(rgb);
    EXPECT_FALSE(PngRows(dir.file("rgb.png")).ok());
    EXPECT_FALSE(PngRows(dir.file("missing.png")).ok());
    {
        std::ofstream(dir.file("text.png")) << "not a picture";
    }
    EXPECT_FALSE(PngRows(dir.file("text.png")).ok());

    // The first half of a real picture: its header reads, its rows end early.
    const std::string file = FileUtils::getInstance().fullPathForFilename("scaled/1x/tutorial_screen_shot.png");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.file("cut.png"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    PngRows cut(dir.file("cut.png"));
    ASSERT_TRUE(cut.ok());
    std::vector<uint8_t> all(static_cast<size_t>(cut.width()) * cut.height() * 4);
    EXPECT_FALSE(cut.read(all.data(), cut.height()));
    EXPECT_FALSE(cut.read(all.data(), 1)) << "nothing reads after the damage";
}

} // namespace
