/*
 * Shows the street as three sets of sprites that are reused in turn: the current house with its
 * trees and waiting person, the previous one shrunk and tinted behind it, and the oldest fading
 * out. CreateInitHouse builds all the sprites once and raises the first house. Each GoNextHouse
 * then rotates the slots, sends two sets further back and raises the third with the next present
 * kind from the game scene. Houses, bodies and heads move between slots by rotating their arrays,
 * while tree groups stay put and m_nTreeGroup tells which is current.
 */
#include "game/BuildingLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Random.h"
#include "game/MainScene.h"
#include "game/UILayer.h"

#include <cstdio>

using namespace engine;

// Both run through 0 to 4 and pick house pictures: the first when sprites are built, the second
// when a house comes round again. They are static, and neither init nor CreateInitHouse resets
// them, so a new layer carries on from where the last one stopped.
unsigned CBuildingLayer::s_nCreateHouseCounter = 0;
unsigned CBuildingLayer::s_nNextHouseCounter = 0;

namespace {

// z-orders of the three slots: current, previous, oldest.
constexpr int HOUSE_Z[3] = {190, 170, 150};
// Within a slot the order from back to front is house, trees, body, head. Slots are 20 apart, so a
// whole set stays behind the next: the previous head at 182 is still below the current house at
// 190.
constexpr int TREE_Z[3] = {200, 180, 160};
constexpr int BODY_Z[3] = {201, 181, 161};
constexpr int HEAD_Z[3] = {202, 182, 162};
constexpr int BUBBLE_Z = 203;
// Before the street first moves on, houses stand at 0 and undressed trees at 100.
constexpr int INIT_TREE_Z = 100;

const Color3B PREVIOUS_TINT(200, 190, 230);
const Color3B OLDEST_TINT(120, 110, 150);
// The two figure colours are worn only while the figures are transparent; ShowFigure sets others
// before it makes one visible.
const Color3B BODY_COLOR(168, 171, 232);
const Color3B HEAD_COLOR(255, 243, 209);

constexpr float RISE_TIME = 0.2f;
constexpr float FIGURE_RISE_TIME = 0.15f;
constexpr float RECEDE_TIME = 0.5f;
constexpr float FIGURE_SCALE = 0.7f;

std::string HouseImage(unsigned index) { return CDataManager::GetInstance().GetHouseFileName(index); }
std::string TreeImage(unsigned index) { return CDataManager::GetInstance().GetTreeFileName(index); }

// Keeps 70 % of each channel, cut to a whole number. GoNextHouse applies it at each step back, so
// a white head goes from 255 to 178 and then 124.
Color3B Dimmed(Color3B c)
{
    return Color3B(static_cast<uint8_t>(c.r * 0.7f), static_cast<uint8_t>(c.g * 0.7f), static_cast<uint8_t>(c.b * 0.7f));
}

float RandomTreeScale() { return 0.5f + Random::randomReal(0.0f, 0.2f); }

// Scaled height of a sprite anchored at its bottom edge: how far below the ground it
// starts so that it rises out of it.
float Height(const Sprite* sprite) { return sprite->getContentSize().height * sprite->getScaleY(); }

// The next house asks for a kind from the game's queue, which the game then waits for.
unsigned TakeNextPresent()
{
    CMainScene* scene = GetScene();
    if (!scene) return 0;
    unsigned kind = scene->PopNextPresent();
    scene->m_nCurPresent = kind;
    return kind;
}

} // namespace

bool CBuildingLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

float CBuildingLayer::GroundLine() const { return 0.4f * Director::getInstance().getVisibleSize().height; }
float CBuildingLayer::HouseX() const { return 0.35f * Director::getInstance().getVisibleSize().width; }

