// The effects that also drive the game (the start and level-up shows with their pause and
// early-answer window) and the feedback of play: combo texts by size and colour step, the
// milestones' bob and bono sprites, hit sparks, thank-you voices, the santa coin, rings
// and the costume-change puff.
#include "GameLayersFixture.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <cmath>
#include <map>
#include <vector>

namespace {
using namespace engine;
using gametest::GameLayersTest;

// Drives the effects layer of a running game frame by frame and checks both what it draws and what
// it does to the game's state. The show tests start from StartGame() or PlayingGame() and move
// along an absolute clock with StepTo(), sampling just before and just after each expected change.
// The feedback tests either answer through the game or call the layer directly, then read sprites,
// labels, volumes and the audio journal. Tests that compare child counts depend on earlier effects
// having gone, which is what QuietGame() is for. Player data and sound live in singletons shared
// with the game under test.
class EffectorLayerTest : public GameLayersTest {
protected:
    Size VS() const { return Director::getInstance().getVisibleSize(); }
    // The point where presents land, 0.3611 of the width from the left: about 260 on a view 720
    // wide. The sparks and the santa coin are both expected to start here.
    Vec2 HitPoint() const { return Vec2(0.5f * VS().width - 0.1389f * VS().width, 0.6f * VS().height); }

    // A game in play whose start show has left the screen.
    CMainScene* QuietGame()
    {
        CMainScene* game = PlayingGame();
        stepSeconds(0.4f);
        return game;
    }

