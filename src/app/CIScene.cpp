#include "app/CIScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/TextureCache.h"
#include "flow/SceneFlow.h"
#include "game/HudGlyphs.h"
#include "menu/MenuScene.h"

using namespace engine;
using namespace engine::choreo;

Scene* CCIScene::createScene()
{
    auto* scene = make<Scene>();
    scene->addChild(make<CCIScene>());
    return scene;
}

bool CCIScene::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CCIScene::onEnter()
{
    Layer::onEnter();
    const Size size = Director::getInstance().getVisibleSize();

    // A 32-point white image blown up a hundred times covers any screen from the origin.
    auto* backdrop = Sprite::create("white.png");
    backdrop->setAnchorPoint(Vec2(0, 0));
    backdrop->setPosition(0, 0);
    backdrop->setScale(100);
    addChild(backdrop, 0);

    auto* logo = Sprite::create("ui/qlm_ci.png");
    logo->setPosition(size.width * 0.5f, size.height * 0.5f);
    logo->setOpacity(0);
    addChild(logo, 0);

    // 0.5 + 0.5 + 1.5 + 0.5 + 0.5 = DURATION: the menu follows whatever the player does.
    // The menu's and the game's images load while the logo shows, a slice each frame: the
    // atlases, and the menu's big images that are in none.
    auto& cache = TextureCache::getInstance();
    std::vector<std::string> ahead = cache.atlasPaths();
    for (const std::string& image : CMenuScene::imagesAhead()) ahead.push_back(image);
    cache.preload(ahead);

    logo->runAction(then(wait(0.5f), fadeIn(0.5f), wait(1.5f), fadeOut(0.5f), wait(0.5f), call([] { GoToMenu(); })));
}

void CCIScene::update(float dt)
{
    (void)dt;
    // The HUD's numbers are measured while the logo shows, a few milliseconds a frame.
    constexpr double kGlyphSliceMs = 4.0;
    if (!m_hudGlyphsMeasured)
        m_hudGlyphsMeasured = MeasureHudGlyphsAhead(kGlyphSliceMs, Director::getInstance().getPixelsPerPoint());
}
