/*
 * Boots the whole program without a window and plays it frame by frame. SetUp puts the
 * process-wide services in a known state; boot then builds the program, runs the test's own
 * preparation and starts a scene. It must come before script lines and answers, which need the
 * driver it makes last. Taps and keys go straight to the director's event dispatcher, while
 * answers go through the script driver. shutDown drops the driver and the ad network's callback
 * before the program they were given.
 */
#include "harness/GameTest.h"

#include "platform/SimulatedAdNetwork.h"

#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "engine/tooling/SceneDump.h"
#include "engine/tooling/ScriptCommands.h"
#include "game/MainScene.h"
#include "bridge/DesktopActivity.h"
#include "bridge/JavaBridge.h"
#include "player/PlayerManager.h"

namespace harness {
using namespace engine;

namespace {

// Searches depth first, testing a child's own name before anything inside it. A hidden node ends
// the search of its whole branch, so a visible button in a hidden layer is not found. The starting
// node's own name is not tested.
Node* firstVisible(Node* node, const std::string& name)
{
    if (!node->isVisible()) return nullptr;
    for (Node* child : node->getChildren()) {
        if (child->getName() == name && child->isVisible()) return child;
        if (Node* found = firstVisible(child, name)) return found;
    }
    return nullptr;
}

} // namespace

GameTest::GameTest() = default;
GameTest::~GameTest() = default;

void GameTest::SetUp()
{
    auto& director = Director::getInstance();
    director.reset();
    FileUtils::getInstance().setSearchPaths({FROSTEL_TEST_ASSETS});
    FileUtils::getInstance().setWritablePath(m_dir.path());
    Random::seed(kSeed);
    AudioEngine::reset();
    // The ad network is the process's; every test meets it fresh, answering as it should.
    platform::SimulatedAdNetwork::getInstance().reset();
    platform::SimulatedAdNetwork::getInstance().setMode(platform::AdNetworkMode::Normal);
    m_headless = std::make_unique<backend::Headless>();
    // The desktop's stand-in for the phone's Java side, in English, as the program has it;
    // its links are never opened from a test.
    auto activity = std::make_shared<platform::DesktopActivity>();
    activity->setLanguage("en");
    activity->setExitHandler([] { Director::getInstance().end(); });
    activity->setUrlOpener([](const std::string&) { return true; });
    platform::setJavaActivity(activity);
}

void GameTest::TearDown() { shutDown(); }

// The driver was built from the program and the renderer, so it goes before both. The ad network's
// callback holds a bare pointer to the program and has to be cleared before m_app is reset.
void GameTest::shutDown()
{
    m_driver.reset();
    platform::SimulatedAdNetwork::getInstance().setAppLifecycle(nullptr);
    platform::SimulatedAdNetwork::getInstance().reset();
    m_app.reset();
    Director::getInstance().reset();
    m_headless.reset();
    TextureCache::getInstance().removeAll();
    backend::releaseFonts();
    AudioEngine::reset();
    platform::setJavaActivity(nullptr);
}

// A failed ASSERT in here only returns from boot, so a test wraps the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void GameTest::boot(const std::string& scene, const std::function<void()>& prepare)
{
    ASSERT_TRUE(m_headless && m_headless->ok()) << "no headless renderer";
    // No first scene yet: `prepare` runs between the loading and the scene.
    m_app = MakeTestProgram();
    // A video takes the app away while it plays, as in the headless program.
    platform::SimulatedAdNetwork::getInstance().setAppLifecycle([app = m_app.get()](bool background) {
        if (background)
            app->applicationDidEnterBackground();
        else
            app->applicationWillEnterForeground();
    });
    m_app->applicationDidFinishLaunching();
    if (prepare) prepare();
    ASSERT_TRUE(m_app->startScene(scene)) << "no scene named " << scene;
    m_driver = std::make_unique<engine::ScriptDriver>(*m_app, *m_headless);
}

void GameTest::step(int frames)
{
    auto& director = Director::getInstance();
    for (int i = 0; i < frames; ++i) director.stepFrame(kFrame);
}

void GameTest::stepSeconds(float seconds) { step(static_cast<int>(seconds * 60.0f + 0.5f)); }

bool GameTest::stepUntil(const std::function<bool()>& condition, float maxSeconds)
{
    const int frames = static_cast<int>(maxSeconds * 60.0f + 0.5f);
    // One check more than there are steps: one second gives 60 steps and 61 checks, so a condition
    // already true costs no frame and one met by the last step still counts.
    for (int i = 0; i <= frames; ++i) {
        if (condition()) return true;
        if (i < frames) step();
    }
    return false;
}

void GameTest::tap(Vec2 point) { Director::getInstance().getEventDispatcher()->tap(point); }

void GameTest::tapNode(const Node* node)
{
    ASSERT_NE(node, nullptr);
    Rect box = node->getWorldBoundingBox();
    tap(Vec2(box.getMidX(), box.getMidY()));
}

bool GameTest::press(const std::string& name)
{
    Node* node = findVisible(name);
    if (!node) return false;
    tapNode(node);
    return true;
}

Node* GameTest::findVisible(const std::string& name) const
{
    Scene* scene = Director::getInstance().getRunningScene();
    return scene ? firstVisible(scene, name) : nullptr;
}

Node* GameTest::find(const std::string& name) const
{
    Scene* scene = Director::getInstance().getRunningScene();
    return scene ? scene->findDescendantByName(name) : nullptr;
}

void GameTest::pressKey(KeyCode code) { Director::getInstance().getEventDispatcher()->pressKey(code); }
void GameTest::keyDown(KeyCode code) { Director::getInstance().getEventDispatcher()->dispatchKey(code, true); }
void GameTest::keyUp(KeyCode code) { Director::getInstance().getEventDispatcher()->dispatchKey(code, false); }

bool GameTest::runScriptLine(const std::string& line, std::string* error)
{
    std::string message;
    // Without a driver, before boot or after shutDown, the line fails with an empty message. The
    // message is handed over on success as well.
    bool ok = m_driver && m_driver->runCommand(engine::splitWords(line), message);
    if (error) *error = message;
    return ok;
}

bool GameTest::answerRight() { return runScriptLine("answer right"); }
bool GameTest::answerWrong() { return runScriptLine("answer wrong"); }

// Retries the script command frame by frame until it is accepted; an answer possible at once is
// given without a step.
bool GameTest::answerRightWhenPossible(float maxSeconds)
{
    const int frames = static_cast<int>(maxSeconds * 60.0f + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (answerRight()) return true;
        if (i < frames) step();
    }
    return false;
}

bool GameTest::waitUntilPlaying(float maxSeconds)
{
    // There may be no game scene yet, so game() is tested before its fields are read.
    return stepUntil([this] { return game() && game()->m_bPlaying && !game()->m_bPause && !game()->m_bGameOver; },
                     maxSeconds);
}

CMainScene* GameTest::game() const { return GetScene(); }
CPlayerManager* GameTest::player() const { return CPlayerManager::m_pInstance; }

rapidjson::Document GameTest::dump() const
{
    rapidjson::Document doc;
    doc.Parse(dumpState().c_str());
    return doc;
}

rapidjson::Document GameTest::gameState() const
{
    rapidjson::Document all = dump();
    rapidjson::Document section;
    // The section stays a null document when the dump does not parse or has no game part. It is
    // deep-copied into its own allocator because `all` and its memory go when the function
    // returns.
    if (!all.HasParseError() && all.HasMember("inspectors") && all["inspectors"].HasMember("game"))
        section.CopyFrom(all["inspectors"]["game"], section.GetAllocator());
    return section;
}

bool GameTest::screenshot(const std::string& path) { return m_headless && m_headless->saveScreenshot(path); }

} // namespace harness
