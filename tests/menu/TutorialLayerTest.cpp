// The tutorial: its pages and their timing, what closing it does from the help button and
// from the start area, the Japanese text sizes, and its picture, which must show the
// game's parts where the pages point at them.
#include "menu/TutorialLayer.h"

#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "data/DataManager.h"
#include "engine/backend/Headless.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "game/MainScene.h"
#include "game/UILayer.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "player/PlayerManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Every lookup here walks the live scene tree instead of keeping pointers, because the tutorial
// and its labels come and go while a test steps through frames. The tests also read the layer's
// members directly, such as its picture and its page number.
class TutorialLayerTest : public harness::GameTest {
protected:
    CMenuScene* menu() const { return GetMenuScene(); }
    // Searched by name on each call, so the result turns null once the tutorial has left the menu,
    // or when there is no menu at all. Tests wait on that null to see it close; don't cache the
    // pointer across steps.
    CTutorialLayer* tutorial() const
    {
        return menu() ? dynamic_cast<CTutorialLayer*>(menu()->getChildByName("CTutorialLayer")) : nullptr;
    }
    // Opens the tutorial from the help button, for a player who has seen it before.
    void openFromHelp(const std::function<void()>& prepare = {})
    {
        // The seen flag is set first and prepare runs after it, so a test can override the flag or
        // load another language. A failed ASSERT in this helper leaves just the helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        boot("menu", [&] {
            player()->m_bTutorial = true;
            if (prepare) prepare();
        });
        step();
        ASSERT_TRUE(press("TutorialButton"));
        step();
        ASSERT_NE(tutorial(), nullptr);
    }
    // Takes direct children of the picture alone, and the cast drops the sprites among them. It
    // needs an open tutorial, since the pointer isn't checked.
    std::vector<Label*> pageLabels() const
    {
        std::vector<Label*> labels;
        for (Node* child : tutorial()->m_pScreenShot->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) labels.push_back(label);
        return labels;
    }
    // The whole string must match, so "1" finds the number and not the line "1 : ...". The result
    // is null when no label carries the text.
    Label* pageLabel(const std::string& text) const
    {
        for (Label* label : pageLabels())
            if (label->getString() == text) return label;
        return nullptr;
    }
};

TEST_F(TutorialLayerTest, FromTheHelpButtonItClosesWithoutAGameAndTheFlagStaysSet)
{
    ASSERT_NO_FATAL_FAILURE(openFromHelp());
    EXPECT_FALSE(tutorial()->IsStartGame());
    // Page 0 can be turned after a second, not before.
    stepSeconds(0.9f);
    EXPECT_FALSE(press("NextButton"));
    // 0.9 + 0.2 makes 1.1 s, just past the one second the page holds its button back.
    stepSeconds(0.2f);
    ASSERT_TRUE(press("NextButton"));
    step();
    EXPECT_EQ(tutorial()->GetPage(), 1u);
    EXPECT_EQ(tutorial()->m_pNextButton->getTitleText(), GetText(13));
    // Steps until the button shows again, for at most 7.1 s, which leaves room for the last hint
    // at 6.5 s.
    ASSERT_TRUE(stepUntil([&] { return findVisible("NextButton") != nullptr; }, 7.1f));
    ASSERT_TRUE(press("NextButton"));
    ASSERT_TRUE(stepUntil([&] { return tutorial() == nullptr; }, 0.2f));
    EXPECT_TRUE(player()->IsTutorial());
    EXPECT_FALSE(menu()->IsStarting());
    // Runs on for another second, so that a game scene started late by the closing would still be
    // caught.
    stepSeconds(1.0f);
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

// The font sizes expected on page 1: lineSize for the numbered explanation, hintSize for the two
// hints below it. Japanese uses 0.8 of the others: 35 becomes 28 and 38 becomes 30.4.
struct PageOneCase {
    LANGUAGE_KIND language;
    float lineSize, hintSize;
};

class PageOne : public TutorialLayerTest, public ::testing::WithParamInterface<PageOneCase> {};

TEST_P(PageOne, PageOneShowsItsPartsInTurnAndTheJapaneseExplanationsAreSmaller)
{
    const PageOneCase& c = GetParam();
    // The language is loaded during boot, before the tutorial is opened, so its labels are made
    // from the same texts that GetText returns here.
    ASSERT_NO_FATAL_FAILURE(openFromHelp([&] { CDataManager::GetInstance().LoadTextData(c.language); }));
    ASSERT_NE(pageLabel(GetText(33)), nullptr);
    EXPECT_FLOAT_EQ(pageLabel(GetText(33))->getFontSize(), 40);
    // Goes straight to page 1 without the button and its one second wait. Both lines are needed to
    // keep the stored page number in step with the page shown.
    tutorial()->m_nPage = 1;
    tutorial()->SetTutorialPage(1);

    const std::string first = "1 : " + GetText(34);
    Label* line = pageLabel(first);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->getFontSize(), c.lineSize, 1e-4);
    EXPECT_NEAR(pageLabel(GetText(39))->getFontSize(), c.hintSize, 1e-4);
    EXPECT_NEAR(pageLabel(GetText(40))->getFontSize(), c.hintSize, 1e-4);
    // "1" pops up at 0.2 s, its line at 0.5 s, the last hint at 6.5 s.
    EXPECT_FALSE(pageLabel("1")->isVisible());
    // The checks fall between the cues: 0.3 s lies after "1" and before its line, 0.6 s after the
    // line, and 6.6 s after the last hint.
    stepSeconds(0.3f);
    EXPECT_TRUE(pageLabel("1")->isVisible());
    EXPECT_FALSE(line->isVisible());
    stepSeconds(0.3f);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(pageLabel(GetText(40))->isVisible());
    stepSeconds(6.0f);
    EXPECT_TRUE(pageLabel(GetText(40))->isVisible());
}