// The present kind travels with the sprite as its user value, and GoNextHouse overwrites it when
// the house is reused.
Sprite* CBuildingLayer::CreateHouse(unsigned kind)
{
    s_nCreateHouseCounter = (s_nCreateHouseCounter + 1) % 5;
    auto* house = Sprite::create(HouseImage(s_nCreateHouseCounter));
    house->setAnchorPoint(Vec2(0.5f, 0));
    house->setPosition(Director::getInstance().getVisibleSize().width, GroundLine());
    house->setUserValue(static_cast<int>(kind));
    return house;
}

void CBuildingLayer::CreateInitHouse()
{
    if (m_pHouse[0]) return; // the street is built once per game
    const float G = GroundLine(), X = HouseX();
    // Taken once for all three houses, so the queue moves on by one. The two hidden houses get a
    // kind of their own when they come round.
    const unsigned kind = TakeNextPresent();

    for (unsigned slot = 0; slot < SLOT_COUNT; ++slot) {
        Sprite* house = CreateHouse(kind);
        house->setScale(0.5f);
        house->setPosition(X, G);
        house->setVisible(false);
        addChild(house);
        m_pHouse[slot] = house;
    }
    m_pHouse[0]->setVisible(true);

    for (auto& group : m_pTree) {
        for (Sprite*& tree : group) {
            tree = Sprite::create("tree/tree_1.png");
            tree->setAnchorPoint(Vec2(0.5f, 0));
            tree->setScale(RandomTreeScale());
            tree->setPosition(-100, G);
            addChild(tree, INIT_TREE_Z);
        }
    }

    // Needs the trees made above, since it also slides one group of them in.
    ShowBuilding(m_pHouse[0]);

    for (unsigned slot = 0; slot < SLOT_COUNT; ++slot) {
        Sprite* body = Sprite::create("etc/body.png");
        Sprite* head = Sprite::create("etc/head_normal3.png");
        for (Sprite* part : {body, head}) {
            part->setAnchorPoint(Vec2(0.5f, 0));
            part->setPosition(X, G);
            part->setScale(FIGURE_SCALE);
            // All three figures start transparent; ShowChild at the end reveals the one in slot 0.
            part->setOpacity(0);
        }
        body->setColor(BODY_COLOR);
        head->setColor(HEAD_COLOR);
        addChild(body, BODY_Z[0]);
        addChild(head, HEAD_Z[0]);
        m_pBody[slot] = body;
        m_pHead[slot] = head;
    }

    m_pBubble = Sprite::create("etc/bubble.png");
    m_pBubble->setAnchorPoint(Vec2(0.5f, 0));
    m_pBubble->setPosition(X - 60, G + 110);
    m_pBubble->setScale(FIGURE_SCALE);
    addChild(m_pBubble, BUBBLE_Z);

    ShowChild();
}

void CBuildingLayer::ShowBuilding(Sprite* house)
{
    if (!house) return;
    const Size vs = Director::getInstance().getVisibleSize();
    const float W = vs.width, G = GroundLine(), X = HouseX();

    house->stopAllActions();
    // The sprite may come back from the oldest slot, where it was left shrunk, tinted and faded
    // out, so each of these is reset.
    house->setOpacity(255);
    house->setVisible(true);
    house->setScale(0.5f);
    house->setColor(Color3B::WHITE());
    // Height depends on the scale, which must be set first: a picture 400 high at scale 0.5 starts
    // 200 below the ground.
    house->setPosition(X, G - Height(house));
    house->runAction(easeOut(3, moveTo(RISE_TIME, Vec2(X, G))));

    // Moves on to the group whose turn it is, the one longest out of use. From here on
    // HideBuilding and HideBuilding2 count their groups from this one.
    m_nTreeGroup = (m_nTreeGroup + 1) % SLOT_COUNT;
    const std::string image = TreeImage(static_cast<unsigned>(Random::randomInt(0, 2)));
    for (unsigned i = 0; i < TREES_PER_HOUSE; ++i) {
        Sprite* tree = m_pTree[m_nTreeGroup][i];
        if (!tree) continue;
        tree->stopAllActions();
        reorderChild(tree, TREE_Z[0]);
        tree->setTexture(image);
        tree->setScale(RandomTreeScale());
        tree->setOpacity(255);
        tree->setColor(Color3B::WHITE());
        const float r = Random::randomReal(0.0f, 1.0f);
        // Two trees at the left edge, five over the right 60 % of the street.
        Vec2 from = i < 2 ? Vec2(-100, G) : Vec2(W + 100, G);
        // With W at 640 and r between 0 and 1, the left trees stop between 0 and 96 and the right
        // ones between 256 and 640.
        Vec2 to = i < 2 ? Vec2(0.15f * W * r, G) : Vec2(W - 0.6f * W * r, G);
        tree->setPosition(from);
        tree->runAction(easeOut(3, moveTo(RISE_TIME, to)));
    }
}

