// No image is magnified on screen: every image a screen shows (the menu and its shops, the
// tutorial, a game in play, the game-over picture, the results) is drawn from at least as many texels a
// design point as it covers pixels. At 720 x 1280 (one pixel a point, the 1x set) that is
// the scale each image is stored at (tools/art_scales.txt) against the largest it is drawn
// at; every other set is the same scales times its own, so one size checks them all.
#include "harness/GameTest.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Images stretched by design (one colour, a gradient, a blur): "flat" in the list.
std::vector<std::string> flatPatterns()
{
    std::vector<std::string> patterns;
    std::ifstream in(FROSTEL_SOURCE_DIR "/tools/art_scales.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string pattern, value;
        if (fields >> pattern >> value && pattern[0] != '#' && value == "flat") patterns.push_back(pattern);
    }
    return patterns;
}

bool isFlat(const std::string& path, const std::vector<std::string>& flat)
{
    return std::any_of(flat.begin(), flat.end(), [&](const std::string& p) { return fnmatch(p.c_str(), path.c_str(), FNM_PATHNAME) == 0; });
}

struct Shown {
    std::string path;
    float pixelsPerPoint;  // on the screen, the larger of the two directions
    float texelsPerPoint;  // in the texture, the smaller
};

// Every image the visible tree draws, with how large it is drawn.
void collect(const Node* node, std::vector<Shown>& out)
{
    if (!node->isVisible() || node->getOpacity() == 0) return;
    const SpriteFrame* frame = nullptr;
    Size drawn = node->getContentSize();
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        frame = sprite->getSpriteFrame().get();
    } else if (const auto* image = dynamic_cast<const ImageView*>(node)) {
        // A nine-slice stretches its middle by design; its corners are drawn at their size.
        frame = image->isScale9Enabled() ? nullptr : image->getSpriteFrame();
    } else if (const auto* button = dynamic_cast<const Button*>(node)) {
        frame = button->isScale9Enabled() ? nullptr : button->getNormalFrame();
    }
    // Only what is on the screen: the menu's reindeer waits above it.
    const Rect box = node->getWorldBoundingBox();
    const bool onScreen = box.getMaxX() > 0 && box.getMinX() < 720 && box.getMaxY() > 0 && box.getMinY() < 1280;
    if (frame && onScreen && frame->texture() && frame->rect.size.width > 0 && frame->rect.size.height > 0) {
        const AffineTransform world = node->getNodeToWorldTransform();
        const float across = std::hypot(world.a, world.b) * drawn.width / frame->rect.size.width;
        const float down = std::hypot(world.c, world.d) * drawn.height / frame->rect.size.height;
        const float ppp = Director::getInstance().getPixelsPerPoint();
        out.push_back(Shown{frame->path, std::max(across, down) * ppp, std::min(frame->density().x, frame->density().y)});
    }
    for (const Node* child : node->getChildren()) collect(child, out);
}

struct Screen {
    const char* name;
    const char* scene;
    int answers;                     // right answers given first (a game's levels)
    std::vector<std::string> lines;  // script lines that bring the screen up and let it settle
};

// The menu's reindeer, five times its 1072 points, waits behind the menu's backdrop and
// sweeps down through the screen in the moment a game starts: at its drawn size it would be
// a 5360-texel texture in the smallest set, for a picture no one sees still.
const char* const kLeftOut = "frostel_face_1.png";

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class ImageScales : public harness::GameTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ImageScales, NoImageIsDrawnLargerThanItsPixels)
{
    const Screen& screen = GetParam();
    boot(screen.scene);
    for (int i = 0; i < screen.answers; ++i) ASSERT_TRUE(answerRightWhenPossible()) << "answer " << i;
    for (const std::string& line : screen.lines) {
        std::string error;
        ASSERT_TRUE(runScriptLine(line, &error)) << line << ": " << error;
    }
    const auto flat = flatPatterns();
    ASSERT_FALSE(flat.empty()) << "the list of scales is read";
    // A few moments of the screen, a quarter of a second apart: what moves is seen at rest
    // and on its way.
    int images = 0;
    for (int moment = 0; moment < 4; ++moment) {
        std::vector<Shown> shown;
        collect(Director::getInstance().getRunningScene(), shown);
        for (const Shown& s : shown) {
            if (isFlat(s.path, flat) || s.path == kLeftOut) continue;
            ++images;
            // Rounding to whole texels, and a pop on its way, may take a few percent.
            EXPECT_LE(s.pixelsPerPoint, s.texelsPerPoint * 1.06f)
                << s.path << " is drawn at " << s.pixelsPerPoint << " pixels a point from " << s.texelsPerPoint << " texels";
        }
        stepSeconds(0.25f);
    }
    EXPECT_GT(images, 5) << "the screen shows images";
}

const Screen kScreens[] = {
    {"menu", "menu", 0, {"wait 1.5"}},
    {"costume_shop", "menu", 0, {"wait 1", "press ShopButton", "wait 0.5", "press CostumeShopButton", "wait 1.5"}},
    {"item_shop", "menu", 0, {"wait 1", "press ShopButton", "wait 0.5", "press ItemShopButton", "wait 1.5"}},
    // A first game's start opens the tutorial over a screenshot of a game.
    {"tutorial", "menu", 0, {"wait 1", "press StartArea", "wait 1"}},
    {"game", "game-quick", 40, {"wait 0.2"}},
    {"game_over", "game-quick", 3, {"until results.live true 30", "wait 0.3"}},
    {"results", "game-quick", 3, {"until results.buttonsIn true 30", "wait 0.5"}},
};

INSTANTIATE_TEST_SUITE_P(Screens, ImageScales, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
