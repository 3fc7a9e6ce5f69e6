#pragma once
// The whole game, headless, for tests that play it as a person does.
//
//   class MyTest : public harness::GameTest {};
//   TEST_F(MyTest, SomethingAPlayerDoes) {
//       boot("game-quick");               // or "game" (with the intro), "gallery"
//       ASSERT_TRUE(waitUntilPlaying());  // the start show is over, answers count
//       ASSERT_TRUE(answerRight());       // taps the right present button where it is drawn
//       step(10);                         // frames of 1/60 s
//       EXPECT_EQ(game()->m_nLevel, 1u);  // or gameState()["m_fTimeLimit"] from the dump
//       ASSERT_TRUE(press("PauseButton")); // taps the first visible node of that name
//   }
//
// Each test gets the program its test program links (harness/TestProgram.h: the real
// AppDelegate for the app's tests, the screens it links for a screen's; managers, data and
// saves either way), the built assets, a
// fresh temporary writable directory (tempDir(); write save files there before boot())
// and the random generator seeded with kSeed. `boot`'s `prepare` runs once the player's
// saved state is loaded and before the first scene opens (give the player coins or items
// there). The app is torn down in TearDown the way the program ends, so whatever the
// scene saves on its way out is in tempDir() afterwards; shutDown() does it mid-test.
#include "harness/TempDir.h"
#include "harness/TestProgram.h"

#include "engine/core/Event.h"
#include "engine/core/Types.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
class ScriptDriver;
namespace backend {
class Headless;
}
} // namespace engine


class CMainScene;
class CPlayerManager;

namespace harness {

class GameTest : public ::testing::Test {
public:
    static constexpr uint32_t kSeed = 20261224;
    static constexpr float kFrame = 1.0f / 60.0f;

    GameTest();
    ~GameTest() override;
    void SetUp() override;
    void TearDown() override;

    void boot(const std::string& scene = "game-quick", const std::function<void()>& prepare = {});
    // Ends the program as closing the window does: the running scene leaves, the managers
    // go. Nothing of the game is reachable afterwards.
    void shutDown();

    void step(int frames = 1);
    void stepSeconds(float seconds);
    // Steps until `condition` holds, at most `maxSeconds`; whether it came to hold.
    bool stepUntil(const std::function<bool()>& condition, float maxSeconds);

    // A tap at a design point, and on the centre of a node as it is drawn.
    void tap(engine::Vec2 point);
    void tapNode(const engine::Node* node);
    // Taps the first visible node of that name (as the script's `press`); false if none.
    bool press(const std::string& name);
    // The first visible node of that name in drawing order, or null.
    engine::Node* findVisible(const std::string& name) const;
    // The first node of that name in the running scene, visible or not, or null.
    engine::Node* find(const std::string& name) const;

    void pressKey(engine::KeyCode code);   // press and release
    void keyDown(engine::KeyCode code);
    void keyUp(engine::KeyCode code);

    // The script commands, as a script would give them.
    bool answerRight();
    bool answerWrong();
    // Steps frames until a right answer can be given, then gives it; false after maxSeconds.
    bool answerRightWhenPossible(float maxSeconds = 5.0f);
    // The start (or level-up) show is over: the game is playing and not paused.
    bool waitUntilPlaying(float maxSeconds = 5.0f);
    // One script line through the real script driver; its error in `error`.
    bool runScriptLine(const std::string& line, std::string* error = nullptr);

    // The live game layer (null when none) and the player's state.
    CMainScene* game() const;
    CPlayerManager* player() const;
    // The whole dump, as `dump` writes it; and its "game" section.
    rapidjson::Document dump() const;
    rapidjson::Document gameState() const;

    bool screenshot(const std::string& path);
    TempDir& tempDir() { return m_dir; }
    engine::backend::Headless& headless() { return *m_headless; }
    TestProgram& app() { return *m_app; }

private:
    TempDir m_dir;
    std::unique_ptr<engine::backend::Headless> m_headless;
    std::unique_ptr<TestProgram> m_app;
    std::unique_ptr<engine::ScriptDriver> m_driver;
};

} // namespace harness