void CBuildingLayer::HideBuilding(Sprite* house)
{
    if (!house) return;
    const float G = GroundLine();
    house->stopAllActions();
    // The rise may have been cut short by stopAllActions, so the house is put on the ground before
    // it recedes.
    house->setPosition(HouseX(), G);
    house->setColor(PREVIOUS_TINT);
    house->runAction(together(easeOut(3, scaleTo(RECEDE_TIME, 0.25f)), easeOut(3, moveBy(RECEDE_TIME, Vec2(250, 0)))));

    for (Sprite* tree : m_pTree[m_nTreeGroup]) {
        if (!tree) continue;
        tree->stopAllActions();
        // Only the height is reset, because each tree has its own random x.
        tree->setPositionY(G);
        tree->setColor(PREVIOUS_TINT);
        reorderChild(tree, TREE_Z[1]);
        // Trees have random sizes, so they halve their own scale, where the house goes to a fixed
        // 0.25.
        tree->runAction(together(easeOut(3, scaleTo(RECEDE_TIME, tree->getScale() / 2)),
                                 easeOut(3, moveBy(RECEDE_TIME, Vec2(250, 0)))));
    }
}

void CBuildingLayer::HideBuilding2(Sprite* house)
{
    if (!house) return;
    house->stopAllActions();
    house->setColor(OLDEST_TINT);
    house->runAction(together(easeOut(3, scaleTo(RECEDE_TIME, 0.125f)), easeOut(3, moveBy(RECEDE_TIME, Vec2(120, 0))),
                              fadeOut(RECEDE_TIME)));

    // The group before the current one. SLOT_COUNT is added first because the index is unsigned:
    // from group 0 this gives (0 + 3 - 1) % 3 = 2, while 0 - 1 would wrap to a huge number and
    // pick the wrong group.
    const unsigned group = (m_nTreeGroup + SLOT_COUNT - 1) % SLOT_COUNT;
    for (Sprite* tree : m_pTree[group]) {
        if (!tree) continue;
        tree->stopAllActions();
        tree->setColor(OLDEST_TINT);
        reorderChild(tree, TREE_Z[2]);
        tree->runAction(together(scaleTo(RECEDE_TIME, tree->getScale() / 2), moveBy(RECEDE_TIME, Vec2(120, 0)),
                                 fadeOut(RECEDE_TIME)));
    }
}

void CBuildingLayer::PopBubble()
{
    if (!m_pBubble) return;
    m_pBubble->stopAllActions();
    // Only the width is squeezed; the height is already at FIGURE_SCALE, so the bubble opens
    // sideways.
    m_pBubble->setScaleX(0.01f);
    m_pBubble->runAction(scaleTo(0.15f, FIGURE_SCALE));
}

