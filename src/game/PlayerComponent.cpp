/*
 * Dresses the character by adding sprites to the node that owns the component: first the four
 * fixed images, then one costume for each slot. InitPlayer only adds, so each change of costume
 * goes through Rebuild, which empties the node first. What is worn comes from the player manager
 * and how it looks from the data manager; the only choice kept here is the costume being tried on.
 */
#include "game/PlayerComponent.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/services/Log.h"
#include "engine/nodes/Sprite.h"
#include "player/PlayerManager.h"

#include <memory>
#include <vector>

using namespace engine;

namespace {
constexpr float kFrameSeconds = 0.1f;
constexpr const char* kBodyImage = "costume/body.png";
constexpr const char* kHeadImage = "costume/head.png";
constexpr const char* kThornImage = "costume/thorn_left.png";
constexpr const char* kEarImage = "costume/ear_left.png";
const Vec2 kThornPos(-46, 104);
const Vec2 kEarPos(-46, 45);

Color3B tintOf(const COSTUME_IMAGE_DATA& image) { return Color3B(image.color.r, image.color.g, image.color.b); }

// An old save (or a hand-edited one) may name a costume that the catalogue no longer has.
const COSTUME_DATA* findCostume(unsigned id, const char* what)
{
    // `what` ends the log line with the consequence, as in "costume 12 is not in the catalogue; it
    // is not drawn".
    const COSTUME_DATA* costume = CDataManager::GetInstance().GetCostumeData(id);
    if (!costume) engine::log("costume %u is not in the catalogue; %s", id, what);
    return costume;
}
} // namespace

CPlayerComponent* CPlayerComponent::create()
{
    auto* component = new CPlayerComponent();
    component->setName(NAME);
    return component;
}

// Clothes (10) and neck (30) lie between the body at 0 and the head at 50, and the face slots lie
// over the head. A hat (100) stays under the antler at 110 unless its layer's own zOrder lifts it:
// with a zOrder of 15 it stands at 115, over the antler and still under the ear at 120.
int CPlayerComponent::GetPartsZOrder(COSTUME_PART part)
{
    switch (part) {
    case COSTUME_PART_HAT: return 100;
    case COSTUME_PART_GLASSES: return 90;
    case COSTUME_PART_MUSTACHE: return 60;
    case COSTUME_PART_EYEBROW: return 80;
    case COSTUME_PART_NOSE: return 70;
    case COSTUME_PART_NECK: return 30;
    case COSTUME_PART_CLOTH_ONE: return 10;
    }
    return 0;
}

// Adds to whatever the owner already holds, so it belongs on an empty node; a second call without
// Rebuild's clearing would double every image.
void CPlayerComponent::InitPlayer()
{
    Node* owner = getOwner();
    if (!owner) {
        engine::log("the player character cannot be built without a node");
        return;
    }
    const CDataManager& data = CDataManager::GetInstance();

    auto addPart = [owner](const char* path, Vec2 pos, float scale, int z) {
        Sprite* sprite = Sprite::create(path);
        sprite->setPosition(pos);
        sprite->setScale(scale);
        owner->addChild(sprite, z);
        return sprite;
    };
    // The fixed images come before the costumes, because LoadCostume may hide the ear and needs
    // m_pEar set by then.
    m_pBody = addPart(kBodyImage, Vec2(data.GetBodyPosX(), data.GetBodyPosY()), data.GetBodyScale(), BODY_Z);
    m_pHead = addPart(kHeadImage, Vec2(data.GetHeadPosX(), data.GetHeadPosY()), data.GetHeadScale(), HEAD_Z);
    m_pThorn = addPart(kThornImage, kThornPos, data.GetHeadScale(), THORN_Z);
    m_pEar = addPart(kEarImage, kEarPos, data.GetHeadScale(), EAR_Z);

    // The tried-on costume takes its slot's place for as long as the try-on lasts.
    int tryOnSlot = -1;
    // -1 matches no slot, so with no try-on, or one the catalogue lacks, every slot shows what is
    // worn.
    if (m_nTempCostume != 0)
        if (const COSTUME_DATA* tried = findCostume(m_nTempCostume, "nothing is tried on"))
            tryOnSlot = tried->part;

    const CPlayerManager& player = CPlayerManager::GetInstance();
    for (unsigned slot = 0; slot < COSTUME_PART_COUNT; ++slot) {
        if (static_cast<int>(slot) == tryOnSlot)
            LoadCostume(m_nTempCostume);
        else
            LoadCostume(player.GetEquiped(static_cast<COSTUME_PART>(slot)));
    }
}

