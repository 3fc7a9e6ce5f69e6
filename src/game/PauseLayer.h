#pragma once
// The overlay that pauses a game: resume, sound on/off, and leave the game (asked again
// in a pop-up). The HUD opens it over itself; it blocks every touch below it, and the
// game goes on when it leaves the scene.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"
#include "flow/LayerNames.h"

#include <memory>

namespace engine {
class Button;
class Sprite;
} // namespace engine

class CPauseLayer : public engine::Layer {
public:
    static constexpr const char* NAME = layer_name::PAUSE;
    static constexpr const char* RESUME_BUTTON_NAME = "ResumeButton";
    static constexpr const char* SOUND_BUTTON_NAME = "SoundButton";
    static constexpr const char* HOME_BUTTON_NAME = "HomeButton";
    // Fades in and out take this long.
    static constexpr float FADE_TIME = 0.1f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CPauseLayer"; }

    // Fades the overlay out; it removes itself when the fade ends.
    void ClosePauseLayer();
    // The mute mark on the sound button follows the setting.
    void UpdateSoundIcon();
    // The three buttons: only a tap that ends on a button counts.
    void buttonEvent(engine::Node* button, engine::Widget::TouchEventType type);

    bool IsClosing() const { return m_bClosing; }

    engine::Sprite* m_pBackSprite = nullptr;
    engine::Sprite* m_pSoundIcon = nullptr;
    engine::Sprite* m_pSoundIconShadow = nullptr;
    engine::Button* m_pResumeButton = nullptr;
    engine::Button* m_pSoundButton = nullptr;
    engine::Button* m_pHomeButton = nullptr;

private:
    engine::Button* CreateButton(const char* name, const char* icon, engine::Vec2 position, float scale,
                                 float iconScale, engine::Vec2 iconOffset, engine::Vec2 entryOffset,
                                 engine::Sprite** iconOut, engine::Sprite** shadowOut);

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bClosing = false;
};