    // Seconds since the start show began (StartGame has run one frame of it).
    void StepTo(float& now, float t)
    {
        // Times given to StepTo() are measured from the show's start and must not decrease, since
        // the difference is what gets stepped. Going from 1/60 to 1.02 steps about 1.003 seconds.
        stepSeconds(t - now);
        now = t;
    }
};

TEST_F(EffectorLayerTest, StartShowPausesOpensTheEarlyWindowAndResumes)
{
    CMainScene* game = StartGame();
    float now = 1.0f / 60;
    EXPECT_TRUE(game->m_bPause);
    EXPECT_TRUE(game->m_bPlaying);
    // The window is full and has not begun to run down: one frame of countdown would take off
    // about 0.0167, far more than the tolerance.
    EXPECT_NEAR(game->m_fComboTime, 0.39f + 0.5f, 1e-5f);
    EXPECT_NEAR(game->m_fComboTimeMax, 0.39f + 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Hud()->m_fButtonBaseScale, 1.0f);
    EXPECT_TRUE(PresentButton(0)->isVisible());
    EXPECT_TRUE(PresentButton(1)->isVisible());

    // Each change is caught between two samples 0.06 seconds apart: the early window opens between
    // 1.02 and 1.08, and the pause ends between 1.37 and 1.43. The margin leaves room for frame
    // rounding.
    StepTo(now, 1.02f);
    EXPECT_FALSE(game->m_bWaitFirstAnswer);
    StepTo(now, 1.08f);
    EXPECT_TRUE(game->m_bWaitFirstAnswer);
    EXPECT_TRUE(game->m_bPause);
    StepTo(now, 1.37f);
    EXPECT_TRUE(game->m_bPause);
    StepTo(now, 1.43f);
    EXPECT_FALSE(game->m_bPause);
    EXPECT_FALSE(game->m_bWaitFirstAnswer);
    // The show has cleaned up after itself: only the combo slots and the spark pool stay.
    StepTo(now, 2.0f);
    // Each combo slot holds two labels, the number and its word, hence the factor of two.
    EXPECT_EQ(Effects()->getChildrenCount(), 2 * CEffectorLayer::COMBO_SLOT_COUNT + CEffectorLayer::HIT_MARK_COUNT);
}

TEST_F(EffectorLayerTest, OnlyTheRightTapInTheEarlyWindowEndsTheStartShow)
{
    CMainScene* game = StartGame();
    float now = 1.0f / 60;
    StepTo(now, 0.9f);
    Answer(); // before the window: ignored, the game is still paused
    EXPECT_EQ(CPlayerManager::GetInstance().m_nPresentCount, 0u);

    StepTo(now, 1.15f);
    // A wrong answer inside the window has no effect: it neither ends the game nor closes the
    // window, so the right one can still follow.
    Answer(false);
    EXPECT_TRUE(game->m_bPause);
    EXPECT_FALSE(game->m_bGameOver);
    EXPECT_TRUE(game->m_bWaitFirstAnswer);

    // The right answer lifts the pause and closes the window at once, well before the show's own
    // end near 1.4, and it counts as a delivered present.
    Answer();
    EXPECT_FALSE(game->m_bPause);
    EXPECT_FALSE(game->m_bWaitFirstAnswer);
    EXPECT_EQ(CPlayerManager::GetInstance().m_nPresentCount, 1u);
}

// After an early answer the player may pause at once; the show's end must not lift that
// pause from under the overlay.
TEST_F(EffectorLayerTest, AShowEndingAfterAnEarlyAnswerLeavesThePlayersPause)
{
    CMainScene* game = StartGame();
    float now = 1.0f / 60;
    StepTo(now, 1.15f);
    Answer();
    ASSERT_FALSE(game->m_bPause);
    tapNode(Hud()->m_pPauseButton);
    ASSERT_NE(Hud()->getChildByName("CPauseLayer"), nullptr);
    // 1.6 lies beyond the moment near 1.4 when the show would lift its own pause, so a late resume
    // would have happened by now.
    StepTo(now, 1.6f);
    EXPECT_TRUE(game->m_bPause);
    EXPECT_NE(Hud()->getChildByName("CPauseLayer"), nullptr);
}

TEST_F(EffectorLayerTest, LevelUpShowPausesOpensTheWindowAt135AndResumesAt19)
{
    CMainScene* game = PlayingGame();
    // Answers are ignored while a show pauses the game, so the level 2 show is stepped past its
    // 1.9 seconds; without that the loop could not reach level 3. It leaves the level 3 show one
    // frame old, which is why the clock below starts at 1/60.
    while (game->m_nLevel < 3) {
        Answer();
        step();
        if (game->m_nLevel == 2 && game->m_bPause) stepSeconds(2.0f);
    }
    // The third level brings no new button: the three stay where they stood.
    std::vector<Vec2> positions;
    for (unsigned k = 0; k < 3; ++k) positions.push_back(PresentButton(k)->getPosition());
    float now = 1.0f / 60;
    EXPECT_TRUE(game->m_bPause);
    StepTo(now, 1.32f);
    EXPECT_FALSE(game->m_bWaitFirstAnswer);
    StepTo(now, 1.38f);
    EXPECT_TRUE(game->m_bWaitFirstAnswer);
    StepTo(now, 1.87f);
    EXPECT_TRUE(game->m_bPause);
    StepTo(now, 1.93f);
    EXPECT_FALSE(game->m_bPause);
    EXPECT_FALSE(game->m_bWaitFirstAnswer);
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_TRUE(PresentButton(k)->isVisible());
        EXPECT_EQ(PresentButton(k)->getPosition(), positions[k]);
    }
    EXPECT_FALSE(PresentButton(3)->isVisible());
}

TEST_F(EffectorLayerTest, LevelUpShowOutsideLevelsTwoToFiveDoesNothing)
{
    CMainScene* game = PlayingGame();
    const size_t children = Effects()->getChildrenCount();
    const float comboTime = game->m_fComboTime;
    for (unsigned level : {0u, 1u, 6u}) {
        // No frame is stepped between the calls, so the combo time can be compared exactly; a
        // difference could come only from LevelUpSeq() itself.
        Effects()->LevelUpSeq(level);
        EXPECT_FALSE(game->m_bPause) << level;
        EXPECT_EQ(Effects()->getChildrenCount(), children) << level;
        EXPECT_EQ(game->m_fComboTime, comboTime) << level;
    }
}

// The two levels are indices into the expected tables of the test: sizeLevel picks the font size
// and the word's anchor, colorLevel the colour. Combo 25, for example, has size level 1, so font
// size 135 and anchor 0.25.
struct ComboCase {
    unsigned combo;
    int sizeLevel;
    int colorLevel;
};

class ComboText : public EffectorLayerTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboText, TakesTheSizeAndColourOfItsStep)
{
    const ComboCase& c = GetParam();
    PlayingGame();
    CEffectorLayer* fx = Effects();
    const Color3B colors[7] = {{255, 255, 255}, {255, 243, 200}, {102, 196, 115}, {71, 92, 243},
                               {153, 109, 243}, {246, 169, 79},  {255, 65, 65}};
    const float fontSize[3] = {70, 135, 200};
    const float wordAnchorY[3] = {0, 0.25f, 0.5f};

