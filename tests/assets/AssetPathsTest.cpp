// Every asset the game names, held against the built asset tree: it is there, it loads the
// way the game loads it, and it has the size (and, for the plain tinted images, the colour
// and opacity) that the screens' layout counts on. The code is scanned for its asset
// paths, so a path added anywhere in src/ is checked without touching this file.
#include "data/DataManager.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TextureCache.h"
#include "harness/EngineTest.h"

#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace engine;

const fs::path kAssets = FROSTEL_TEST_ASSETS;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literals of a C++ source, comments left out (so a path in a comment is not
// taken for one the game loads). Raw strings and escapes are understood.
std::vector<std::string> stringLiterals(const std::string& src)
{
    std::vector<std::string> out;
    size_t i = 0, n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'') {
            for (++i; i < n && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // Built by appending: GCC 12 at -O2 misreads ")" + string as an overlapping copy.
            std::string close(1, ')');
            close.append(src, i + 2, open - i - 2).push_back('"');
            size_t end = src.find(close, open + 1);
            if (end == std::string::npos) break;
            out.push_back(src.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"') {
            std::string text;
            for (++i; i < n && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < n) ++i;
                text += src[i];
            }
            out.push_back(text);
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Runs of numbered images, named by a printf pattern in the code; the range is what the
// game draws the number from.
const std::map<std::string, std::pair<int, int>> kNumberedImages = {
    {"building/building_%d.png", {1, 5}}, {"tree/tree_%d.png", {1, 3}},   {"etc/%d.png", {1, 7}},
    {"effect/%d.png", {1, 5}},            {"effect/smoke_%d.png", {1, 3}}, {"frostel_face_%d.png", {1, 3}},
};

std::vector<std::string> expand(const std::string& pattern)
{
    std::vector<std::string> paths;
    auto range = kNumberedImages.at(pattern);
    for (int k = range.first; k <= range.second; ++k) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, pattern.c_str(), k);
        paths.push_back(buffer);
    }
    return paths;
}

// The save files: they live in the writable directory, not among the assets.
const std::set<std::string> kSaveFiles = {"player_data.json", "rankData_dev.json", "config.json", "window.json"};

struct CodePaths {
    std::set<std::string> paths;
    std::vector<std::string> unknownPatterns;  // "file: pattern"
};

CodePaths pathsNamedByTheCode()
{
    static const std::regex assetPath(R"(^[A-Za-z0-9_./%-]*[A-Za-z0-9_%-]\.(png|ogg|ttf|json)$)");
    CodePaths found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(FROSTEL_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        for (const std::string& literal : stringLiterals(readFile(entry.path()))) {
            if (!std::regex_match(literal, assetPath) || kSaveFiles.count(literal)) continue;
            if (literal.find('%') == std::string::npos) {
                found.paths.insert(literal);
            } else if (kNumberedImages.count(literal)) {
                for (const std::string& path : expand(literal)) found.paths.insert(path);
            } else {
                found.unknownPatterns.push_back(entry.path().filename().string() + ": " + literal);
            }
        }
    }
    return found;
}

// The images the game shows, by the screens that show them. Numbered runs are expanded.
std::vector<std::string> gameImages()
{
    std::vector<std::string> images = {
        // backdrop, street and the bare character
        "bg/bg_sky.png", "bg/bg_mt_back.png", "bg/bg_mt_mid.png", "bg/bg_mt_front.png", "bottom_1.png",
        "etc/lamp_line.png", "effect/lamp_light.png", "ui/star_icon_32.png", "etc/body.png", "etc/head_normal3.png",
        "etc/bubble.png", "costume/body.png", "costume/head.png", "costume/thorn_left.png", "costume/ear_left.png",
        "present_box/green.png", "present_box/mint.png", "present_box/pink_2.png", "present_box/red_2.png",
        // HUD, effects and the start show
        "bottom_bg_grade7.png", "white.png", "black_37.png", "black_50.png", "black_75.png", "alpha_only.png",
        "mark_icon_1.png", "bnbn.png", "effect/light_effect1.png", "effect/light_effect2.png", "effect/light_fx1.png",
        "effect/light_fx2.png", "etc/santa_coin3_128.png", "frostel_ingame_body.png",
        "frostel_ingame_gameover_outlined.png", "hand_draw_arrow.png", "ui/item/item_icon_empty_slot.png",
        "ui/item/item_icon_white.png",
        // buttons, frames, plates and icons of every screen
        "ui/button_normal.png", "ui/button_select.png", "ui/button_shadow.png", "ui/button_white.png",
        "ui/circle_512.png", "ui/red_circle_512_2.png", "ui/shadow_1.png", "ui/green_grade_1.png", "ui/line_cross.png",
        "ui/white_alpha_hole.png", "ui/white_round.png", "ui/white_round_2.png", "ui/white_round_boxline3.png",
        "ui/white_round_boxline_thin.png", "ui/white_round_button.png", "ui/white_round_button_75.png",
        "ui/ui_up_ribbon1.png", "ui/ui_up_ribbon1_line.png", "ui/empty_socks_icon.png", "ui/full_socks_icon.png",
        "ui/movie_icon.png", "ui/shop_icon.png", "ui/qlm_ci.png", "ui/blackback_lock_icon_128_3.png",
        "ui/exit_icon_128.png", "ui/home_icon_128.png", "ui/negative_icon_128.png", "ui/no_sound_icon_128.png",
        "ui/pause_icon_128.png", "ui/play_icon_128.png", "ui/rank_icon_128.png", "ui/retry_icon_128.png",
        "ui/list_icon_128.png", "ui/share_icon_128.png", "ui/sound_icon_128.png", "ui/star_icon_128.png",
        "ui/x_icon_128_3.png", "ui/focus_ring.png",
        "ui/item/item_icon_continue.png", "ui/item/item_icon_combo_keep.png",
        // "tutorial_screen_shot.png" is not here: the tutorial's picture is a screenshot of the
        // running game, taken by a script when the tutorial is made, not drawn art.
    };
    for (const auto& [pattern, range] : kNumberedImages)
        for (const std::string& path : expand(pattern)) images.push_back(path);
    return images;
}

bool isOggVorbis(const std::string& bytes)
{
    // The first page starts with "OggS" and carries the Vorbis identification header.
    return bytes.size() > 64 && bytes.compare(0, 4, "OggS") == 0 && bytes.find("\x01vorbis") != std::string::npos &&
           bytes.find("\x01vorbis") < 64;
}

class AssetPathsTest : public harness::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(headless().ok());
        ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError();
    }

    static std::shared_ptr<Texture> image(const std::string& path) { return TextureCache::getInstance().addImage(path); }

    // Empty when the asset is there and loads the way the game loads it; else what is wrong.
    std::string problemWith(const std::string& path)
    {
        const fs::path full = kAssets / path;
        if (!fs::is_regular_file(full)) return "missing";
        const std::string ext = full.extension().string();
        if (ext == ".png") {
            auto texture = image(path);
            if (!texture) return "does not load";
            if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return "is empty";
            // Sprites draw it from the pixel set in use, at the image's own size in points.
            const auto source = TextureCache::getInstance().source(path);
            if (!source->texture) return "does not load from " + TextureCache::getInstance().pixelSet();
            if (source->points != texture->getContentSize())
                return "is " + std::to_string(static_cast<int>(source->points.width)) + " x " +
                       std::to_string(static_cast<int>(source->points.height)) + " points in " + source->file;
        } else if (ext == ".ttf") {
            TTF_Font* font = TTF_OpenFont(full.c_str(), 32);
            if (!font) return std::string("does not open: ") + TTF_GetError();
            TTF_CloseFont(font);
        } else if (ext == ".ogg") {
            const std::string bytes = readFile(full);
            if (!isOggVorbis(bytes)) return "is not Ogg Vorbis";
            if (bytes.size() < 2048) return "is too short to be a sound (" + std::to_string(bytes.size()) + " bytes)";
        } else if (ext == ".json") {
            rapidjson::Document doc;
            doc.Parse(readFile(full).c_str());
            if (doc.HasParseError() || !doc.IsObject()) return "does not parse";
        }
        return "";
    }

    void expectAllLoad(const std::vector<std::string>& paths, const std::string& namedBy)
    {
        for (const std::string& path : paths) {
            std::string problem = problemWith(path);
            EXPECT_EQ(problem, "") << path << " (named by " << namedBy << ")";
        }
    }
};

