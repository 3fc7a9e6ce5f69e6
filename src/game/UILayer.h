#pragma once
// The game's heads-up display and its only surface for answers: twelve present buttons
// (one per present kind), the strip of upcoming presents, the per-present time bar and
// the combo bar, the score and santa coin counters, the pause button, the combo-keep item
// slot with its on/off switch, and the pulsing "Touch" hint over the right button.
//
// Which present buttons are shown in play, and where, is the effects layer's business
// (its start and level-up sequences); the HUD only makes them, hidden, and answers taps.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Widget.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Button;
class Label;
class Sprite;
}

class CUILayer : public engine::Layer {
public:
    static constexpr unsigned PRESENT_BUTTON_COUNT = 12;
    static constexpr unsigned ICON_SLOT_COUNT = 7;
    static constexpr unsigned ITEM_SLOT_COUNT = 3;
    // Text ids of the item switch's label: on, off.
    static constexpr unsigned TEXT_ITEM_SWITCH_ON = 26;
    static constexpr unsigned TEXT_ITEM_SWITCH_OFF = 27;
    // The hint naming the key ("Press %s") or the pad button to press.
    static constexpr unsigned TEXT_HINT_KEY = 51;
    static constexpr unsigned TEXT_HINT_PAD = 52;
    // The letter of the key, and of the pad's face button, that answers as present button
    // `kind` (0..3) does; "" for the others.
    static std::string KeyLetter(unsigned kind);
    static std::string PadLetter(unsigned kind);

    // Node names that scripts and tests reach.
    static constexpr const char* PAUSE_BUTTON_NAME = "PauseButton";
    static constexpr const char* ITEM_SWITCH_NAME = "ItemSwitch";
    static constexpr const char* ITEM_BUTTON_NAME = "ItemButton";
    // The solid plate under each item place.
    static constexpr const char* ITEM_SLOT_BACKING_NAME = "ItemSlotBacking";
    // "PresentButton0" .. "PresentButton11", by present kind.
    static std::string PresentButtonName(unsigned kind);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Score label = FormatWithCommas(score); the player manager's score hook calls it.
    void SetScoreText(unsigned score);
    // Bar length = r x full length; r is clamped to [0, 1].
    void SetTimeBarRatio(float r);
    void SetComboTimeBarRatio(float r);
    // The present strip flies in from the right.
    void ShowPresentsIcons();
    // All 14 strip sprites (frames and pictures) become transparent at once.
    void HidePresentsIcons_Immeadiate();
    // The strip steps on by one house after a right answer; the hint is reset.
    void GoNextPresentIcon();
    // The coin icon pulses and the counter shows the player's santa coin balance.
    void UpdateSantaCoinText();
    // The three item slots and the switch, from the game's combo-keep count.
    void InitItemSlot();
    // Slot buttons below the game's combo-keep count are shown; `spent` plays the burst of
    // the slot whose item was just used (the count is already lowered).
    void UpdateItemSlot(bool spent);
    // Shows the hint over the present button the current house asks for, or hides it.
    void ShowHint(bool show);
    // Opens the pause overlay while the game is neither paused nor over; when it is open,
    // `toggle` closes it (the back key), otherwise it is left alone (the pause button).
    void OpenPauseLayer(bool toggle);

    // The present buttons: a touch begin answers, its end lets the button go.
    void presentButtonEvent(engine::Node* button, engine::Widget::TouchEventType type);
    // The pause button and the item switch act on touch begin.
    void buttonEvent(engine::Node* button, engine::Widget::TouchEventType type);

    // Desktop keys stand for present buttons: Z, V, X, C from left to right in the order
    // the buttons stand at level 4. A press is a touch begin, the release a touch end.
    void KeyPressed_dev(engine::KeyCode code);
    void KeyReleased_dev(engine::KeyCode code);

    // Shows or hides the pause button (the game hides it while paused).
    void SetPauseButtonVisible(bool visible);

    // The switch state the combo timer reads: spend combo-keep items automatically.
    bool m_bItemSlotOn = true;
    // The scale a present button returns to after a press; the effects layer sets it as
    // the buttons are rearranged per level.
    float m_fButtonBaseScale = 1.0f;

    // Reached by the effects layer (it shows and moves the buttons, rings the combo bar).
    std::array<engine::Button*, PRESENT_BUTTON_COUNT> m_pPresentButton{};

    // The present buttons' part of the shows the effects layer runs: all hidden while a
    // banner is up; the two of level 1 fly in from below as the game starts; at level 2 and
    // level 4 the buttons move aside and a new one flies in, all at their new size.
    void HidePresentButtons();
    void BringInStartButtons();
    void BringInLevelButtons(unsigned level);
    engine::Sprite* m_pTimeBar = nullptr;
    engine::Sprite* m_pComboTimeBar = nullptr;
    engine::Button* m_pPauseButton = nullptr;

    // The rest of the HUD, for tests and the scene dump.
    engine::Label* m_pScoreLabel = nullptr;
    engine::Label* m_pSantaCoinLabel = nullptr;
    engine::Sprite* m_pSantaCoinIcon = nullptr;
    std::array<engine::Sprite*, ICON_SLOT_COUNT> m_pIconFrame{};
    std::array<engine::Sprite*, ICON_SLOT_COUNT> m_pIconPicture{};
    std::array<engine::Vec2, ICON_SLOT_COUNT> m_vIconPos{};
    std::array<float, ICON_SLOT_COUNT> m_fIconScale{};
    float m_fIconMoveTime = 0.2f;
    engine::Node* m_pItemContainer = nullptr;
    std::array<engine::Button*, ITEM_SLOT_COUNT> m_pItemButton{};
    std::array<engine::Vec2, ITEM_SLOT_COUNT> m_vItemSlotPos{};
    engine::Button* m_pItemSwitch = nullptr;
    engine::Label* m_pItemSwitchLabel = nullptr;
    engine::Label* m_pHintLabel = nullptr;
    float m_fHintTimer = 0.5f;

    engine::Size m_VisibleSize;
    engine::Size m_BottomSize;

private:
    void CreateBottomPanel();
    void CreateScore();
    void CreateSantaCoin();
    void CreatePresentButtons();
    void CreateBars();
    void CreatePresentIcons();
    void CreatePauseButton();
    void CreateHint();
    // The key letters and pad glyphs on buttons 0..3, shown for the device in use.
    void CreateInputMarks();
    void UpdateInputMarks();
    // "Touch", or the key or pad button to press, for the device in use.
    void UpdateHintText();
    // The hint over its button, moved in from the screen's edge as far as it must be.
    void KeepHintOnScreen();
    // The letters or glyphs for the device in use, but not under the hint.
    void ShowInputMarks();
    void PlayItemSpentBurst(unsigned slot);
    // The present button a developer key stands for, or null.
    engine::Button* DevKeyButton(engine::KeyCode code) const;

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    float m_fTimeBarFull = 0;
    float m_fComboBarFull = 0;
    std::array<engine::Label*, 4> m_pKeyLetter{};
    std::array<engine::Sprite*, 4> m_pPadGlyph{};
    engine::InputDevice m_eShownDevice = engine::InputDevice::Pointer;
    int m_nHintKind = 0;
    // The hint's bounce grows it to this size.
    static constexpr float kHintBounceScale = 1.2f;
};