void CPlayerComponent::LoadCostume(unsigned id)
{
    Node* owner = getOwner();
    if (id == 0 || !owner) return;
    const COSTUME_DATA* costume = findCostume(id, "it is not drawn");
    if (!costume) return;
    const COSTUME_DATA c = *costume;
    const int slotZ = GetPartsZOrder(c.part);

    if (!c.animate) {
        for (const COSTUME_IMAGE_DATA& image : c.images) {
            Sprite* layer = Sprite::create(image.strFile);
            layer->setColor(tintOf(image));
            layer->setPosition(c.posX, c.posY);
            layer->setScale(c.scale);
            owner->addChild(layer, slotZ + image.zOrder);
        }
    } else if (c.images.empty()) {
        // This case is split off because front() below needs at least one image.
        engine::log("costume %u is animated but has no images; it is not drawn", id);
    } else {
        // One sprite steps through all the images; every frame is cut to the first image's size.
        const COSTUME_IMAGE_DATA& first = c.images.front();
        Sprite* layer = Sprite::create(first.strFile);
        const Size size = layer->getContentSize();
        std::vector<std::shared_ptr<SpriteFrame>> frames;
        for (const COSTUME_IMAGE_DATA& image : c.images)
            frames.push_back(SpriteFrame::create(image.strFile, Rect(0, 0, size.width, size.height)));
        // The tint, like the depth below, comes from the first image alone; the colours and
        // zOrders of the later frames have no effect in an animated costume.
        layer->setColor(tintOf(first));
        layer->setPosition(c.posX, c.posY);
        layer->setScale(c.scale);
        owner->addChild(layer, slotZ + first.zOrder);
        layer->runAction(forever(animate(Animation::createWithSpriteFrames(frames, kFrameSeconds))));
    }

    // Nothing shows the ear again directly: it returns when a rebuild creates a new one.
    if (c.hideEar && m_pEar) m_pEar->setVisible(false);
}

// The slot is taken from the catalogue entry, so an unknown id changes neither the player state
// nor the look. While a costume is tried on in the same slot, that one stays on show.
void CPlayerComponent::EquipCostume(unsigned id)
{
    const COSTUME_DATA* costume = findCostume(id, "nothing is put on");
    if (!costume) return;
    CPlayerManager::GetInstance().Equip(costume->part, id);
    Rebuild();
}

void CPlayerComponent::UnEquipCostume(COSTUME_PART part)
{
    CPlayerManager::GetInstance().Equip(part, 0);
    Rebuild();
}

// The id is stored unchecked; InitPlayer looks it up at each build and falls back to the worn
// costume when it is unknown.
void CPlayerComponent::EquipCostumeTemporal(unsigned id)
{
    m_nTempCostume = id;
    Rebuild();
}

void CPlayerComponent::Refresh_dev()
{
    CDataManager::GetInstance().LoadCostumeData();
    Rebuild();
}

void CPlayerComponent::Rebuild()
{
    // The removed images are freed at the end of the frame: forget them now, not later.
    m_pBody = m_pHead = m_pThorn = m_pEar = nullptr;
    if (Node* owner = getOwner()) owner->removeAllChildren();
    InitPlayer();
}

Node* CreatePlayer()
{
    // The component must be attached before InitPlayer, which finds the node through getOwner()
    // and builds nothing without one.
    Node* player = Node::create();
    auto* component = CPlayerComponent::create();
    player->addComponent(component);
    component->InitPlayer();
    return player;
}
