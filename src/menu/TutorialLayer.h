#pragma once
// Two pages over a screenshot of a game in progress: how to answer a house with the
// matching present button, then the five parts of the game screen with two closing hints.
// Closing it marks the tutorial as seen; opened from the start area it starts the game.
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"

#include <memory>

namespace engine {
class Button;
class EventListenerTouchOneByOne;
class Sprite;
} // namespace engine

class CTutorialLayer : public engine::Layer {
public:
    // The screenshot's scale on the screen; the pages' positions are in its own points.
    static constexpr float SCREENSHOT_SCALE = 1.3f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CTutorialLayer"; }

    // Clears the screenshot and builds page 0 or 1 on it (other numbers only clear).
    void SetTutorialPage(unsigned page);
    void CloseTutorialLayer();
    void buttonEvent(engine::Node* button, engine::Widget::TouchEventType type);

    void SetStartGame(bool startGame) { m_bStartGame = startGame; }
    bool IsStartGame() const { return m_bStartGame; }
    unsigned GetPage() const { return m_nPage; }

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bStartGame = false;
    unsigned m_nPage = 0;
    engine::Sprite* m_pBackdrop = nullptr;
    engine::Sprite* m_pScreenShot = nullptr;
    engine::Button* m_pNextButton = nullptr;

private:
    void BuildPage0();
    void BuildPage1();
    bool m_bClosing = false;
};
