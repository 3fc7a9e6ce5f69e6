#pragma once
// The continue offer after a game over: pay one continue item or santa coins to go on
// with the same game, or decline and see the results. The results layer opens it (at most
// once a game) and carries out what the player chose.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"

#include <memory>

namespace engine {
class Button;
class Node;
} // namespace engine

class CRankingLayer;

class CContinuePopUpLayer : public engine::Layer {
public:
    // The coin price of a continue: 1.1 times what the continue item costs in the item
    // shop, truncated (0 when the catalogue lacks the item).
    static unsigned GetContinuePrice();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Takes the offer off its parent.
    void CloseContinuePopUp();
    // The item, coin and close buttons' handler: a tap that ends on the button counts.
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    engine::Button* GetItemButton() const { return m_pItemButton; }
    engine::Button* GetCoinButton() const { return m_pCoinButton; }
    engine::Button* GetCloseButton() const { return m_pCloseButton; }

private:
    // The results layer that opened this offer.
    CRankingLayer* FindRankingLayer() const;

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    unsigned m_nPrice = 0;
    engine::Button* m_pItemButton = nullptr;
    engine::Button* m_pCoinButton = nullptr;
    engine::Button* m_pCloseButton = nullptr;
    bool m_bAnswered = false;
};
