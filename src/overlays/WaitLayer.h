#pragma once
// Darkens the menu while a rewarded video is fetched and shown, with a waiting text, and
// offers a close button once the wait has gone on for 10 s. Blocks every touch below it.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"

#include <memory>

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
} // namespace engine

class CWaitLayer : public engine::Layer {
public:
    // How long the player waits before the close button is offered.
    static constexpr float CLOSE_BUTTON_DELAY = 10.0f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Fades the overlay out and removes it 0.1 s later.
    void CloseWaitLayer();
    // The close button's end of touch closes the overlay.
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    engine::Button* GetCloseButton() const { return m_pCloseButton; }

private:
    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    engine::Sprite* m_pBackSprite = nullptr;
    engine::Button* m_pCloseButton = nullptr;
    bool m_bClosing = false;
};

// On the menu layer: true opens the overlay (named "CWaitLayer", z-order 2000) unless one
// is open; false closes an open one. Does nothing while there is no menu.
void ShowWaitLayer(bool show);
