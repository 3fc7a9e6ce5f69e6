#pragma once
// The credits over the menu: title, version, who made the game, its fonts and sound
// tools, and a pulsing closing line, all in one column. Any tap closes it.
#include "engine/core/Scene.h"

#include <string>
#include <vector>

class CCreditsLayer : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CCreditsLayer"; }
    // Closes the credits, as a tap anywhere on them does.
    void CloseCredits() { removeFromParent(); }

    // One line of the column.
    struct Line {
        float step;          // how far below the line before it
        std::string text;
        float size;
        engine::Color3B color;
    };
    // The column as it is shown in the current language.
    static std::vector<Line> MakeLines();
};
