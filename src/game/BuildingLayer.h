#pragma once
// The street in front of the player: the house being served, with its trees and the
// person waiting at it under a speech bubble, and the two houses served before it as they
// recede and fade. Three sets of sprites rotate through the slots current, previous and
// oldest, so the street never scrolls and nothing is made during play.
//
// Its one piece of game logic: every new house takes the next present kind from the
// game's queue and makes it the kind the game waits for.
#include "engine/core/Scene.h"

#include <array>

namespace engine {
class Sprite;
}

class CBuildingLayer : public engine::Layer {
public:
    static constexpr unsigned SLOT_COUNT = 3;
    static constexpr unsigned TREES_PER_HOUSE = 7;

    bool init() override;

    // Builds the street for a new game; takes one present kind from the queue.
    void CreateInitHouse();
    // Serves the current house and brings in the next one; takes one present kind.
    void GoNextHouse();
    // A house sprite with the next image of the creation counter, at the right edge of the
    // street, carrying `kind` as its user value. The caller adds it.
    engine::Sprite* CreateHouse(unsigned kind);
    // Brings a house in as the current one (it rises out of the ground) with the next
    // tree group around it.
    void ShowBuilding(engine::Sprite* house);
    // The house just served, with its trees, moves back to the previous slot.
    void HideBuilding(engine::Sprite* house);
    // The house served one step earlier, with its trees, moves out and fades.
    void HideBuilding2(engine::Sprite* house);
    // Brings the figure of the current slot in, and pops the bubble open.
    void ShowChild();

    // Slot 0 = current, 1 = previous, 2 = oldest; rotated on every GoNextHouse.
    std::array<engine::Sprite*, SLOT_COUNT> m_pHouse{};
    std::array<engine::Sprite*, SLOT_COUNT> m_pBody{};
    std::array<engine::Sprite*, SLOT_COUNT> m_pHead{};
    // Three groups of seven; m_nTreeGroup names the current house's group.
    std::array<std::array<engine::Sprite*, TREES_PER_HOUSE>, SLOT_COUNT> m_pTree{};
    unsigned m_nTreeGroup = 0;
    engine::Sprite* m_pBubble = nullptr;

    // The image counters live for the whole run of the app, not one game.
    static unsigned s_nCreateHouseCounter;
    static unsigned s_nNextHouseCounter;

private:
    void ShowFigure(unsigned slot);
    void PopBubble();
    float GroundLine() const;
    float HouseX() const;
};