const PageOneCase kPageOneCases[] = {
    {LANGUAGE_KIND_US, 35, 38},
    {LANGUAGE_KIND_KR, 35, 38},
    {LANGUAGE_KIND_JP, 28, 30.4f},
};

INSTANTIATE_TEST_SUITE_P(ByLanguage, PageOne, ::testing::ValuesIn(kPageOneCases),
                         [](const ::testing::TestParamInfo<PageOneCase>& info) {
                             const LANGUAGE_KIND language = info.param.language;
                             return std::string(language == LANGUAGE_KIND_KR   ? "Korean"
                                                : language == LANGUAGE_KIND_US ? "English"
                                                                               : "Japanese");
                         });

// The picture is the game at 0.64 of its size: what the pages point at in its points must
// be where the game draws those parts.
TEST_F(TutorialLayerTest, ItsMarksLandOnThePartsOfTheGameTheyName)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    CUILayer* hud = game()->m_pUILayer;
    ASSERT_NE(hud, nullptr);
    auto centre = [](const Node* node) {
        Rect box = node->getWorldBoundingBox();
        return Vec2(box.getMidX(), box.getMidY());
    };
    // Positions are copied out as plain values, because shutDown ends the game and the nodes can't
    // be read after it. SetUp is then called by hand, so the same test can boot a second time,
    // into the menu.
    const Vec2 stripSlot0 = centre(hud->m_pIconFrame[0]);
    const Vec2 button0 = centre(hud->m_pPresentButton[0]);
    const Rect timeBar = hud->m_pTimeBar->getWorldBoundingBox();
    const float comboY = hud->m_pComboTimeBar->getWorldBoundingBox().getMidY();
    const Vec2 score = centre(hud->m_pScoreLabel);
    const Rect coins = hud->m_pSantaCoinLabel->getWorldBoundingBox();
    const Rect pause = hud->m_pPauseButton->getWorldBoundingBox();
    shutDown();
    SetUp();

    ASSERT_NO_FATAL_FAILURE(openFromHelp());
    Sprite* shot = tutorial()->m_pScreenShot;
    const Size s = shot->getContentSize();
    ASSERT_NEAR(s.width / 720, s.height / 1280, 0.002) << "the picture keeps the game's shape";
    // Game points per picture point come from the width: about 460.8 / 720 = 0.64. Dividing a
    // position in the picture by f gives game points, so x = 230.4 becomes 360.
    const float f = s.width / 720;
    ASSERT_NEAR(f, 0.64f, 0.01f);
    auto inGame = [&](Vec2 p) { return Vec2(p.x / f, p.y / f); };
    auto distance = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };

    Vec2 request, button;
    int examples = 0;
    for (Node* child : shot->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImagePath() == "ui/button_normal.png") {
            (std::fabs(sprite->getScale() - 0.45f) < 0.06f ? request : button) = inGame(sprite->getPosition());
            ++examples;
        }
    ASSERT_EQ(examples, 2);
    EXPECT_LT(distance(request, stripSlot0), 10) << "the house's request on the strip";
    EXPECT_LT(distance(button, button0), 10) << "the present button that answers it";

    tutorial()->m_nPage = 1;
    tutorial()->SetTutorialPage(1);
    auto number = [&](const char* text) { return inGame(pageLabel(text)->getPosition()); };
    // At f = 0.64 this is about 39 game points, so a number may sit off its part's middle line by
    // up to its own half height.
    const float half = 25 / f;  // half the height of a number, in game points
    EXPECT_NEAR(number("1").y, timeBar.getMidY(), half) << "1 : time left";
    EXPECT_GT(number("1").x, timeBar.getMinX());
    EXPECT_LT(number("1").x, timeBar.getMaxX());
    EXPECT_NEAR(number("2").y, comboY, half + 20) << "2 : combo timer";
    EXPECT_NEAR(number("3").y, score.y, half) << "3 : score";
    EXPECT_NEAR(number("3").x, score.x, 60);
    EXPECT_NEAR(number("4").y, coins.getMidY(), half) << "4 : santa coins";
    // The number belongs beside the coin label's right edge, and number 5 beside the pause
    // button's left edge, so these compare with an edge and not with the centre.
    EXPECT_NEAR(number("4").x, coins.getMaxX(), 70);
    EXPECT_NEAR(number("5").y, pause.getMidY(), half) << "5 : pause";
    EXPECT_NEAR(number("5").x, pause.getMinX(), 40);
}

} // namespace
