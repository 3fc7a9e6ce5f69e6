// The street: each new house takes the next kind from the queue and makes it the one the
// game waits for; the served house recedes, the one before it fades out, and the sprites
// come round again every three houses.
#include "GameLayersFixture.h"

#include "engine/nodes/Sprite.h"
#include "flow/SceneFlow.h"

#include <set>

namespace {
using namespace engine;
using gametest::GameLayersTest;

class BuildingLayerTest : public GameLayersTest {
protected:
    float W() const { return Director::getInstance().getVisibleSize().width; }
    float G() const { return 0.4f * Director::getInstance().getVisibleSize().height; }
    float X() const { return 0.35f * W(); }
};

std::string HouseImage(unsigned counter) { return CDataManager::GetInstance().GetHouseFileName(counter % 5); }

TEST_F(BuildingLayerTest, FirstHouseTakesTheFrontOfTheQueue)
{
    const unsigned counterBefore = CBuildingLayer::s_nCreateHouseCounter;
    CMainScene* game = StartGame();
    CBuildingLayer* street = Street();
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->getLocalZOrder(), 50);

    const unsigned kind = static_cast<unsigned>(street->m_pHouse[0]->getUserValue());
    EXPECT_EQ(game->m_nCurPresent, kind);
    // The HUD's strip was filled from the queue before the street took its front.
    EXPECT_EQ(Hud()->m_pIconPicture[0]->getImagePath(), CDataManager::GetInstance().GetPresentFileName(kind));
    // All three houses of the new street ask for that kind, and show the next three images.
    for (unsigned slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(street->m_pHouse[slot]->getUserValue(), static_cast<int>(kind));
        EXPECT_EQ(street->m_pHouse[slot]->getImagePath(), HouseImage(counterBefore + 1 + slot)) << slot;
    }
    EXPECT_TRUE(street->m_pHouse[0]->isVisible());
    EXPECT_FALSE(street->m_pHouse[1]->isVisible());
    EXPECT_FALSE(street->m_pHouse[2]->isVisible());
    EXPECT_EQ(CBuildingLayer::s_nCreateHouseCounter, (counterBefore + 3) % 5);
}

TEST_F(BuildingLayerTest, HouseCountersRunOnAcrossGames)
{
    StartGame();
    const unsigned afterFirst = CBuildingLayer::s_nCreateHouseCounter;
    GoToGame(true);
    step();
    EXPECT_EQ(Street()->m_pHouse[0]->getImagePath(), HouseImage(afterFirst + 1));
    EXPECT_EQ(CBuildingLayer::s_nCreateHouseCounter, (afterFirst + 3) % 5);
}

TEST_F(BuildingLayerTest, CurrentHouseAndFigureRiseOutOfTheGround)
{
    StartGame();
    Sprite* house = Street()->m_pHouse[0];
    Sprite* head = Street()->m_pHead[0];
    // One frame in: still well below the ground line, coming up.
    EXPECT_LT(house->getPositionY(), G());
    EXPECT_NEAR(house->getPositionX(), X(), 0.01f);
    EXPECT_NEAR(house->getScale(), 0.5f, 1e-5f);
    stepSeconds(0.2f);
    EXPECT_NEAR(house->getPositionY(), G(), 0.01f);
    EXPECT_NEAR(head->getPositionY(), G(), 0.01f);
    EXPECT_EQ(head->getOpacity(), 255);
    const std::string face = head->getImagePath();
    EXPECT_TRUE(face >= "etc/2.png" && face <= "etc/7.png") << face;
    EXPECT_NEAR(Street()->m_pBubble->getScaleX(), 0.7f, 1e-4f);

    // Two trees at the left edge, five over the right 60 % of the street.
    for (unsigned i = 0; i < CBuildingLayer::TREES_PER_HOUSE; ++i) {
        Sprite* tree = Street()->m_pTree[Street()->m_nTreeGroup][i];
        EXPECT_EQ(tree->getLocalZOrder(), 200);
        EXPECT_NEAR(tree->getPositionY(), G(), 0.01f);
        if (i < 2) {
            EXPECT_GE(tree->getPositionX(), 0.0f);
            EXPECT_LT(tree->getPositionX(), 0.15f * W());
        } else {
            EXPECT_GT(tree->getPositionX(), 0.4f * W());
            EXPECT_LE(tree->getPositionX(), W());
        }
    }
}