    fx->ComboSuccess(c.combo);
    EXPECT_EQ(fx->m_nComboLevel, c.sizeLevel);
    EXPECT_EQ(fx->m_nComboColorLevel, c.colorLevel);
    // Every slot is restyled, not only the one shown.
    for (unsigned i = 0; i < CEffectorLayer::COMBO_SLOT_COUNT; ++i) {
        EXPECT_EQ(fx->m_pComboNumber[i]->getFontSize(), fontSize[c.sizeLevel]) << i;
        EXPECT_EQ(fx->m_pComboNumber[i]->getColor(), colors[c.colorLevel]) << i;
        EXPECT_EQ(fx->m_pComboLabel[i]->getColor(), colors[c.colorLevel]) << i;
        EXPECT_EQ(fx->m_pComboLabel[i]->getAnchorPoint().y, wordAnchorY[c.sizeLevel]) << i;
    }
    Label* number = fx->m_pComboNumber[fx->m_nComboDataIndex];
    Label* word = fx->m_pComboLabel[fx->m_nComboDataIndex];
    EXPECT_EQ(number->getString(), std::to_string(c.combo));
    EXPECT_TRUE(number->isVisible());
    // The number flies in from the right edge, or from the left at the largest size.
    if (c.sizeLevel == 2) {
        EXPECT_LT(number->getPositionX(), 0.5f * VS().width);
    } else {
        EXPECT_GT(number->getPositionX(), VS().width);
    }
    stepSeconds(0.16f);
    // At the middle, or as far right as a wide number needs to start at the screen's edge.
    const Rect drawn = number->getBoundingBox();
    EXPECT_GE(drawn.getMinX(), -0.01f);
    EXPECT_LE(drawn.getMaxX(), VS().width + 0.01f);
    // A number right of the middle must have been pushed there by its width, so its left side has
    // to touch the screen's edge; otherwise it must be centred exactly. The check on the right
    // side above applies in both cases.
    if (number->getPositionX() > 0.5f * VS().width + 0.01f) {
        EXPECT_NEAR(drawn.getMinX(), 0, 0.01f);
    } else {
        EXPECT_NEAR(number->getPositionX(), 0.5f * VS().width, 0.01f);
    }
    EXPECT_NEAR(word->getPositionX(), 0.5f * VS().width, 0.01f);
    const float wordY[3] = {0.65f, 0.677f, 0.67f};
    EXPECT_NEAR(word->getPositionY(), wordY[c.sizeLevel] * VS().height, 0.01f);
    // About 0.66 seconds after the combo both labels have faded out without a further call.
    stepSeconds(0.5f);
    EXPECT_EQ(number->getOpacity(), 0);
    EXPECT_EQ(word->getOpacity(), 0);
}

// The cases sit on both sides of the steps. The size changes at 25 and 50 and then stays. The
// colour does not simply climb: it reaches 6 at 70, drops back to 2 at 100, is at 6 again by 599
// and falls to 1 from 600 on.
INSTANTIATE_TEST_SUITE_P(Steps, ComboText,
                         ::testing::Values(ComboCase{3, 0, 0}, ComboCase{9, 0, 0}, ComboCase{10, 0, 1}, ComboCase{24, 0, 2},
                                           ComboCase{25, 1, 2}, ComboCase{49, 1, 4}, ComboCase{50, 2, 5},
                                           ComboCase{69, 2, 5}, ComboCase{70, 2, 6}, ComboCase{99, 2, 6},
                                           ComboCase{100, 2, 2}, ComboCase{599, 2, 6}, ComboCase{600, 2, 1},
                                           ComboCase{1234, 2, 1}),
                         [](const auto& info) { return "Combo" + std::to_string(info.param.combo); });

