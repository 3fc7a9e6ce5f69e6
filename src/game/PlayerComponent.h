#pragma once
// The reindeer: a plain node whose look is built by this component from four fixed images
// (body, head, antler, ear) and the costumes of the seven slots, each slot at its own
// depth. Costumes are put on for good (saved in the player state) or only tried on.
// Every change throws away all of the character's images and builds them again from the
// player state and the catalogue, so nothing about the look is cached here.
#include "data/CostumeData.h"
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class CPlayerComponent : public engine::Component {
public:
    static constexpr const char* NAME = "CPlayerComponent";
    // Depths of the fixed images on the character.
    static constexpr int BODY_Z = 0;
    static constexpr int HEAD_Z = 50;
    static constexpr int THORN_Z = 110;
    static constexpr int EAR_Z = 120;

    // A component named "CPlayerComponent" (the costume shop finds its preview's by name).
    static CPlayerComponent* create();

    // The depth a costume layer starts from in its slot; the layer's own zOrder is added.
    static int GetPartsZOrder(COSTUME_PART part);

    // Builds the character's images as children of the owner.
    void InitPlayer();
    // Adds the layers of one costume; 0, and an id the catalogue lacks, add nothing.
    void LoadCostume(unsigned id);
    // Wears `id` in its slot and saves the player file.
    void EquipCostume(unsigned id);
    // Empties a slot and saves the player file.
    void UnEquipCostume(COSTUME_PART part);
    // Tries `id` on without saving (0 ends the try-on). The try-on outlasts EquipCostume
    // and UnEquipCostume until the next call here.
    void EquipCostumeTemporal(unsigned id);
    // Reloads the costume catalogue from disk and redresses the character (for whoever
    // tunes costume.json while the game runs).
    void Refresh_dev();

    // The images of the bare character while they are shown (null before InitPlayer).
    engine::Sprite* m_pBody = nullptr;
    engine::Sprite* m_pHead = nullptr;
    engine::Sprite* m_pThorn = nullptr;
    engine::Sprite* m_pEar = nullptr;
    // The costume being tried on; 0 = none.
    unsigned m_nTempCostume = 0;

private:
    // Removes every child of the owner (not only our images) and builds the character anew.
    void Rebuild();
};

// A new character dressed in the worn costumes (and the try-on, none yet). The caller
// places and scales it.
engine::Node* CreatePlayer();