TEST_F(AssetPathsTest, EveryPathInTheCodeIsInTheBuiltTreeAndLoads)
{
    CodePaths code = pathsNamedByTheCode();
    EXPECT_TRUE(code.unknownPatterns.empty())
        << "a numbered image without its range in kNumberedImages: " << code.unknownPatterns.front();
    // Proof that the scan reads the sources at all: paths from three corners of the game.
    for (const char* known : {"costume/body.png", "data/costume.json", "fonts/GodoB.ttf"})
        EXPECT_TRUE(code.paths.count(known)) << known << " not found by the source scan";
    expectAllLoad({code.paths.begin(), code.paths.end()}, "the code");
}

TEST_F(AssetPathsTest, EveryImageOfTheGameIsInTheBuiltTreeAndLoads) { expectAllLoad(gameImages(), "the game's list"); }

TEST_F(AssetPathsTest, EveryImageTheDataFilesNameLoads)
{
    std::vector<std::string> paths;
    auto* data = CDataManager::Create();
    ASSERT_TRUE(data->ParseCostumeData(readFile(kAssets / "data/costume.json")));
    ASSERT_FALSE(data->GetCostumeTable().empty());
    for (const auto& [id, costume] : data->GetCostumeTable()) {
        EXPECT_FALSE(costume.images.empty()) << "costume " << id << " has no images";
        for (const COSTUME_IMAGE_DATA& layer : costume.images) paths.push_back(layer.strFile);
    }
    CDataManager::Release();
    for (const char* file : {"data/item_info_kr.json", "data/item_info_us.json", "data/item_info_jp.json"}) {
        std::map<uint32_t, ITEM_INFO> items;
        ASSERT_TRUE(CDataManager::ParseItemTable(readFile(kAssets / file), items)) << file;
        for (const auto& [id, item] : items) paths.push_back(item.iconFilePath);
    }
    expectAllLoad(paths, "the data files");
}

