// The logo at launch: the program opens on it with an empty data folder, and the menu
// follows 3.5 s later whatever the player touches.
#include "app/CIScene.h"

#include "app/AppDelegate.h"
#include "engine/tooling/ScriptDriver.h"
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "harness/GameTest.h"
#include "harness/TempDir.h"
#include "harness/TestClock.h"
#include "menu/MenuScene.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {
using namespace engine;

class CISceneTest : public harness::GameTest {
protected:
    // Looks only at the running scene's direct children. It answers null both when no scene runs
    // and when another screen has taken over, so the tests also use it to see that the logo has
    // gone.
    CCIScene* logo() const
    {
        Scene* scene = Director::getInstance().getRunningScene();
        for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
            if (auto* found = dynamic_cast<CCIScene*>(child)) return found;
        return nullptr;
    }
};

TEST_F(CISceneTest, TheMenuFollowsAfterThreeAndAHalfSecondsWhateverIsTouched)
{
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    ASSERT_NE(logo(), nullptr);
    // Taps all over the screen and the back key, every few frames: the logo takes none.
    for (int frame = 0; frame < 3.45f * 60; ++frame) {
        // From one tap to the next the point moves 7 across and 259 along the height, wrapped to
        // the 720 x 1280 screen, so the taps spread widely. Frame 70, for example, taps at (70,
        // 30), as 70 * 37 = 2590 and 2590 % 1280 = 30.
        if (frame % 7 == 0) tap(Vec2(static_cast<float>(frame % 720), static_cast<float>((frame * 37) % 1280)));
        if (frame % 50 == 0) pressKey(KeyCode::KEY_BACK);
        step();
    }
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(GetMenuScene(), nullptr);
    stepSeconds(0.1f);
    EXPECT_EQ(logo(), nullptr);
    ASSERT_NE(GetMenuScene(), nullptr);
    // The back key was pressed five times on the way, at frames 0, 50, 100, 150 and 200, and none
    // of them may have set the program to close.
    EXPECT_FALSE(Director::getInstance().isEnding());
}

TEST_F(CISceneTest, TheLogoFadesInAndOutOnWhite)
{
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    ASSERT_NE(logo(), nullptr);
    Sprite* mark = nullptr;
    for (Node* child : logo()->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImagePath() == "ui/qlm_ci.png") mark = sprite;
    ASSERT_NE(mark, nullptr);
    // Times count from the start of the test's stepping and must rise, because the loop steps only
    // the difference: from 0.4 to 0.75 it steps 0.35 s. The half-way values, 128, are taken in the
    // middle of each fade.
    struct Moment {
        float at;
        int opacity;
    } moments[] = {{0.4f, 0}, {0.75f, 128}, {1.5f, 255}, {2.5f, 255}, {2.75f, 128}, {3.2f, 0}};
    float now = 0;
    for (const Moment& m : moments) {
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_NEAR(mark->getOpacity(), m.opacity, 8) << "at " << m.at << " s";
    }
    // The backdrop is white all over the screen.
    headless().drawFrame();
    // By now the mark is back at opacity 0, so these points, close to the edges, show the backdrop
    // alone.
    for (Vec2 px : {Vec2(2, 2), Vec2(717, 1277), Vec2(700, 20)}) {
        Color4B c = headless().pixelAt(static_cast<int>(px.x), static_cast<int>(px.y));
        // A channel holds at most 255, so the sum reaches 765 only when all three are full, which
        // is pure white.
        EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << px.x << "," << px.y;
    }
}

// The program itself, as a person starts it for the first time.
TEST(CISceneProgram, AFirstLaunchShowsTheLogoThenTheMenu)
{
    harness::TempDir dir;
    // The two dumps fall at 3.4 s and 3.6 s, one on each side of the change to the menu.
    dir.write("run.txt", "wait 3.4\ndump " + dir.file("logo.json") + "\nwait 0.2\ndump " + dir.file("menu.json") + "\n");
    const std::string command = std::string(FROSTEL_BINARY) + " --assets " FROSTEL_TEST_ASSETS + harness::kTestNowOption + "--headless --data-dir " +
                                dir.file("data/") + " --script " + dir.file("run.txt") + " > " + dir.file("out.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives back a wait status, not an exit code. WEXITSTATUS means something only
    // after WIFEXITED has said that the program ended by itself.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.read("out.txt");

    // Answers "?" for a dump that does not parse or has no children, so the comparison below fails
    // with a readable message and element 0 of an empty array is never asked for.
    auto typeOfLayer = [&](const std::string& file) {
        rapidjson::Document state;
        state.Parse(dir.read(file).c_str());
        if (state.HasParseError() || !state["scene"]["children"].IsArray() || state["scene"]["children"].Empty())
            return std::string("?");
        return std::string(state["scene"]["children"][0]["type"].GetString());
    };
    EXPECT_EQ(typeOfLayer("logo.json"), "CCIScene");
    EXPECT_EQ(typeOfLayer("menu.json"), "CMenuScene");
}

} // namespace
