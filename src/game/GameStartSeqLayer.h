#pragma once
// The short intro of a game started from the menu: the reindeer's face and body appear
// large on a black screen, an iris opens onto the street, and face and body shrink into
// the spot where the playing character will stand. A tap skips it.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "flow/LayerNames.h"

#include <memory>

namespace engine {
class Sprite;
}

class CGameStartSeqLayer : public engine::Layer {
public:
    static constexpr const char* NAME = layer_name::START_SHOW;
    // The intro hands over to the game this long after it entered.
    static constexpr float DURATION = 1.85f;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CGameStartSeqLayer"; }

    // Where face and body end: the head of the playing character.
    static engine::Vec2 TargetPoint();

    engine::Sprite* m_pFace = nullptr;
    engine::Sprite* m_pBody = nullptr;
    engine::Sprite* m_pIris = nullptr;

private:
    // A touch skips the intro; the touch is not claimed.
    bool OnTouchBegan();

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    bool m_bDone = false;
};
