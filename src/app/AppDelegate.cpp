#include "app/AppDelegate.h"

#include "app/GalleryScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"

namespace frostel {
using namespace engine;

AppDelegate::AppDelegate(std::string assetsDir, bool gallery) : m_assetsDir(std::move(assetsDir)), m_gallery(gallery) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching()
{
    auto* director = Director::getInstance();
    director->setDesignResolutionSize(720, 1280);
    director->setFrameSize(Size(720, 1280));
    director->setAnimationInterval(1.0 / 60.0);
    // The game's own scenes are not built yet; the gallery shows what it is made of.
    director->runWithScene(CGalleryScene::create(m_assetsDir));
    return true;
}

void AppDelegate::applicationDidEnterBackground() { AudioEngine::pauseAll(); }

void AppDelegate::applicationWillEnterForeground() { AudioEngine::resumeAll(); }

} // namespace frostel