TEST_F(AssetPathsTest, FramesOfAnAnimatedCostumeShareTheFirstImagesSize)
{
    // Each frame shows the first image's rectangle of its own image, so a bigger or smaller
    // frame would be cut or padded on the character.
    auto* data = CDataManager::Create();
    ASSERT_TRUE(data->ParseCostumeData(readFile(kAssets / "data/costume.json")));
    for (const auto& [id, costume] : data->GetCostumeTable()) {
        if (!costume.animate || costume.images.empty()) continue;
        auto first = image(costume.images.front().strFile);
        ASSERT_TRUE(first) << costume.images.front().strFile;
        for (const COSTUME_IMAGE_DATA& frame : costume.images) {
            auto texture = image(frame.strFile);
            ASSERT_TRUE(texture) << frame.strFile;
            EXPECT_EQ(texture->getContentSize(), first->getContentSize()) << "costume " << id << ": " << frame.strFile;
        }
    }
    CDataManager::Release();
}

TEST_F(AssetPathsTest, ImagesTheLayoutMeasuresHaveTheirSize)
{
    struct Case {
        const char* path;
        int width, height;
    };
    std::vector<Case> cases = {
        // scaled by the screen size over 32 to cover it
        {"white.png", 32, 32}, {"black_37.png", 32, 32}, {"black_50.png", 32, 32}, {"black_75.png", 32, 32},
        // the ring's frames are cut as 256 x 256 rectangles
        {"effect/1.png", 256, 256}, {"effect/2.png", 256, 256}, {"effect/3.png", 256, 256}, {"effect/4.png", 256, 256},
        {"effect/5.png", 256, 256},
        // plates scaled to their panels over 128, a button drawn over a 220 x 80 shadow
        {"bottom_bg_grade7.png", 128, 128}, {"ui/green_grade_1.png", 128, 128}, {"ui/white_round_button.png", 220, 80},
        // icons shown at 0.703125 on 100-point buttons, and the rest of the 128 family
        {"etc/santa_coin3_128.png", 128, 128}, {"ui/item/item_icon_continue.png", 128, 128},
        {"ui/item/item_icon_combo_keep.png", 128, 128}, {"ui/blackback_lock_icon_128_3.png", 128, 128},
        {"ui/exit_icon_128.png", 128, 128}, {"ui/home_icon_128.png", 128, 128}, {"ui/negative_icon_128.png", 128, 128},
        {"ui/no_sound_icon_128.png", 128, 128}, {"ui/pause_icon_128.png", 128, 128}, {"ui/play_icon_128.png", 128, 128},
        {"ui/rank_icon_128.png", 128, 128}, {"ui/retry_icon_128.png", 128, 128}, {"ui/list_icon_128.png", 128, 128},
        {"ui/share_icon_128.png", 128, 128},
        {"ui/star_icon_128.png", 128, 128}, {"ui/x_icon_128_3.png", 128, 128},
    };
    for (const Case& c : cases) {
        auto texture = image(c.path);
        ASSERT_TRUE(texture) << c.path;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.path;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.path;
    }
}

