// The santa coin a right answer may find: one answer in twenty, drawn from the game's own
// random generator.
#include "engine/services/Random.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"

#include <gtest/gtest.h>

namespace {

// At 5 % a hundred thousand draws find 5,000 coins give or take 69 (one standard
// deviation); the window holds more than four of them each way, and 4 % (about 4,000) or
// 6 % (about 6,000) falls more than ten outside it.
TEST(SantaCoinDraw, OneRightAnswerInTwentyFindsACoin)
{
    engine::Random::seed(harness::GameTest::kSeed);
    int coins = 0;
    for (int draw = 0; draw < 100000; ++draw) coins += CMainScene::DrawSantaCoin() ? 1 : 0;
    EXPECT_GE(coins, 4700) << "fewer coins than one answer in twenty";
    EXPECT_LE(coins, 5300) << "more coins than one answer in twenty";
}

} // namespace