void CBuildingLayer::ShowFigure(unsigned slot)
{
    Sprite* head = m_pHead[slot];
    Sprite* body = m_pBody[slot];
    if (!head || !body) return;
    const float G = GroundLine(), X = HouseX();

    char face[32];
    std::snprintf(face, sizeof face, "etc/%d.png", static_cast<int>(Random::randomInt(2, 7)));
    head->stopAllActions();
    head->setOpacity(255);
    head->setScale(FIGURE_SCALE);
    head->setColor(Color3B::WHITE());
    head->setTexture(face);
    head->setPosition(X, G - Height(head));
    head->runAction(easeOut(3, moveTo(FIGURE_RISE_TIME, Vec2(X, G))));

    const auto channel = [] { return static_cast<uint8_t>(Random::randomInt(0, 255)); };
    const uint8_t r = channel(), g = channel(), b = channel();
    body->stopAllActions();
    body->setOpacity(255);
    body->setScale(FIGURE_SCALE);
    body->setColor(Color3B(r, g, b));
    body->setPosition(X, G - Height(body));
    body->runAction(easeOut(3, moveTo(FIGURE_RISE_TIME, Vec2(X, G))));
}

void CBuildingLayer::ShowChild()
{
    PopBubble();
    ShowFigure(0);
}

void CBuildingLayer::GoNextHouse()
{
    // Until CreateInitHouse has run there is nothing to rotate, and returning here leaves the
    // present queue untouched.
    if (!m_pHouse[0]) return;
    const float G = GroundLine(), X = HouseX();

    // The oldest set of sprites comes round as the new current house.
    m_pHouse = {m_pHouse[2], m_pHouse[0], m_pHouse[1]};
    for (unsigned slot = 0; slot < SLOT_COUNT; ++slot) reorderChild(m_pHouse[slot], HOUSE_Z[slot]);

    const unsigned kind = TakeNextPresent();
    m_pHouse[0]->setUserValue(static_cast<int>(kind));
    s_nNextHouseCounter = (s_nNextHouseCounter + 1) % 5;
    m_pHouse[0]->setTexture(HouseImage(s_nNextHouseCounter));

    // ShowBuilding must come last because it advances m_nTreeGroup. With group 1 current, the
    // calls fade group 0, send back group 1 and raise group 2; raising first would shift both of
    // the others by one.
    HideBuilding2(m_pHouse[2]);
    HideBuilding(m_pHouse[1]);
    ShowBuilding(m_pHouse[0]);

    // Called after TakeNextPresent, so m_nCurPresent already holds the new house's kind.
    if (CMainScene* scene = GetScene(); scene && scene->m_pUILayer) scene->m_pUILayer->GoNextPresentIcon();

    PopBubble();

    // Same rotation as the houses, so each person stays in the slot of the house they belong to.
    m_pBody = {m_pBody[2], m_pBody[0], m_pBody[1]};
    m_pHead = {m_pHead[2], m_pHead[0], m_pHead[1]};
    for (unsigned slot = 0; slot < SLOT_COUNT; ++slot) {
        reorderChild(m_pBody[slot], BODY_Z[slot]);
        reorderChild(m_pHead[slot], HEAD_Z[slot]);
    }

    ShowFigure(0);

    // The person just served turns happy and goes back with the house.
    Sprite* head = m_pHead[1];
    Sprite* body = m_pBody[1];
    head->setTexture("etc/1.png");
    for (Sprite* part : {head, body}) {
        part->stopAllActions();
        // Puts the figure on the ground in case its rise was cut short. It then moves the same 250
        // in the same time as its house, so the two recede together.
        part->setPosition(X, G);
        part->setColor(Dimmed(part->getColor()));
        part->runAction(together(easeOut(3, scaleTo(RECEDE_TIME, 0.25f)), easeOut(3, moveBy(RECEDE_TIME, Vec2(250, 0)))));
    }

    for (Sprite* part : {m_pHead[2], m_pBody[2]}) {
        // The figure is not put back in place first: if the earlier move was cut short, it goes on
        // from where it stands.
        part->stopAllActions();
        part->setColor(Dimmed(part->getColor()));
        part->runAction(together(easeOut(3, scaleTo(RECEDE_TIME, 0.125f)), easeOut(3, moveBy(RECEDE_TIME, Vec2(120, 0))),
                                 fadeOut(RECEDE_TIME)));
    }
}