TEST_F(EffectorLayerTest, EachComboShowsInTheNextSlotAndTheLastOneGoesAtOnce)
{
    PlayingGame();
    CEffectorLayer* fx = Effects();
    fx->ComboSuccess(3);
    // The slot is read rather than assumed to be 0, because combos made while reaching play may
    // have moved the index. The next one wraps round by the slot count.
    const unsigned first = fx->m_nComboDataIndex;
    stepSeconds(0.1f);
    // The first text is still on screen after 0.1 seconds, so finding it hidden below proves that
    // the new combo removed it rather than its own fade.
    fx->ComboSuccess(4);
    EXPECT_EQ(fx->m_nComboDataIndex, (first + 1) % CEffectorLayer::COMBO_SLOT_COUNT);
    EXPECT_EQ(fx->m_pComboNumber[first]->getLocalZOrder(), -1);
    EXPECT_EQ(fx->m_pComboNumber[fx->m_nComboDataIndex]->getLocalZOrder(), 0);
    // Old and new never show together: they would read as one number.
    EXPECT_FALSE(fx->m_pComboNumber[first]->isVisible());
    EXPECT_FALSE(fx->m_pComboLabel[first]->isVisible());
    EXPECT_EQ(fx->m_pComboNumber[fx->m_nComboDataIndex]->getString(), "4");
}

// However long the count, it comes to rest wholly on the screen, skew and all.
TEST_F(EffectorLayerTest, ABigComboCountRestsWithinTheScreen)
{
    PlayingGame();
    CEffectorLayer* fx = Effects();
    for (unsigned combo : {3u, 24u, 49u, 99u, 999u, 1966u, 9999u, 123456u}) {
        SCOPED_TRACE(combo);
        fx->ComboSuccess(combo);
        stepSeconds(0.16f);
        const Rect drawn = fx->m_pComboNumber[fx->m_nComboDataIndex]->getBoundingBox();
        EXPECT_GE(drawn.getMinX(), -0.01f);
        EXPECT_LE(drawn.getMaxX(), VS().width + 0.01f);
        unsigned shown = 0;
        // A label counts as shown when it is visible and not fully transparent, as a faded one may
        // keep its visible flag. Exactly one may pass, though the previous count came up just 0.16
        // seconds earlier.
        for (Label* number : fx->m_pComboNumber) shown += number->isVisible() && number->getOpacity() > 0;
        EXPECT_EQ(shown, 1u);
    }
}

// halfPeriod is the time the player's bob takes to rise 20 units, and stagger the delay between
// one bono sprite and the next. In these cases the stagger is twice the half period, so sprites
// leave in step with whole bobs.
struct MilestoneCase {
    unsigned combo;
    float halfPeriod;
    float stagger;
};

class Milestones : public EffectorLayerTest, public ::testing::WithParamInterface<MilestoneCase> {};

