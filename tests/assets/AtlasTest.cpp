// The atlases the build packs: every image in them is there pixel for pixel with its edges
// repeated around it, and a sprite, a nine-slice and a frame animation drawn from an atlas
// show what they showed from the image's own file.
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
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace engine;
using namespace engine::choreo;

const fs::path kAssets = FROSTEL_TEST_ASSETS;

struct Entry {
    std::string image, atlas;
    int x, y, w, h, opaque;
};

std::vector<Entry> readIndex()
{
    std::vector<Entry> entries;
    std::ifstream in(kAssets / "atlas/index.txt");
    Entry e;
    while (in >> e.image >> e.atlas >> e.x >> e.y >> e.w >> e.h >> e.opaque) entries.push_back(e);
    return entries;
}

using AtlasTest = harness::EngineTest;

TEST_F(AtlasTest, EveryPackedImageIsInItsAtlasPixelForPixelWithItsEdgesRepeated)
{
    const auto entries = readIndex();
    ASSERT_GT(entries.size(), 50u) << "the index lists the packed images";
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.image + " in " + e.atlas);
        ASSERT_TRUE(fs::is_regular_file(kAssets / e.image)) << "the image stays in the tree";
        auto own = TextureCache::getInstance().addImage(e.image);
        auto atlas = TextureCache::getInstance().addImage(e.atlas);
        ASSERT_TRUE(own && atlas);
        ASSERT_EQ(own->getPixelsWide(), e.w);
        ASSERT_EQ(own->getPixelsHigh(), e.h);
        EXPECT_EQ(own->isOpaque(), e.opaque != 0);
        int wrong = 0;
        for (int y = -2; y < e.h + 2; ++y)
            for (int x = -2; x < e.w + 2; ++x) {
                const Color4B want = own->pixelAt(std::clamp(x, 0, e.w - 1), std::clamp(y, 0, e.h - 1));
                if (atlas->pixelAt(e.x + x, e.y + y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs";
            }
        EXPECT_EQ(wrong, 0);
        const ImageRegion region = TextureCache::getInstance().region(e.image);
        EXPECT_EQ(region.texture, atlas);
        EXPECT_EQ(region.origin, Vec2(static_cast<float>(e.x), static_cast<float>(e.y)));
        EXPECT_EQ(region.size, own->getContentSize());
    }
}

// Draws a frame with the image's own file, the way sprites drew before there were atlases.
class OwnFileImage : public Node {
public:
    OwnFileImage(const std::string& path, bool scale9, Rect rect = Rect())
        : m_scale9(scale9)
    {
        m_frame = std::make_shared<SpriteFrame>();
        m_frame->path = path;
        m_frame->texture = TextureCache::getInstance().addImage(path);
        m_frame->rect = rect.size.width > 0 ? rect : Rect(0, 0, m_frame->texture->getContentSize().width, m_frame->texture->getContentSize().height);
        m_frame->opaque = m_frame->texture->isOpaque();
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
