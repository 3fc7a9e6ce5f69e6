#include "game/BGLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/StillLayer.h"
#include "engine/services/Random.h"
#include "game/MainScene.h"
#include "game/UILayer.h"

using namespace engine;
using namespace engine::choreo;

namespace {

// The street's ground line: the top of the HUD's bottom area.
float GroundLine(const Size& visible)
{
    if (CMainScene* game = GetScene())
        if (game->m_pUILayer && game->m_pUILayer->m_BottomSize.height > 0) return game->m_pUILayer->m_BottomSize.height;
    return 0.4f * visible.height;
}

} // namespace

bool CBGLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CBGLayer::onEnter()
{
    Layer::onEnter();
    const Size visible = Director::getInstance().getVisibleSize();
    const float W = visible.width, H = visible.height;
    const float G = GroundLine(visible);

    // The sky and the mountains never move: one still picture, drawn again only when the
    // window changes size. The stars twinkle over it; they keep to the sky above the
    // mountains' peaks, so drawing them after the mountains changes no pixel.
    m_pStill = StillLayer::create();
    addChild(m_pStill);

    m_pSky = Sprite::create("bg/bg_sky.png");
    m_pSky->setPosition(0.5f * W, 0.5f * H);
    const Size sky = m_pSky->getContentSize();
    if (sky.width > 0 && sky.height > 0) m_pSky->setScale(W / sky.width, H / sky.height);
    m_pStill->addChild(m_pSky);

    auto* back = Sprite::create("bg/bg_mt_back.png");
    back->setAnchorPoint(Vec2(0.5f, 0.0f));
    back->setPosition(0.5f * W, G - 100.0f);
    back->setColor(Color3B(180, 180, 200));
    m_pStill->addChild(back);

    auto* mid = Sprite::create("bg/bg_mt_mid.png");
    mid->setAnchorPoint(Vec2(0.0f, 0.0f));
    mid->setPosition(-100.0f, G);
    mid->setColor(Color3B(220, 220, 240));
    m_pStill->addChild(mid);

    auto* front = Sprite::create("bg/bg_mt_front.png");
    front->setAnchorPoint(Vec2(1.0f, 0.0f));
    front->setPosition(W + 100.0f, G);
    m_pStill->addChild(front);

    CreateStars();
}

Vec2 CBGLayer::RandomStarPosition() const
{
    const Size visible = Director::getInstance().getVisibleSize();
    const float band = STAR_BAND * visible.height;
    const float u = Random::randomReal(0.1f, 0.9f);
    const float v = Random::randomReal(0.1f, 0.9f);
    return {visible.width * u, visible.height - band * v};
}

void CBGLayer::CreateStars()
{
    for (unsigned i = 0; i < STAR_COUNT; ++i) {
        auto* star = Sprite::create("ui/star_icon_32.png");
        star->setPosition(RandomStarPosition());
        addChild(star);

        const float scale = Random::randomReal(0.25f, 0.5f);
        const float period = Random::randomReal(0.3f, 1.7f);
        star->setScale(scale);
        star->setRotation(Random::randomReal(0.0f, 180.0f));
        star->runAction(forever(then(scaleTo(period, 1.5f * scale), scaleTo(period, scale))));

        // It fades out where it is and comes back somewhere else in the band.
        const float fade = Random::randomReal(0.7f, 1.7f);
        const float stay = Random::randomReal(3.0f, 5.5f);
        star->runAction(forever(then(fadeIn(fade), wait(stay), fadeOut(fade),
                                     call([this, star] { star->setPosition(RandomStarPosition()); }))));

        // Turning one way and back by different angles, so the star drifts round.
        const float swing = Random::randomReal(5.0f, 7.7f);
        const float there = Random::randomReal(30.0f, 90.0f);
        const float back = Random::randomReal(30.0f, 90.0f);
        star->runAction(forever(then(rotateBy(swing, there), rotateBy(swing, -back))));
    }
}

// Scheduled as the game's layers are; the stars twinkle and swing by their own actions.
void CBGLayer::update(float) {}