TEST_F(BuildingLayerTest, ARightAnswerServesTheHouseAndBringsTheNextKind)
{
    CMainScene* game = PlayingGame();
    CBuildingLayer* street = Street();
    Sprite* served = street->m_pHouse[0];
    Sprite* oldest = street->m_pHouse[1];
    Sprite* next = street->m_pHouse[2];
    const unsigned nextKind = game->m_vecNextPresent.front();
    const unsigned counterBefore = CBuildingLayer::s_nNextHouseCounter;
    const unsigned groupBefore = street->m_nTreeGroup;

    Answer();
    EXPECT_EQ(street->m_pHouse[0], next);
    EXPECT_EQ(street->m_pHouse[1], served);
    EXPECT_EQ(street->m_pHouse[2], oldest);
    EXPECT_EQ(game->m_nCurPresent, nextKind);
    EXPECT_EQ(next->getUserValue(), static_cast<int>(nextKind));
    EXPECT_EQ(next->getImagePath(), HouseImage(counterBefore + 1));
    EXPECT_EQ(next->getLocalZOrder(), 190);
    EXPECT_EQ(served->getLocalZOrder(), 170);
    EXPECT_EQ(oldest->getLocalZOrder(), 150);
    EXPECT_EQ(street->m_pHead[1]->getImagePath(), "etc/1.png");
    EXPECT_EQ(street->m_pHead[0]->getLocalZOrder(), 202);
    EXPECT_EQ(street->m_pHead[1]->getLocalZOrder(), 182);
    EXPECT_EQ(street->m_pBody[2]->getLocalZOrder(), 161);
    EXPECT_EQ(street->m_nTreeGroup, (groupBefore + 1) % 3);
    EXPECT_EQ(served->getColor(), Color3B(200, 190, 230));

    // Every move ends within half a second.
    stepSeconds(0.5f);
    EXPECT_NEAR(served->getScale(), 0.25f, 1e-4f);
    EXPECT_NEAR(served->getPositionX(), X() + 250, 0.01f);
    EXPECT_NEAR(served->getPositionY(), G(), 0.01f);
    EXPECT_NEAR(street->m_pHead[1]->getPositionX(), X() + 250, 0.01f);
    EXPECT_NEAR(street->m_pHead[1]->getScale(), 0.25f, 1e-4f);
    EXPECT_NEAR(next->getPositionY(), G(), 0.01f);
    for (Sprite* tree : street->m_pTree[groupBefore]) EXPECT_EQ(tree->getLocalZOrder(), 180);

    Answer();
    stepSeconds(0.5f);
    EXPECT_NEAR(served->getScale(), 0.125f, 1e-4f);
    EXPECT_NEAR(served->getPositionX(), X() + 250 + 120, 0.01f);
    EXPECT_EQ(served->getOpacity(), 0);
    EXPECT_EQ(served->getColor(), Color3B(120, 110, 150));
    EXPECT_EQ(street->m_pHead[2]->getOpacity(), 0);
    // The served person's colours are dimmed twice by then: white 255 -> 178 -> 124.
    EXPECT_EQ(street->m_pHead[2]->getColor(), Color3B(124, 124, 124));
    for (Sprite* tree : street->m_pTree[groupBefore]) {
        EXPECT_EQ(tree->getOpacity(), 0);
        EXPECT_EQ(tree->getLocalZOrder(), 160);
    }
}

TEST_F(BuildingLayerTest, AnAnswerWhileTheHouseRisesSnapsItToTheServedSpot)
{
    PlayingGame();
    Answer();
    step(3); // the new house is still rising
    Sprite* rising = Street()->m_pHouse[0];
    ASSERT_LT(rising->getPositionY(), G() - 1);
    Answer();
    // It starts receding from its place on the ground at once.
    EXPECT_NEAR(rising->getPositionY(), G(), 0.01f);
    EXPECT_NEAR(rising->getPositionX(), X(), 0.01f);
    stepSeconds(0.5f);
    EXPECT_NEAR(rising->getPositionX(), X() + 250, 0.01f);
    EXPECT_NEAR(rising->getPositionY(), G(), 0.01f);
    EXPECT_NEAR(rising->getScale(), 0.25f, 1e-4f);
}

TEST_F(BuildingLayerTest, EveryThirdHouseReusesTheSameSprites)
{
    PlayingGame();
    const auto houses = Street()->m_pHouse;
    const auto heads = Street()->m_pHead;
    const unsigned group = Street()->m_nTreeGroup;
    const size_t children = Street()->getChildrenCount();
    for (int i = 0; i < 3; ++i) {
        Answer();
        step();
    }
    EXPECT_EQ(Street()->m_pHouse, houses);
    EXPECT_EQ(Street()->m_pHead, heads);
    EXPECT_EQ(Street()->m_nTreeGroup, group);
    // Nothing is made during play.
    EXPECT_EQ(Street()->getChildrenCount(), children);
    Answer();
    EXPECT_EQ(Street()->m_pHouse[0], houses[2]);
}

} // namespace
