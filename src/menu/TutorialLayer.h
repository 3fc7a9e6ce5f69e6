#pragma once
// Two pages over a screenshot of a game in progress: how to answer a house with the
// matching present button, then the five parts of the game screen with two closing hints.
// Closing it marks the tutorial as seen; opened from the start area it starts the game.
#include "engine/core/NodeHandle.h"
#include "engine/core/Scene.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Label.h"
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
    // The first page's line on answering with the keys or a pad, and the "Touch" of its
    // example for them ("Press %s").
    static constexpr unsigned TEXT_ANSWER_KEYS = 53;
    static constexpr unsigned TEXT_ANSWER_PAD = 54;
    static constexpr unsigned TEXT_PRESS_KEY = 51;
    static constexpr unsigned TEXT_PRESS_PAD = 52;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CTutorialLayer"; }

    // Clears the screenshot and builds page 0 or 1 on it (other numbers only clear).
    void SetTutorialPage(unsigned page);
    void CloseTutorialLayer();
    // The first page's texts for the device in use.
    void ShowDeviceTexts();
    void buttonEvent(engine::Node* button, engine::Widget::TouchEventType type);

    void SetStartGame(bool startGame) { m_bStartGame = startGame; }
    bool IsStartGame() const { return m_bStartGame; }
    unsigned GetPage() const { return m_nPage; }

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bStartGame = false;
    unsigned m_nPage = 0;
    engine::Sprite* m_pBackdrop = nullptr;
    engine::Sprite* m_pScreenShot = nullptr;
    // The first page's texts that name the device (gone with the page).
    engine::NodeHandle<engine::Label> m_pAnswerText, m_pTouchText;
    engine::InputDevice m_eShownDevice = engine::InputDevice::Pointer;
    engine::Button* m_pNextButton = nullptr;

private:
    void BuildPage0();
    void BuildPage1();
    bool m_bClosing = false;
};
