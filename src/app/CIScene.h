#pragma once
// The maker's logo on white, shown at launch for 3.5 s; then the main menu. It cannot be
// skipped: it takes no touches or keys.
#include "engine/core/Scene.h"

class CCIScene : public engine::Layer {
public:
    // How long the logo is shown before the menu replaces it.
    static constexpr float DURATION = 3.5f;

    // A new scene whose only child is the logo layer.
    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    const char* typeName() const override { return "CCIScene"; }

private:
    bool m_hudGlyphsMeasured = false;
};
