// The atlases the build packs, in every pixel set: every image in them is there pixel for
// pixel as the set drew it, with its edges repeated around it, and a sprite, a nine-slice and
// a frame animation drawn from an atlas show what they show from the set's picture alone.
#include "engine/actions/Actions.h"
#include "engine/backend/Headless.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Widget.h"
#include "engine/services/TextureCache.h"
#include "harness/EngineTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace engine;
using namespace engine::choreo;

const fs::path kAssets = FROSTEL_TEST_ASSETS;
// Where the build draws the art for each set before packing it (beside the asset tree).
const fs::path kArtSets = fs::path(FROSTEL_TEST_ASSETS).parent_path() / "art-sets";
const char* const kSets[] = {"1x", "1.5x", "2x", "3x"};

struct Entry {
    std::string image, texture;
    int x, y, w, h, pointsW, pointsH, opaque;
};

std::vector<Entry> readIndex(const std::string& set)
{
    std::vector<Entry> entries;
    std::ifstream in(kAssets / "scaled" / set / "index.txt");
    Entry e;
    int ox, oy, fw, fh;
    while (in >> e.image >> e.texture >> e.x >> e.y >> e.w >> e.h >> ox >> oy >> fw >> fh >> e.pointsW >> e.pointsH >> e.opaque)
        entries.push_back(e);
    return entries;
}

// The set's picture of an image, as the build drew it.
std::string drawnFile(const std::string& set, const std::string& image) { return (kArtSets / set / image).string(); }

using AtlasTest = harness::EngineTest;

TEST_F(AtlasTest, EveryPackedImageIsInItsAtlasPixelForPixelWithItsEdgesRepeated)
{
    for (const char* set : kSets) {
        const auto entries = readIndex(set);
        ASSERT_GT(entries.size(), 50u) << "the index of " << set << " lists the images";
        int packed = 0;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.image + " in " + e.texture);
            ASSERT_TRUE(fs::is_regular_file(kAssets / e.image)) << "the image stays in the tree at its own size";
            auto own = TextureCache::getInstance().addImage(e.image);
            // An image the build makes from something else (the tutorial's screenshot) has
            // no SVG drawn for the set: the set's file of it is its picture.
            const std::string drawnPath = drawnFile(set, e.image);
            auto drawn = TextureCache::getInstance().addImage(fs::exists(drawnPath) ? drawnPath : e.texture);
            auto texture = TextureCache::getInstance().addImage(e.texture);
            ASSERT_TRUE(own && drawn && texture);
            EXPECT_EQ(Size(e.pointsW, e.pointsH), own->getContentSize()) << "its size in points is its own file's";
            ASSERT_EQ(drawn->getPixelsWide(), e.w);
            ASSERT_EQ(drawn->getPixelsHigh(), e.h);
            EXPECT_EQ(drawn->isOpaque(), e.opaque != 0);
            if (e.texture.find("/atlas/") == std::string::npos) continue;
            ++packed;
            int wrong = 0;
            for (int y = -2; y < e.h + 2; ++y)
                for (int x = -2; x < e.w + 2; ++x) {
                    const Color4B want = drawn->pixelAt(std::clamp(x, 0, e.w - 1), std::clamp(y, 0, e.h - 1));
                    if (texture->pixelAt(e.x + x, e.y + y) != want && ++wrong <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << " differs";
                }
            EXPECT_EQ(wrong, 0);
        }
        EXPECT_GT(packed, 50) << set;
        TextureCache::getInstance().removeAll();  // a set's atlases are large
    }
}

// A window moving to another set makes each page's texture in one go, in a time that grows
// with the page: no page is larger than 16 MB of pixels, but for one holding a single image
// larger than that, which is then no larger than the image and its edges.
TEST_F(AtlasTest, NoPageIsLargerThanAPageMayBeButForOneLargeImageAlone)
{
    constexpr long kMostPageTexels = 4L * 1024 * 1024;
    for (const char* set : kSets) {
        std::map<std::string, std::vector<Entry>> pages;
        for (const Entry& e : readIndex(set))
            if (e.texture.find("/atlas/") != std::string::npos) pages[e.texture].push_back(e);
        ASSERT_FALSE(pages.empty()) << set;
        for (const auto& [page, images] : pages) {
            SCOPED_TRACE(page);
            auto texture = TextureCache::getInstance().addImage(page);
            ASSERT_TRUE(texture);
            const long w = texture->getPixelsWide(), h = texture->getPixelsHigh();
            if (w * h <= kMostPageTexels) continue;
            ASSERT_EQ(images.size(), 1u) << w << " x " << h << " holds more than one image";
            EXPECT_LE(w, images[0].w + 4);
            EXPECT_LE(h, images[0].h + 4);
        }
        TextureCache::getInstance().removeAll();
    }
}