TEST_P(Milestones, SpeedUpTheBobAndSendTheBonoSpritesUp)
{
    const MilestoneCase& c = GetParam();
    CMainScene* game = PlayingGame();
    Node* player = game->m_pPlayer;
    const Vec2 rest(0.15f * VS().width, 0.65f * VS().height);
    // No combo window closes (and breaks the combo) while we watch.
    game->m_fComboTime = 0;
    // The arguments are the old and the new count; passing from 19 to 20 is what reaches the first
    // milestone.
    Effects()->CheckComboEffect(c.combo - 1, c.combo);

    ASSERT_NE(player->getActionByTag(CEffectorLayer::PLAYER_BOB_TAG), nullptr);
    EXPECT_EQ(player->getPosition(), rest);
    stepSeconds(c.halfPeriod);
    EXPECT_NEAR(player->getPositionY(), rest.y + 20, 0.01f);
    EXPECT_TRUE(Effects()->m_pBonoSprite[0]->isVisible());
    // Bono sprite 2 rises after two staggers.
    stepSeconds(2 * c.stagger - c.halfPeriod - 0.02f);
    // The time is now 0.02 seconds short of two staggers. For combo 20 that is 0.98, and the next
    // step brings it to 1.02, on the other side of the sprite's start at 1.0.
    EXPECT_FALSE(Effects()->m_pBonoSprite[2]->isVisible());
    stepSeconds(0.04f);
    EXPECT_TRUE(Effects()->m_pBonoSprite[2]->isVisible());

    // The next combo changes nothing; a broken combo calms the bob and hides the sprites.
    Action* bob = player->getActionByTag(CEffectorLayer::PLAYER_BOB_TAG);
    Effects()->CheckComboEffect(c.combo, c.combo + 1);
    // The same action pointer means that the bob was left running; a restart would have jerked the
    // player back to its rest position.
    EXPECT_EQ(player->getActionByTag(CEffectorLayer::PLAYER_BOB_TAG), bob);
    Effects()->ClearComboEffect();
    for (Sprite* bono : Effects()->m_pBonoSprite) {
        EXPECT_FALSE(bono->isVisible());
        EXPECT_EQ(bono->getPosition(), Effects()->m_vBonoPos);
    }
    EXPECT_EQ(player->getPosition(), rest);
    // Clearing does not stop the bob but replaces it with a slower one, which needs 0.35 seconds
    // to rise 20 units against 0.25 at the first milestone.
    stepSeconds(0.35f);
    EXPECT_NEAR(player->getPositionY(), rest.y + 20, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Combos, Milestones,
                         ::testing::Values(MilestoneCase{20, 0.25f, 0.5f}, MilestoneCase{40, 0.2f, 0.4f},
                                           MilestoneCase{60, 0.15f, 0.3f}, MilestoneCase{80, 0.1f, 0.2f}),
                         [](const auto& info) { return "Combo" + std::to_string(info.param.combo); });

TEST_F(EffectorLayerTest, BonoSpritesRideOnThePlayer)
{
    CMainScene* game = PlayingGame();
    for (Sprite* bono : Effects()->m_pBonoSprite) {
        ASSERT_NE(bono, nullptr);
        // As children of the player the sprites follow its bob without actions of their own for
        // it, and their positions are relative to the player.
        EXPECT_EQ(bono->getParent(), game->m_pPlayer);
        EXPECT_EQ(bono->getLocalZOrder(), 200);
        EXPECT_EQ(bono->getImagePath(), "bnbn.png");
        EXPECT_FALSE(bono->isVisible());
    }
}

struct SparkCase {
    unsigned combo;
    unsigned sparks;
    Color3B color;
    float ringScale;
    float minDistance, maxDistance; // after the flight, sinking included
};

class HitSparks : public EffectorLayerTest, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(HitSparks, GrowInNumberReachAndColourWithTheCombo)
{
    const SparkCase& c = GetParam();
    QuietGame();
    CEffectorLayer* fx = Effects();
    // The count is set directly, since reaching 200 by answering would bring level-up shows and
    // other effects into the child count.
    CPlayerManager::GetInstance().m_nComboCount = c.combo;
    const size_t children = fx->getChildrenCount();
    // The score's hook is what plays the sparks.
    CPlayerManager::GetInstance().AddScore(100);

    std::vector<Sprite*> flying;
    for (Sprite* mark : fx->m_pHitMark)
        if (mark->getOpacity() == 175) flying.push_back(mark);
    // An opacity of 175 marks the sparks just launched from the pool, so they must be collected
    // before a frame runs and the fade begins.
    ASSERT_EQ(flying.size(), c.sparks);
    for (Sprite* spark : flying) {
        EXPECT_EQ(spark->getColor(), c.color);
        EXPECT_EQ(spark->getPosition(), HitPoint());
    }
    // The sparks come from the pool and add no children; the one new child is the ring.
    ASSERT_EQ(fx->getChildrenCount(), children + 1);
    Node* ring = fx->getChildren().back();
    EXPECT_NEAR(ring->getScale(), c.ringScale, 1e-4f);

    stepSeconds(0.26f);
    for (Sprite* spark : flying) {
        const float d = (spark->getPosition() - HitPoint()).length();
        EXPECT_GE(d, c.minDistance);
        EXPECT_LE(d, c.maxDistance);
    }
    stepSeconds(0.2f);
    for (Sprite* spark : flying) EXPECT_EQ(spark->getOpacity(), 0);
    EXPECT_EQ(fx->getChildrenCount(), children);
}

// The expected values grow evenly and stop at combo 50: one more spark per ten combos, 0.016 of
// ring scale per combo, so 0.75 + 10 * 0.016 = 0.91 at combo 10. Combo 200 repeats the row of 50.
// The 50 units either side of the reach allow for sinking.
INSTANTIATE_TEST_SUITE_P(Combos, HitSparks,
                         ::testing::Values(SparkCase{0, 2, {255, 255, 255}, 0.75f, 125 - 50, 150 + 50},
                                           SparkCase{10, 3, {244, 250, 255}, 0.91f, 150 - 50, 180 + 50},
                                           SparkCase{50, 7, {200, 230, 255}, 1.55f, 250 - 50, 300 + 50},
                                           SparkCase{200, 7, {200, 230, 255}, 1.55f, 250 - 50, 300 + 50}),
                         [](const auto& info) { return "Combo" + std::to_string(info.param.combo); });

TEST_F(EffectorLayerTest, EveryBlockOfSixHitsThanksWithEachVoiceTwice)
{
    QuietGame();
    // Drops what was journalled while getting into play, so that the counts cover the twelve
    // answers alone.
    AudioEngine::clearJournal();
    std::map<std::string, SOUND_KIND> voices;
    for (SOUND_KIND kind : {SOUND_KIND_THANKS_1, SOUND_KIND_THANKS_2, SOUND_KIND_THANKS_3})
        voices[CSoundManager::GetInstance().GetSoundFilePath(kind)] = kind;

    for (int hit = 0; hit < 12; ++hit) {
        Answer();
        step();
    }
    std::vector<SOUND_KIND> heard;
    for (const AudioJournalEntry& e : AudioEngine::journal()) {
        if (e.op != AudioJournalEntry::Op::Play) continue;
        // The journal's path may carry a longer prefix than the sound manager's, so a voice is
        // recognised by the end of its path.
        for (const auto& [path, kind] : voices)
            if (e.path.size() >= path.size() && e.path.compare(e.path.size() - path.size(), path.size(), path) == 0)
                heard.push_back(kind);
    }
    ASSERT_EQ(heard.size(), 12u);
    for (int block = 0; block < 2; ++block) {
        // The first block is hits 0 to 5 and the second 6 to 11. Order inside a block is free;
        // only the share of two per voice is fixed.
        for (SOUND_KIND kind : {SOUND_KIND_THANKS_1, SOUND_KIND_THANKS_2, SOUND_KIND_THANKS_3})
            EXPECT_EQ(std::count(heard.begin() + block * 6, heard.begin() + block * 6 + 6, kind), 2) << block;
    }
    EXPECT_EQ(PlayCount(SOUND_KIND_HIT), 12);
}

// The thank-you of a right answer starts with its hit, and the game music steps back under
// it and comes back once it has spoken, also when a level-up show holds the game still.
TEST_F(EffectorLayerTest, TheMusicStepsBackUnderEachThankYou)
{
    CMainScene* game = QuietGame();
    CSoundManager* sound = CSoundManager::m_pInstance;
    const int music = sound->GetMusicAudioID();
    ASSERT_GE(music, 0);
    ASSERT_FLOAT_EQ(AudioEngine::getVolume(music), 1.0f);
    AudioEngine::clearJournal();
    Answer();
    step(6);  // 0.1 s: the voice's first sound
    EXPECT_EQ(PlayCount(SOUND_KIND_HIT), 1);
    // Decibels become a linear volume through 10^(dB / 20), so -20 dB would give 0.1. The next
    // check shows that the chosen music volume stays at 1 while the playing one is lowered.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), std::pow(10.0f, CSoundManager::kVoiceDuckDb / 20));
    EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 1.0f);
    // With the game paused, the volume can return only if its timing does not depend on the game's
    // own clock.
    game->SetPause(true);  // the game stands still; the voice speaks on
    stepSeconds(1.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 1.0f);
    game->SetPause(false);
}

