#pragma once
// An empty scene that exists only to restart a game after game over: the results' retry
// replaces the running scene with it, and a moment later it replaces itself with a fresh
// game scene that skips the intro.
#include "engine/core/Scene.h"

class CRetryDummyScene : public engine::Layer {
public:
    // How long the empty scene stands before the new game replaces it.
    static constexpr float DELAY = 0.1f;

    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CRetryDummyScene"; }
};
