// A window resized while a game plays: the game goes on where it was, and its text moves
// to the new size over frames. The frame of the resize pays for the new size already and
// makes no text again; the frames after make a few labels each, the old pictures and
// glyphs showing stretched until then; and once all are made the screen is what labels
// made afresh at that size draw.
#include "engine/backend/Headless.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "game/MainScene.h"
#include "player/PlayerManager.h"
#include "harness/GameTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using namespace engine;

void collectShownLabels(Node* node, std::vector<Label*>& out)
{
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(node)) out.push_back(label);
    for (Node* child : node->getChildren()) collectShownLabels(child, out);
}

class ResizeTextTest : public harness::GameTest {
public:
    std::vector<Label*> shownLabels() const
    {
        std::vector<Label*> labels;
        collectShownLabels(Director::getInstance().getRunningScene(), labels);
        return labels;
    }
    size_t labelsAtOtherScale() const
    {
        const std::vector<Label*> labels = shownLabels();
        return static_cast<size_t>(std::count_if(labels.begin(), labels.end(), [](Label* l) { return !l->drawsAtTextScale(); }));
    }
    std::vector<Color4B> frame()
    {
        const Size size = headless().size();
        std::vector<Color4B> pixels;
        pixels.reserve(static_cast<size_t>(size.width * size.height));
        for (int y = 0; y < static_cast<int>(size.height); ++y)
            for (int x = 0; x < static_cast<int>(size.width); ++x) pixels.push_back(headless().pixelAt(x, y));
        return pixels;
    }
};

TEST_F(ResizeTextTest, AResizeMidGameKeepsTheGameAndMakesItsTextAgainOverFramesAsAFreshStartWould)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(answerRightWhenPossible());
    headless().drawFrame();
    ASSERT_EQ(labelsAtOtherScale(), 0u);
    const unsigned level = game()->m_nLevel;
    const float levelTime = game()->m_fLevelTime;
    const long score = static_cast<long>(player()->GetScore());

    ASSERT_TRUE(headless().resize(Size(1080, 1920)));
    const long madeBefore = Label::madeAgainForScale();
    headless().drawFrame();
    EXPECT_EQ(Label::madeAgainForScale(), madeBefore) << "the frame of the resize makes no text again";
    // The HUD's numbers (glyph by glyph) and its pictures of text, all for 720 x 1280 still.
    const size_t stale = labelsAtOtherScale();
    ASSERT_GE(stale, 3u);

    long mostInAFrame = 0, made = 0;
    int frames = 0;
    while (labelsAtOtherScale() > 0 && frames < 120) {
        step();
        const long was = Label::madeAgainForScale();
        headless().drawFrame();
        mostInAFrame = std::max(mostInAFrame, Label::madeAgainForScale() - was);
        made += Label::madeAgainForScale() - was;
        ++frames;
    }
    EXPECT_EQ(labelsAtOtherScale(), 0u) << "after " << frames << " frames";
    EXPECT_GE(made, static_cast<long>(stale));
    EXPECT_LT(mostInAFrame, static_cast<long>(stale)) << "no frame makes every label again";
    EXPECT_GT(frames, 1);

    // The same game goes on.
    EXPECT_TRUE(game()->m_bPlaying);
    EXPECT_FALSE(game()->m_bGameOver);
    EXPECT_GE(game()->m_nLevel, level);
    EXPECT_GT(game()->m_fLevelTime, levelTime);
    EXPECT_GE(static_cast<long>(player()->GetScore()), score);

    // The picture is the one labels made afresh at this size draw: each is laid out and
    // drawn anew (a text changed and back), in the same frame of the game.
    const std::vector<Color4B> settled = frame();
    for (Label* label : shownLabels()) {
        const std::string text = label->getString();
        label->setString(text + "0");
        label->setString(text);
    }
    headless().drawFrame();
    const std::vector<Color4B> fresh = frame();
    ASSERT_EQ(settled.size(), fresh.size());
    size_t differing = 0;
    for (size_t i = 0; i < settled.size(); ++i)
        differing += settled[i].r != fresh[i].r || settled[i].g != fresh[i].g || settled[i].b != fresh[i].b;
    EXPECT_EQ(differing, 0u);
}

} // namespace