TEST_F(EffectorLayerTest, ARightAnswerInTheComboWindowRingsTheEndOfTheComboBar)
{
    QuietGame();
    Answer();
    step(3);
    const size_t children = Effects()->getChildrenCount();
    Answer(); // in the window opened by the first
    Sprite* bar = Hud()->m_pComboTimeBar;
    bool rung = false;
    for (Node* child : Effects()->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // Recognised by its starting scale and first image, which both change as it plays, so the
        // search must come before the next frame.
        if (sprite && std::abs(sprite->getScale() - 0.35f) < 1e-4f && sprite->getImagePath() == "effect/5.png") {
            rung = true;
            EXPECT_NEAR(sprite->getPositionY(), bar->getPositionY(), 0.01f);
        }
    }
    EXPECT_TRUE(rung);
    EXPECT_GT(Effects()->getChildrenCount(), children);
}

TEST_F(EffectorLayerTest, SantaCoinFliesToTheCounterWhichThenShowsTheBalance)
{
    QuietGame();
    // The balance changes now but the counter keeps its old text until the coin has arrived, which
    // the label checks below rely on.
    CPlayerManager::GetInstance().AddSantaCoin(7);
    const std::string balance = std::to_string(CPlayerManager::GetInstance().GetSantaCoin());
    const size_t children = Effects()->getChildrenCount();
    Effects()->SantaCoinEffect();
    ASSERT_EQ(Effects()->getChildrenCount(), children + 6); // the coin and five sparks
    Sprite* coin = nullptr;
    for (Node* child : Effects()->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child); s && s->getImagePath() == "etc/santa_coin3_128.png") coin = s;
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getPosition(), HitPoint());

    stepSeconds(0.15f);
    EXPECT_NEAR(coin->getPositionY(), HitPoint().y + 200, 0.01f);
    EXPECT_NEAR(coin->getScale(), 1.5f, 1e-3f);
    EXPECT_NE(Hud()->m_pSantaCoinLabel->getString(), balance);
    // 0.85 seconds in, the coin is at the counter, near the top left corner: y is 1070 on a view
    // 1280 high. By 0.9 the effect has removed its nodes, and by 1.1 the label shows the balance.
    stepSeconds(0.7f);
    EXPECT_NEAR(coin->getPositionX(), 40, 0.5f);
    EXPECT_NEAR(coin->getPositionY(), VS().height - 210, 0.5f);
    stepSeconds(0.05f);
    EXPECT_EQ(Effects()->getChildrenCount(), children);
    stepSeconds(0.2f);
    EXPECT_EQ(Hud()->m_pSantaCoinLabel->getString(), balance);
}

