#pragma once
// The feedback of play: the "Game Start"/"GO" and "Level Up" banners, the sparks and ring
// of every hit, the thank-you voices, the combo counter with its colour and size steps,
// the faster bobbing of the player and the rising bono sprites at combo milestones, and
// the santa coin pickup.
//
// Two of its sequences also drive the game: they pause and resume it, open the short
// window in which the first right answer may end the pause, bring the HUD's present
// buttons in, and mark the game as started.
#include "engine/core/Scene.h"
#include "sound/SoundKind.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
}

class CEffectorLayer : public engine::Layer {
public:
    static constexpr unsigned COMBO_SLOT_COUNT = 5;
    static constexpr unsigned HIT_MARK_COUNT = 30;
    static constexpr unsigned BONO_COUNT = 5;
    // The player's bob runs under this tag, so a new pace replaces the old one.
    static constexpr int PLAYER_BOB_TAG = 1;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Pauses the game, shows the start banner, opens the early-answer window at 1.05 s,
    // resumes the game at 1.4 s, brings in present buttons 0 and 1, marks the game started.
    void BeginGameSeq();
    // Levels 2..5: pauses, shows "Level Up", opens the early-answer window at 1.35 s,
    // resumes at 1.9 s; at levels 2 and 4 brings in a third or a fourth present button.
    void LevelUpSeq(unsigned level);
    // Every right answer: hit sound and a thanks voice, a ring at the end of the combo bar
    // while the combo window is open.
    void ActionSuccess();
    // Every scored present: sparks and a ring growing with the combo.
    void PlayHitEffect();
    // A found coin flies to the HUD's counter, which is refreshed when it lands.
    void SantaCoinEffect();
    // Shows the combo number (called for combos above 2).
    void ComboSuccess(unsigned combo);
    // At combos 20, 40, 60 and 80 the player bobs faster and the bono sprites rise.
    void CheckComboEffect(unsigned oldCombo, unsigned newCombo);
    // The calm bob, bono sprites hidden.
    void ClearComboEffect();
    // The five bono sprites on the player character (after it exists).
    void InitBonoEffectSprite();

    // Internal steps of the combo display, public for tests.
    void CheckComboLevel(unsigned combo);
    void CheckComboColorLevel(unsigned combo);
    void GoNextComboData();
    void SetComboText(unsigned combo);
    void ComboSuccess_LowCombo();
    void ComboSuccess_MidCombo();
    void ComboSuccess_HighCombo();
    void PlayBonoEffect(unsigned level);

    unsigned m_nComboDataIndex = 0;
    std::array<engine::Label*, COMBO_SLOT_COUNT> m_pComboLabel{};
    std::array<engine::Label*, COMBO_SLOT_COUNT> m_pComboNumber{};
    std::array<engine::Color3B, 7> m_ComboColors{};
    int m_nComboLevel = -1;
    int m_nComboColorLevel = -1;
    engine::Vec2 m_vBonoPos{-50, 80};
    std::array<engine::Sprite*, BONO_COUNT> m_pBonoSprite{};
    unsigned m_nHitMarkIndex = 0;
    std::array<engine::Sprite*, HIT_MARK_COUNT> m_pHitMark{};
    std::vector<unsigned> m_vecThanksOrder;
    std::array<SOUND_KIND, 6> m_nThanksSound{};

private:
    void RunBobbing(float halfPeriod);
    // The dark band, the dimming and the title of a start or level-up show. The band ends
    // the show's pause when it has passed; a level-up title opens the early-answer window
    // as it leaves (at the start, "GO" does).
    void RunBanner(const std::string& text, float middleWait, float dimWait, bool titleOpensWindow);
};

// A five-frame ring flash at `point` that removes itself after 8/60 s. Kind 0 also grows
// by 1.5 and fades, kind 1 only flashes, kind 2 starts at 0.35 and grows by 1.25 as it
// fades. The caller adds the node where it wants it.
engine::Node* CreateRingEffect(const engine::Vec2& point, unsigned kind);
// A puff of smoke at `point`, covering a costume change; the caller adds it.
engine::Node* CreatePlayerChangeEffect(const engine::Vec2& point);
