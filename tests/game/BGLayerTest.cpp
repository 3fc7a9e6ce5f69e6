// The night behind the street: stars stay in the upper sky wherever they reappear, and the
// mountains stand on the street's ground line beyond the screen's edges.
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/BGLayer.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"

#include <vector>

namespace {
using namespace engine;

// Finds the background layer's sprites by image path and measures them against the visible size of
// a booted game. Both tests boot with "game-quick" first, because Sprites() reads the layer from
// the running game. It walks the tree below the layer breadth first, so a sprite nested inside
// another node is found as well. The star test then follows the same sprite pointers through ten
// seconds of stepped time, while the mountain test reads its boxes without stepping.
class BGLayerTest : public harness::GameTest {
public:
    // The layer's sprites of that image, the still picture's among them.
    std::vector<Sprite*> Sprites(const std::string& image) const
    {
        std::vector<Sprite*> out;
        std::vector<Node*> open(game()->m_pBGLayer->getChildren());
        while (!open.empty()) {
            Node* node = open.front();
            open.erase(open.begin());
            // A node of another type or image is skipped here, but its children are still queued
            // below.
            if (auto* s = dynamic_cast<Sprite*>(node); s && s->getImagePath() == image) out.push_back(s);
            open.insert(open.end(), node->getChildren().begin(), node->getChildren().end());
        }
        return out;
    }
};

TEST_F(BGLayerTest, StarsStayInTheUpperSkyWhereverTheyReappear)
{
    // A fatal assertion inside a helper returns from that helper alone; this wrapper ends the test
    // too, before game() is used.
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_NE(game()->m_pBGLayer, nullptr);
    EXPECT_EQ(game()->m_pBGLayer->getLocalZOrder(), CMainScene::Z_BACKGROUND);
    const Size v = Director::getInstance().getVisibleSize();
    std::vector<Sprite*> stars = Sprites("ui/star_icon_32.png");
    ASSERT_EQ(stars.size(), CBGLayer::STAR_COUNT);
    std::vector<Vec2> first;
    for (Sprite* s : stars) first.push_back(s->getPosition());
    // Long enough for every star to fade out and come back elsewhere at least once.
    for (int half = 0; half < 20; ++half) {
        stepSeconds(0.5f);
        for (Sprite* s : stars) {
            // The ranges are half open: with a width of 1000, x may be 100 but not 900. Vertically
            // it is the lower bound that is excluded.
            EXPECT_GE(s->getPositionX(), 0.1f * v.width);
            EXPECT_LT(s->getPositionX(), 0.9f * v.width);
            EXPECT_GT(s->getPositionY(), 0.64f * v.height);
            EXPECT_LE(s->getPositionY(), 0.96f * v.height);
        }
    }
    int moved = 0;
    // Adds one for each star whose position differs from its first.
    for (size_t i = 0; i < stars.size(); ++i) moved += !(stars[i]->getPosition() == first[i]);
    EXPECT_EQ(moved, static_cast<int>(stars.size())) << "each star has jumped to a new place";
}

TEST_F(BGLayerTest, MountainsStandOnTheGroundLineBeyondTheEdges)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    const Size v = Director::getInstance().getVisibleSize();
    const float ground = 0.4f * v.height;
    auto sky = Sprites("bg/bg_sky.png");
    ASSERT_EQ(sky.size(), 1u);
    Rect box = sky[0]->getBoundingBox();
    EXPECT_NEAR(box.size.width, v.width, 0.5f);
    EXPECT_NEAR(box.size.height, v.height, 0.5f);

    auto back = Sprites("bg/bg_mt_back.png");
    auto mid = Sprites("bg/bg_mt_mid.png");
    auto front = Sprites("bg/bg_mt_front.png");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(mid.size(), 1u);
    ASSERT_EQ(front.size(), 1u);
    EXPECT_NEAR(back[0]->getBoundingBox().getMinY(), ground - 100, 0.5f) << "the far range sinks below the line";
    // The middle range starts 100 units left of the screen and the front one ends 100 units past
    // its right edge.
    EXPECT_NEAR(mid[0]->getBoundingBox().getMinX(), -100, 0.5f);
    EXPECT_NEAR(mid[0]->getBoundingBox().getMinY(), ground, 0.5f);
    EXPECT_NEAR(front[0]->getBoundingBox().getMaxX(), v.width + 100, 0.5f);
    EXPECT_NEAR(front[0]->getBoundingBox().getMinY(), ground, 0.5f);
    EXPECT_EQ(back[0]->getColor(), Color3B(180, 180, 200));
    EXPECT_EQ(mid[0]->getColor(), Color3B(220, 220, 240));
    EXPECT_EQ(front[0]->getColor(), Color3B::WHITE());
}

} // namespace
