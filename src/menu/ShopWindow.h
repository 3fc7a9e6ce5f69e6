#pragma once
// What the two shops (costumes and items) have in common: a window over the menu that
// takes every touch while it is open, turns the music down and plays the window sounds,
// and the frame it is drawn in (the dimmed menu, the double rounded border with the
// crossed lines along it, the title over its shadow, the santa-coin counter and the wide
// command buttons). Each shop fills the frame in BuildWindow.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class Label;
}

class CShopWindow : public engine::Layer {
public:
    // The menu opens either shop at this z-order.
    static constexpr int Z_ORDER = 2000;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Nothing moves by the frame in a shop: it changes only when a button is pressed.
    void update(float dt) override;

protected:
    // Called once the window takes the touches, before it sounds open.
    virtual void BuildWindow() = 0;

    // The menu behind darkened, fading in; `centre` is the middle of the screen.
    void AddDimmer(engine::Vec2 centre);
    // The rounded border of `face` size at `centre` over its dark copy of `shadow` size
    // 10 points lower.
    void AddBorder(engine::Vec2 centre, engine::Size face, engine::Color3B faceColor, engine::Size shadow,
                   engine::Color3B shadowColor);
    // The crossed lines along the border: four across the top and the bottom at
    // `edgeY` above and below the centre, and `sideCount` down each side from
    // `sideTopY`, `sideStep` apart.
    void AddCrossLines(engine::Vec2 centre, float edgeY, float sideTopY, float sideStep, int sideCount);
    // The title in white over its dark shadow, at `y` of the screen's height.
    void AddTitle(const std::string& title, float y);
    // The coin icon at `at`, the balance to its right and the caption over the balance;
    // answers the balance's label ("CoinLabel").
    engine::Label* AddCoinCounter(engine::Vec2 at, float captionScale);
    // A wide command button at `at` over a dark plate that shows as its lower edge.
    engine::Button* AddCommandButton(engine::Vec2 at, engine::Color3B plateColor, engine::Color3B color,
                                     const std::string& title, const char* name, engine::Widget::TouchCallback handler);

private:
    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
};
