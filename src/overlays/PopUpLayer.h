#pragma once
// The game's one message box: a rounded panel with a message and either an OK button or a
// yes/no pair, in a green or a red colour scheme. It blocks every touch below it while it
// is open; several may be stacked, the newest on top.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/nodes/Widget.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {
class Button;
class Node;
} // namespace engine

enum POPUP_KIND {
    POPUP_KIND_EXIT_GAME = 1,          // leave the app? (yes / no, red)
    POPUP_KIND_QUIT_TO_MENU = 2,       // leave the game for the menu? (yes / no, red)
    POPUP_KIND_PURCHASED = 3,          // bought (OK, green)
    POPUP_KIND_NOT_ENOUGH_COIN = 4,    // not enough santa coins (OK, red)
    POPUP_KIND_VIDEO_AD = 5,           // watch a video for a reward? (yes / no, green)
    POPUP_KIND_RATE_GAME = 6,          // rate the game? (yes / no, green)
    POPUP_KIND_VIDEO_AD_FAILED = 7,    // the video could not be shown (OK, red)
    POPUP_KIND_XMAS_PRESENT = 8,       // the Christmas present (OK, green)
};

class CPopUpLayer : public engine::Layer {
public:
    // Indexes of a colour scheme.
    enum {
        POPUP_COLOR_FACE = 0,         // inner message plate, button faces
        POPUP_COLOR_PANEL = 1,        // outer panel
        POPUP_COLOR_PANEL_SHADOW = 2, // panel shadow
        POPUP_COLOR_PLATE_EDGE = 3,   // shadow edge of the message plate
        POPUP_COLOR_BUTTON_SHADOW = 4,
        POPUP_COLOR_COUNT = 5,
    };

    CPopUpLayer();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Builds the panel for a kind; a kind outside 1..8 shows text 1000 with a green OK.
    void InitPopUp(POPUP_KIND kind);
    // Takes the pop-up off its parent at once.
    void ClosePopUp();
    // The three buttons' handler: only the end of a touch on a button counts.
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    POPUP_KIND GetKind() const { return m_eKind; }
    engine::Button* GetOkButton() const { return m_pOkButton; }
    engine::Button* GetYesButton() const { return m_pYesButton; }
    engine::Button* GetNoButton() const { return m_pNoButton; }

    // The kind's row of the three tables (message text id, one button, green scheme).
    static unsigned GetMessageTextID(POPUP_KIND kind);
    static bool IsOneButtonKind(POPUP_KIND kind);
    static bool IsGreenKind(POPUP_KIND kind);

private:
    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    POPUP_KIND m_eKind = POPUP_KIND_EXIT_GAME;
    engine::Node* m_pRoot = nullptr;
    // Green entries 0..4, then red entries 0..4.
    std::array<std::array<engine::Color3B, POPUP_COLOR_COUNT>, 2> m_Colors{};
    engine::Button* m_pOkButton = nullptr;
    engine::Button* m_pYesButton = nullptr;
    engine::Button* m_pNoButton = nullptr;
    bool m_bPanelPending = false;
};

// Opens a pop-up of `kind` on `parent` (named "CPopUpLayer", z-order 2000) and answers it;
// null, and nothing opened, when there is no parent.
CPopUpLayer* OpenPopUp(engine::Node* parent, POPUP_KIND kind);