TEST_F(EffectorLayerTest, RingFlashesThroughItsFiveFramesAndGoes)
{
    struct Kind {
        unsigned kind;
        float startScale, endScale;
        bool fades;
    };
    StartGame();
    for (const Kind& k : {Kind{0, 1.0f, 1.5f, true}, Kind{1, 1.0f, 1.0f, false}, Kind{2, 0.35f, 0.35f * 1.25f, true}}) {
        // A holder of its own makes the child count speak for the ring alone.
        Node* holder = Node::create();
        RunningScene()->addChild(holder);
        auto* ring = static_cast<Sprite*>(CreateRingEffect(Vec2(100, 200), k.kind));
        holder->addChild(ring);
        EXPECT_EQ(ring->getPosition(), Vec2(100, 200));
        EXPECT_EQ(ring->getImagePath(), "effect/5.png");
        EXPECT_NEAR(ring->getScale(), k.startScale, 1e-5f);
        step(5);
        EXPECT_EQ(ring->getImagePath(), "effect/1.png");
        EXPECT_EQ(ring->getTextureRect(), Rect(0, 0, 256, 256));
        step(2);
        EXPECT_EQ(holder->getChildrenCount(), 1u) << k.kind;
        // The ring plays over eight frames and seven have passed. Kind 0 is therefore at 1 + 0.5 *
        // 7 / 8 = 1.4375, and a fading ring has about an eighth of its opacity left, near 32.
        EXPECT_NEAR(ring->getScale(), k.startScale + (k.endScale - k.startScale) * 7 / 8, 1e-3f) << k.kind;
        if (k.fades) EXPECT_LT(ring->getOpacity(), 64) << k.kind;
        else EXPECT_EQ(ring->getOpacity(), 255) << k.kind;
        step(2);
        EXPECT_EQ(holder->getChildrenCount(), 0u) << k.kind;
    }
}

TEST_F(EffectorLayerTest, CostumePuffLeavesNothingBehind)
{
    StartGame();
    Node* holder = Node::create();
    RunningScene()->addChild(holder);
    Node* puff = CreatePlayerChangeEffect(Vec2(108, 832));
    holder->addChild(puff, 200);
    EXPECT_EQ(puff->getPosition(), Vec2(108, 832));
    // A ring, the central smoke and five clouds.
    EXPECT_EQ(puff->getChildrenCount(), 7u);
    stepSeconds(0.3f);
    // The short-lived ring has gone while smoke and clouds remain; by 0.7 seconds the puff has
    // taken itself out of its parent as well.
    EXPECT_EQ(puff->getChildrenCount(), 6u);
    stepSeconds(0.4f);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

} // namespace
