#include "game/RetryDummyScene.h"

#include "engine/actions/Actions.h"
#include "flow/LayerNames.h"
#include "flow/SceneFlow.h"
#include "sound/SoundManager.h"

using namespace engine;

Scene* CRetryDummyScene::createScene()
{
    auto* scene = make<Scene>();
    auto* layer = make<CRetryDummyScene>();
    if (scene && layer) scene->addChild(layer, 0, layer_name::RETRY);
    return scene;
}

bool CRetryDummyScene::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CRetryDummyScene::onEnter()
{
    Layer::onEnter();
    // A retry is a fresh game with nothing of the last one but the player's state, and it
    // skips the intro the player has just seen.
    runAction(then(wait(DELAY), call([] { GoToGame(true); })));
}

void CRetryDummyScene::onExit()
{
    CSoundManager::GetInstance().StopGameMusic();
    Layer::onExit();
}

void CRetryDummyScene::update(float) {}
