#pragma once
// A fresh headless engine per test: the built assets on the search path, a temporary
// writable directory, a fixed seed and an empty running scene. Frames are stepped by hand.
#include "harness/TempDir.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/backend/Headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace harness {

class EngineTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Steps `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    void stepSeconds(float seconds);
    void tap(engine::Vec2 p);
    // Taps the centre of a node as it is drawn.
    void tapNode(const engine::Node* node);
    engine::Scene* scene() const { return m_scene; }
    engine::backend::Headless& headless() { return *m_headless; }
    // Draws into a picture of `pixels` from now on, as a window of that size: the images
    // and text are made for its pixels (the cache is emptied, so its pixel set applies at once).
    void useWindowPixels(engine::Size pixels);
    TempDir& tempDir() { return m_dir; }

private:
    TempDir m_dir;
    std::unique_ptr<engine::backend::Headless> m_headless;
    engine::Scene* m_scene = nullptr;
};

} // namespace harness
