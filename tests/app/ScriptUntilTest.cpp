// `until`: a script waits for what the game shows instead of guessing how long it takes.
#include "harness/GameTest.h"

#include "engine/core/Director.h"
#include "game/MainScene.h"
#include "menu/MenuScene.h"
#include "player/PlayerManager.h"

#include <string>

namespace {

class ScriptUntilTest : public harness::GameTest {};

// The results' home button takes a tap once it has flown in: pressed as soon as the dump
// says so, it leaves for the menu.
TEST_F(ScriptUntilTest, WaitsForTheResultsButtonsThenTheirTapCounts)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_bTutorial = true; }));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(answerWrong());
    std::string error;
    ASSERT_TRUE(runScriptLine("until results.rankUICreated true 5", &error)) << error;
    EXPECT_FALSE(game()->getChildByName("CRankingLayer") == nullptr);
    // The back key may leave once the retry button is in; the home button comes later.
    ASSERT_TRUE(runScriptLine("until results.canLeave true", &error)) << error;
    EXPECT_FALSE(dump()["inspectors"]["results"]["buttonsIn"].GetBool());
    ASSERT_TRUE(runScriptLine("until results.buttonsIn true", &error)) << error;
    ASSERT_TRUE(runScriptLine("press HomeButton", &error)) << error;
    step(2);
    EXPECT_NE(GetMenuScene(), nullptr);
}

TEST_F(ScriptUntilTest, GivesUpAfterItsTimeSayingWhatItSaw)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"until results.live true 0.5", "until results.live true: still false after 0.5 s"},
        {"until menu.shopPanelShown true 0.25", "until menu.shopPanelShown true: still false after 0.25 s"},
        {"until menu.noSuchValue 1 0.1", "until menu.noSuchValue 1: the dump has no such value after 0.1 s"},
        {"until nothing.here 1 0", "until nothing.here 1: the dump has no such value after 0 s"},
    };
    for (const auto& c : cases) {
        const uint64_t before = engine::Director::getInstance().getTotalFrames();
        std::string error;
        EXPECT_FALSE(runScriptLine(c.line, &error)) << c.line;
        EXPECT_EQ(error, c.says) << c.line;
        EXPECT_LE(engine::Director::getInstance().getTotalFrames() - before, 31u) << c.line;
    }
    // Values deeper in a section, by key and by index.
    std::string error;
    EXPECT_TRUE(runScriptLine("until menu.live true 0", &error)) << error;
    EXPECT_TRUE(runScriptLine("until playerManager.equiped.6 0 0", &error)) << error;
}

} // namespace