TEST_F(AtlasTest, SpritesFindTheirImagesInThePixelSetInUse)
{
    for (const Entry& e : readIndex("1x")) {
        SCOPED_TRACE(e.image);
        const auto source = TextureCache::getInstance().source(e.image);
        ASSERT_TRUE(source->texture);
        EXPECT_EQ(source->file, e.texture);
        EXPECT_EQ(source->texels, Rect(e.x, e.y, e.w, e.h));
        EXPECT_EQ(source->points, Size(e.pointsW, e.pointsH));
    }
}

// Draws a frame from the set's picture of the image alone, the way sprites drew before
// there were atlases.
class OwnFileImage : public Node {
public:
    OwnFileImage(const std::string& path, bool scale9, Rect rect = Rect())
        : m_scale9(scale9)
    {
        auto source = std::make_shared<ImageSource>();
        source->texture = TextureCache::getInstance().addImage(drawnFile(TextureCache::getInstance().pixelSet(), path));
        source->points = TextureCache::getInstance().addImage(path)->getContentSize();
        source->texels = Rect(0, 0, source->texture->getContentSize().width, source->texture->getContentSize().height);
        source->opaque = source->texture->isOpaque();
        m_frame = std::make_shared<SpriteFrame>();
        m_frame->path = path;
        m_frame->source = source;
        m_frame->rect = rect.size.width > 0 ? rect : Rect(0, 0, source->points.width, source->points.height);
        setAnchorPoint({0.5f, 0.5f});
        setContentSize(m_frame->rect.size);
    }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override
    {
        drawWidgetImage(renderer, world, m_frame.get(), m_scale9, Rect(), getContentSize(), opacity, color, false, false);
    }

private:
    std::shared_ptr<SpriteFrame> m_frame;
    bool m_scale9;
};

TEST_F(AtlasTest, SpritesNineSlicesAndFrameAnimationsDrawFromTheAtlasAsFromTheirOwnFiles)
{
    struct Case {
        const char* what;
        std::function<Node*()> fromAtlas, fromOwnFile;
    };
    auto placed = [](Node* node, float scale, float rotation) {
        node->setPosition(360, 640);
        node->setScale(scale);
        node->setRotation(rotation);
        return node;
    };
    const Case cases[] = {
        {"a house as it is", [&] { return placed(Sprite::create("building/building_1.png"), 1, 0); },
         [&] { return placed(make<OwnFileImage>("building/building_1.png", false), 1, 0); }},
        {"the sky as it is", [&] { return placed(Sprite::create("bg/bg_sky.png"), 1, 0); },
         [&] { return placed(make<OwnFileImage>("bg/bg_sky.png", false), 1, 0); }},
        {"a rectangle of the head", [&] { return placed(Sprite::create("costume/head.png", Rect(30, 40, 200, 150)), 1, 0); },
         [&] { return placed(make<OwnFileImage>("costume/head.png", false, Rect(30, 40, 200, 150)), 1, 0); }},
        {"a present, scaled and turned", [&] { return placed(Sprite::create("present_box/mint.png"), 1.7f, 20); },
         [&] { return placed(make<OwnFileImage>("present_box/mint.png", false), 1.7f, 20); }},
        {"a nine-slice button",
         [&] {
             auto* plate = ImageView::create("ui/white_round_button.png");
             plate->setScale9Enabled(true);
             plate->setContentSize(Size(500, 170));
             return placed(plate, 1, 0);
         },
         [&] {
             auto* plate = make<OwnFileImage>("ui/white_round_button.png", true);
             plate->setContentSize(Size(500, 170));
             return placed(plate, 1, 0);
         }},
        {"the second frame of an animation",
         [&] {
             auto* sprite = Sprite::create("etc/1.png");
             std::vector<std::shared_ptr<SpriteFrame>> frames;
             for (const char* p : {"etc/1.png", "etc/2.png", "etc/3.png"}) frames.push_back(SpriteFrame::create(p));
             sprite->runAction(animate(Animation::createWithSpriteFrames(frames, 0.1f)));
             return placed(sprite, 1, 0);
         },
         [&] { return placed(make<OwnFileImage>("etc/2.png", false), 1, 0); }},
    };
    auto picture = [&](Node* node) {
        scene()->removeAllChildren();
        scene()->addChild(LayerColor::create(Color4B(20, 40, 90, 255)));
        scene()->addChild(node);
        step(9);  // 0.15 s: an animation of 0.1 s a frame shows its second
        headless().drawFrame();
        std::vector<Color4B> pixels;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) pixels.push_back(headless().pixelAt(x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* atlasNode = c.fromAtlas();
        ASSERT_TRUE(atlasNode);
        const auto fromAtlas = picture(atlasNode);
        const auto fromOwnFile = picture(c.fromOwnFile());
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < fromAtlas.size(); ++i) {
            const Color4B a = fromAtlas[i], b = fromOwnFile[i];
            if (b != Color4B(20, 40, 90, 255)) ++drawn;
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
        }
        EXPECT_GT(drawn, 1000) << "the image shows";
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