TEST_F(AssetPathsTest, DimmingImagesAreBlackAtTheirOpacity)
{
    struct Case {
        const char* path;
        int alpha;
    } cases[] = {{"black_37.png", 94}, {"black_50.png", 128}, {"black_75.png", 191}};
    for (const Case& c : cases) {
        auto texture = image(c.path);
        ASSERT_TRUE(texture) << c.path;
        for (int y = 0; y < texture->getPixelsHigh(); ++y)
            for (int x = 0; x < texture->getPixelsWide(); ++x) {
                Color4B p = texture->pixelAt(x, y);
                ASSERT_NEAR(p.a, c.alpha, 3) << c.path << " at " << x << "," << y;
                ASSERT_LE(p.r + p.g + p.b, 6) << c.path << " at " << x << "," << y;
            }
    }
}

TEST_F(AssetPathsTest, ImagesTheGameTintsAreWhite)
{
    // A tint multiplies the image's colour, so only white gives the tint's own colour. An
    // outline, a faint bevel, a lower lip or the line under a drift of snow may shade a part
    // of it (on a thin frame that is a good share of its pixels), but the image as a whole
    // must stay within a few percent of white, and no part of it may be grey or coloured.
    const char* tinted[] = {"white.png",           "ui/button_white.png",         "ui/white_round.png",
                            "ui/white_round_2.png", "ui/white_round_boxline3.png", "ui/white_round_boxline_thin.png",
                            "ui/white_round_button.png", "ui/white_round_button_75.png"};
    for (const char* path : tinted) {
        auto texture = image(path);
        ASSERT_TRUE(texture) << path;
        long opaque = 0, leastSum = 0;
        int darkest = 255;
        for (int y = 0; y < texture->getPixelsHigh(); ++y)
            for (int x = 0; x < texture->getPixelsWide(); ++x) {
                Color4B p = texture->pixelAt(x, y);
                if (p.a < 64) continue;
                ++opaque;
                int least = std::min({p.r, p.g, p.b});
                leastSum += least;
                darkest = std::min(darkest, least);
            }
        ASSERT_GT(opaque, 0) << path << " shows nothing";
        EXPECT_GE(leastSum, opaque * 242) << path << ": on average only " << leastSum / opaque << " of 255 white";
        EXPECT_GE(darkest, 200) << path;
    }
    auto white = image("white.png");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(white->pixelAt(x, y).a, 255) << "white.png at " << x << "," << y;
}

TEST_F(AssetPathsTest, FontsShowTheScriptsOfTheirLanguages)
{
    struct Case {
        const char* path;
        std::vector<uint32_t> glyphs;
    } cases[] = {
        // Latin, digits, the comma of scores, and Hangul syllables (가, 프, 힣)
        {"fonts/BMJUA_ttf.ttf", {'A', 'z', '0', '9', ',', 0xAC00, 0xD504, 0xD7A3}},
        // Latin, hiragana, katakana and common kanji (雪, 日, 本)
        {"fonts/GodoB.ttf", {'A', 'z', '0', 0x3042, 0x3093, 0x30AB, 0x30FC, 0x96EA, 0x65E5, 0x672C}},
        {"fonts/helsinki.ttf", {'A', 'Z', 'a', 'z', '0', '9', ',', 'x', '!'}},
    };
    for (const Case& c : cases) {
        TTF_Font* font = TTF_OpenFont((kAssets / c.path).c_str(), 32);
        ASSERT_NE(font, nullptr) << c.path << ": " << TTF_GetError();
        for (uint32_t glyph : c.glyphs) EXPECT_TRUE(TTF_GlyphIsProvided32(font, glyph)) << c.path << " lacks U+" << std::hex << glyph;
        TTF_CloseFont(font);
    }
}

} // namespace
