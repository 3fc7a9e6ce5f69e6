#pragma once
// The night behind the street: a sky stretched over the screen, ten twinkling stars that
// drift and reappear elsewhere in the upper sky, and three mountain ranges standing on
// the street's ground line. It reacts to nothing; its actions run until the game ends.
#include "engine/core/Scene.h"

namespace engine {
class Sprite;
class StillLayer;
} // namespace engine

class CBGLayer : public engine::Layer {
public:
    static constexpr unsigned STAR_COUNT = 10;
    // The stars live in the top 40 % of the screen.
    static constexpr float STAR_BAND = 0.4f;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    const char* typeName() const override { return "CBGLayer"; }

    void CreateStars();

    // The sky and the three mountains, one still picture under the stars.
    engine::StillLayer* m_pStill = nullptr;
    engine::Sprite* m_pSky = nullptr;

private:
    // A random place in the star band.
    engine::Vec2 RandomStarPosition() const;
};
