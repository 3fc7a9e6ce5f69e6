// Text that fits, in Korean, English and Japanese: the screens that held texts running into
// one another or out of their panels are walked as a player reaches them, and what each
// label draws (the inked pixels of its picture, where the screen puts them) is checked
// against its neighbours and its panel. Every visible label of those screens also keeps
// inside the screen, and every line break falls where the language allows one.
#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LineBreak.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Widget.h"
#include "engine/services/Utf8.h"
#include "game/MainScene.h"
#include "menu/MenuScene.h"
#include "overlays/NoticeLayer.h"
#include "overlays/PopUpLayer.h"
#include "overlays/WaitLayer.h"
#include "harness/GameTest.h"
#include "player/PlayerManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Where a label inks on the screen: the rectangle of its inked pixels (alpha over a
// quarter) mapped through the label's transform, a quad when the label is turned.
struct Ink {
    // The corners run round the quad: bottom left, bottom right, top right, top left in the
    // label's own space. Neighbours in the array are the ends of one edge, which quadsOverlap
    // relies on when it pairs corner i with (i + 1) % 4.
    Vec2 corner[4];
    // The smallest upright rectangle round the four corners. For a turned label it is larger than
    // the ink itself: a 10 x 10 square turned by 45 degrees gives about 14.1 x 14.1.
    Rect bounds() const
    {
        float minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
        for (const Vec2& c : corner) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

// Scans the label's rendered picture for its inked box and maps that box to the screen. Returns
// nothing when there is no picture or when no pixel is inked enough, so callers must test the
// result before using it.
std::optional<Ink> inkOf(Label* label)
{
    const Texture* picture = label->getRenderedTexture();
    if (!picture) return std::nullopt;
    const int W = picture->getPixelsWide(), H = picture->getPixelsHigh();
    // The box starts inside out, so the first inked pixel sets all four sides and x1 stays -1 if
    // there is none.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (picture->pixelAt(x, y).a > 64) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // An empty picture also leaves here, before its width or height is used as a divisor below.
    if (x1 < 0) return std::nullopt;
    // The picture is drawn over the label's content box, its top row at the box's top.
    const Size box = label->getContentSize();
    // Picture pixels to label units: a picture 200 pixels wide over a box 100 wide gives 0.5.
    const float sx = box.width / W, sy = box.height / H;
    const AffineTransform world = label->getNodeToWorldTransform();
    // Pixel rows count down from the top while the label's y grows upwards, hence the subtraction
    // from the box height. The + 1 takes in the full width of the last inked pixel. With a box 20
    // high, a picture 40 high and ink in rows 10 to 29, the ink runs from 20 - 30 * 0.5 = 5 up to
    // 20 - 10 * 0.5 = 15.
    return Ink{{world.apply(Vec2(x0 * sx, box.height - (y1 + 1) * sy)),
                world.apply(Vec2((x1 + 1) * sx, box.height - (y1 + 1) * sy)),
                world.apply(Vec2((x1 + 1) * sx, box.height - y0 * sy)), world.apply(Vec2(x0 * sx, box.height - y0 * sy))}};
}

std::optional<Rect> inkBounds(Label* label)
{
    auto ink = inkOf(label);
    if (!ink) return std::nullopt;
    return ink->bounds();
}

// Whether two inked quads share more than `tolerance` points along every axis that could
// part them (their edges' normals): the separating-axis test of convex shapes.
bool quadsOverlap(const Ink& a, const Ink& b, float tolerance)
{
    // The edges of both quads must supply axes, since a turned quad may be parted from an upright
    // one only along an axis of its own.
    for (const Ink* shape : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const Vec2 edge = shape->corner[(i + 1) % 4] - shape->corner[i];
            const float length = std::hypot(edge.x, edge.y);
            // An edge without length has no direction, and dividing by its length would spoil the
            // axis.
            if (length <= 0) continue;
            // The axis is scaled to length 1 so that the spans along it are in points and can be
            // compared with the tolerance.
            const Vec2 axis(-edge.y / length, edge.x / length);
            auto span = [&](const Ink& ink, float& lo, float& hi) {
                lo = hi = ink.corner[0].x * axis.x + ink.corner[0].y * axis.y;
                for (const Vec2& c : ink.corner) {
                    const float d = c.x * axis.x + c.y * axis.y;
                    lo = std::min(lo, d), hi = std::max(hi, d);
                }
            };
            float aLo, aHi, bLo, bHi;
            span(a, aLo, aHi);
            span(b, bLo, bHi);
            // One axis that parts the quads is enough to settle it. Spans 0..10 and 8..20 share 2
            // points: apart with a tolerance of 4, overlapping with 0. Quads that just touch share
            // 0 and count as apart.
            if (std::min(aHi, bHi) - std::max(aLo, bLo) <= tolerance) return false;
        }
    return true;
}

std::string describe(const Rect& r)
{
    char text[96];
    // snprintf cuts the text at the size of the buffer, so huge coordinates shorten the message
    // and don't overrun it.
    std::snprintf(text, sizeof text, "(%.1f, %.1f) %.1f x %.1f", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

bool overlaps(const Rect& a, const Rect& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

bool contains(const Rect& outer, const Rect& inner)
{
    // Equal edges count as inside, so ink may reach exactly to the panel's border.
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// Takes `by` off every side, so each dimension shrinks by twice that: a 128 point tile inset by 12
// leaves 104.
Rect inset(const Rect& r, float by) { return Rect(r.origin.x + by, r.origin.y + by, r.size.width - 2 * by, r.size.height - 2 * by); }

// Runs each test once per language. A test boots a scene with bootIn, drives it with the harness,
// then measures labels through the expect helpers. The ASSERT macros inside a helper leave only
// that helper, so calls the rest of a test depends on are wrapped in ASSERT_NO_FATAL_FAILURE.
class TextFitTest : public harness::GameTest, public ::testing::WithParamInterface<LANGUAGE_KIND> {
protected:
    void bootIn(const std::string& scene, const std::function<void()>& prepare = {})
    {
        boot(scene, [&] {
            // The language's texts are loaded in the boot hook, ahead of `prepare`, so a test's
            // own preparation runs last and can override what is set here.
            CDataManager::m_pInstance->LoadTextData(GetParam());
            player()->m_bTutorial = true;
            if (prepare) prepare();
        });
        step();
    }

    // Every visible label under `root` (the running scene when null), in drawing order.
    std::vector<Label*> labels(Node* root = nullptr) const
    {
        std::vector<Label*> found;
        // Held in a std::function because a plain lambda has no name by which to call itself.
        std::function<void(Node*)> walk = [&](Node* node) {
            // A hidden node ends the walk for everything beneath it, so a label under a hidden
            // parent is not reported even if its own flag says visible.
            if (!node->isVisible()) return;
            // A label without text is left out, but the walk still goes on to its children.
            // Parents come before their children and siblings keep their order, which the credits
            // test builds on.
            if (auto* label = dynamic_cast<Label*>(node); label && !label->getString().empty()) found.push_back(label);
            for (Node* child : node->getChildren()) walk(child);
        };
        walk(root ? root : Director::getInstance().getRunningScene());
        return found;
    }
    Label* labelWithText(const std::string& text, Node* root = nullptr) const
    {
        // The match is on the exact string and the first one in drawing order wins. Where a text
        // may appear more than once on a screen, pass the window or button as `root`. A hidden
        // label is not found, since labels() skips it.
        for (Label* label : labels(root))
            if (label->getString() == text) return label;
        return nullptr;
    }

    // `mayTouch`: how many points the two inks may share (0: none).
    void expectApart(Label* a, Label* b, float mayTouch = 0)
    {
        // Null is reported as a failure, so callers can pass the result of a lookup or a
        // dynamic_cast straight in.
        ASSERT_TRUE(a && b);
        auto ia = inkOf(a), ib = inkOf(b);
        // A label that inks nothing fails here; otherwise it would count as clear of everything.
        ASSERT_TRUE(ia && ib);
        EXPECT_FALSE(quadsOverlap(*ia, *ib, mayTouch)) << "\"" << a->getString() << "\" " << describe(ia->bounds())
                                                       << " runs into \"" << b->getString() << "\" " << describe(ib->bounds());
    }
    void expectInside(Label* label, const Rect& panel, const char* panelName)
    {
        ASSERT_TRUE(label);
        // The upright bounds are used, so for a turned label the empty corners of that rectangle
        // have to fit in the panel as well.
        auto ink = inkBounds(label);
        ASSERT_TRUE(ink);
        EXPECT_TRUE(contains(panel, *ink)) << "\"" << label->getString() << "\" " << describe(*ink) << " leaves "
                                           << panelName << " " << describe(panel);
    }

    // What holds on every screen: each visible label inside the screen, each of its line
    // breaks where a line may end.
    void expectScreenTextsFit(const char* screen)
    {
        SCOPED_TRACE(screen);
        const Size visible = Director::getInstance().getVisibleSize();
        const Rect whole(0, 0, visible.width, visible.height);
        // A button's title inside the button.
        std::function<void(Node*)> buttons = [&](Node* node) {
            if (!node->isVisible()) return;
            // The title is measured against the button's own box on the screen; buttons without a
            // title have nothing to check.
            if (auto* button = dynamic_cast<Button*>(node); button && !button->getTitleText().empty())
                expectInside(button->getTitleRenderer(), button->getWorldBoundingBox(), button->getName().c_str());
            for (Node* child : node->getChildren()) buttons(child);
        };
        buttons(Director::getInstance().getRunningScene());
        for (Label* label : labels()) {
            // Ink wholly off the screen is passed over, and only ink that straddles an edge fails.
            // On a screen 640 wide, ink from 630 to 650 fails while ink from 650 to 700 is
            // skipped.
            if (auto ink = inkBounds(label); ink && overlaps(whole, *ink)) {
                EXPECT_TRUE(contains(whole, *ink)) << "\"" << label->getString() << "\" " << describe(*ink)
                                                   << " leaves the screen";
            }
            const std::vector<std::string>& lines = label->getLines();
            for (size_t i = 1; i < lines.size(); ++i) {
                // Decoded to whole characters, since a Hangul or Japanese character takes several
                // bytes in UTF-8 and the last byte of a line says nothing about it.
                const std::u32string before = utf8::decode(lines[i - 1]), after = utf8::decode(lines[i]);
                // A blank line has no character on one side of the break, so there is no pair to
                // judge.
                if (before.empty() || after.empty()) continue;
                // A line break in the text may stand anywhere; a space is where lines break.
                const std::string& text = label->getString();
                // The two lines are joined again and looked up in the label's text. "Get" and
                // "gift" from "Get gift" are found with the space and pass. Lines that match
                // neither way were split inside unspaced text, and that pair of characters goes to
                // the line-break rules.
                if (text.find(lines[i - 1] + "\n" + lines[i]) != std::string::npos ||
                    text.find(lines[i - 1] + " " + lines[i]) != std::string::npos)
                    continue;
                EXPECT_TRUE(linebreak::mayBreakBetween(before.back(), after.front()))
                    << "\"" << label->getString() << "\" breaks between \"" << lines[i - 1] << "\" and \"" << lines[i] << "\"";
            }
        }
    }

    // No two visible labels of a layer ink over each other, but for a title's shadow: a
    // copy of the same text a few points under it.
    void expectNoLabelsOverlap(Node* layer)
    {
        ASSERT_NE(layer, nullptr);
        const std::vector<Label*> shown = labels(layer);
        // Takes each pair once. Labels with equal texts are not compared, whether or not one is
        // the shadow of the other.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->getString() != shown[j]->getString()) expectApart(shown[i], shown[j]);
    }

    void shoot(const char* name)
    {
        // FROSTEL_TEXT_SHOTS=DIR keeps a picture of each screen checked, to look at.
        if (const char* dir = std::getenv("FROSTEL_TEXT_SHOTS")) {
            // The language starts the file name, so the three runs of a test don't overwrite each
            // other's picture: ko_menu.png, en_menu.png, ja_menu.png.
            const char* lang = GetParam() == LANGUAGE_KIND_KR ? "ko" : GetParam() == LANGUAGE_KIND_JP ? "ja" : "en";
            screenshot(std::string(dir) + "/" + lang + "_" + name + ".png");
        }
    }

    // Every results button has flown in and takes taps.
    bool waitForResultsButtons()
    {
        return stepUntil(
            [&] {
                // The names are looked up afresh on every poll, because a button may not exist yet
                // on the early ones. A missing button counts as not ready.
                for (const char* name : {"RetryButton", "RankButton", "ShareButton", "DetailButton", "HomeButton",
                                         "RankingListButton"}) {
                    auto* button = dynamic_cast<Widget*>(find(name));
                    if (!button || !button->isTouchEnabled()) return false;
                }
                return true;
            },
            15);
    }

    // A game ended at once, with this score and these level bonuses, its results shown.
    void gameOverWith(unsigned score, const std::map<unsigned, float>& rates, const std::map<unsigned, unsigned>& bonuses)
    {
        ASSERT_TRUE(waitUntilPlaying());
        ASSERT_TRUE(answerRight());
        // Set after the right answer, so whatever that answer scored is overwritten, and before
        // the wrong one that ends the game.
        player()->m_nScore = score;
        game()->m_mapBonusRate = rates;
        game()->m_mapBonusScore = bonuses;
        ASSERT_TRUE(answerWrong());
    }
};

TEST_P(TextFitTest, TheContinuePriceClearsItsCaption)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("game-quick", [&] {
        // Coins and a continue item together, since the test measures both the coin button and the
        // item button.
        player()->m_nSantaCoin = 500;
        player()->m_nItemCount[ITEM_KIND_CONTINUE] = 1;
    }));
    ASSERT_NO_FATAL_FAILURE(gameOverWith(300, {}, {}));
    ASSERT_TRUE(stepUntil([&] { return findVisible("ContinueCoinButton") != nullptr; }, 5));
    step(30);
    shoot("continue");
    Node* coinButton = findVisible("ContinueCoinButton");
    Node* itemButton = findVisible("ContinueItemButton");
    Label* price = dynamic_cast<Label*>(findVisible("ContinuePrice"));
    // The caption is looked up within the coin button, so the same text elsewhere on the screen
    // can't be taken for it.
    expectApart(price, labelWithText(GetText(25), coinButton));
    expectInside(labelWithText(GetText(25), coinButton), coinButton->getWorldBoundingBox(), "the coin button");
    expectInside(labelWithText(GetText(24), itemButton), itemButton->getWorldBoundingBox(), "the item button");
    expectScreenTextsFit("continue offer");
}

TEST_P(TextFitTest, TheResultsShowNewBesideTheBestAndAnEightDigitScoreOnTheDisc)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("game-quick"));
    ASSERT_NO_FATAL_FAILURE(gameOverWith(12345678, {}, {}));
    ASSERT_TRUE(waitForResultsButtons());
    step(60);
    shoot("results");
    auto* stamp = dynamic_cast<Label*>(findVisible("NewRecordLabel"));
    ASSERT_NE(stamp, nullptr) << "a first game is a new best";
    // At the height of its pulse.
    stamp->stopAllActions();
    // Set once the actions are stopped, so no running pulse can change the scale before the ink is
    // measured.
    stamp->setScale(1.25f);
    expectApart(stamp, dynamic_cast<Label*>(findVisible("BestScoreText")));
    // The caption is looked up as a literal, not through GetText, so it has to read "best" in all
    // three languages.
    expectApart(stamp, labelWithText("best"));
    // The score inside the red disc's dotted ring (0.89 of its radius), at the top of its bob.
    Node* disc = nullptr;
    // The disc is picked out by its image among the layer's direct children.
    for (Node* child : find("CRankingLayer")->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImagePath() == "ui/red_circle_512_2.png")
            disc = sprite;
    ASSERT_NE(disc, nullptr);
    const Rect discBox = disc->getWorldBoundingBox();
    const Vec2 centre(discBox.getMidX(), discBox.getMidY());
    // 0.89 of half the disc's width on the screen: a disc 512 points wide gives a ring of about
    // 227.8.
    const float ring = 0.89f * 0.5f * discBox.size.width;
    auto* score = dynamic_cast<Label*>(findVisible("ScoreText"));
    ASSERT_NE(score, nullptr);
    for (float bob : {0.0f, 20.0f}) {
        score->stopAllActions();
        // Sets the score 63 below the disc's middle, then 20 higher. The sum takes both positions
        // as being in the same coordinate space.
        score->setPositionY(disc->getPositionY() - 63 + bob);
        auto ink = inkBounds(score);
        ASSERT_TRUE(ink);
        // A circle is convex, so when all four corners of the ink's bounds lie within the ring,
        // everything between them does too.
        for (Vec2 corner : {Vec2(ink->getMinX(), ink->getMinY()), Vec2(ink->getMaxX(), ink->getMinY()),
                            Vec2(ink->getMinX(), ink->getMaxY()), Vec2(ink->getMaxX(), ink->getMaxY())})
            EXPECT_LE(std::hypot(corner.x - centre.x, corner.y - centre.y), ring)
                << score->getString() << " " << describe(*ink) << " leaves the disc's ring";
    }
    // The stamp is still enlarged and the score still raised here, so the whole-screen check
    // covers them at those extremes.
    expectScreenTextsFit("results");
}

TEST_P(TextFitTest, ScoreDetailsWithFourLevelsKeepTheMultipliersOffThePoints)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("game-quick"));
    // The rates are keyed 1 to 3 and the bonuses 2 to 4; the window is expected to make three
    // multiplier rows of them.
    ASSERT_NO_FATAL_FAILURE(gameOverWith(98765432, {{1, 4.89f}, {2, 4.87f}, {3, 4.86f}},
                                         {{2, 12448}, {3, 109536}, {4, 99160594}}));
    ASSERT_TRUE(waitForResultsButtons());
    ASSERT_TRUE(press("DetailButton"));
    step(30);
    shoot("details");
    Node* window = find("DetailWindow");
    ASSERT_NE(window, nullptr);
    int rows = 0;
    for (Label* rates : labels(window)) {
        // rfind with position 0 only tries the start of the string, so this keeps the labels that
        // begin with "( x".
        if (rates->getString().rfind("( x", 0) != 0) continue;
        ++rows;
        // The points of the same row: the label ending at the window's right column at its height.
        for (Label* other : labels(window))
            if (other != rates && std::fabs(other->getPositionY() - rates->getPositionY()) < 1) expectApart(rates, other);
    }
    // Without this count the loop would pass just as well if no multiplier row had been found.
    EXPECT_EQ(rows, 3);
    auto* total = dynamic_cast<Label*>(findVisible("DetailTotalText"));
    ASSERT_NE(total, nullptr);
    total->stopAllActions();
    // Measured enlarged, with its actions stopped so that the scale holds. It stays so for the
    // whole-screen check below.
    total->setScale(1.25f);
    expectApart(total, labelWithText(GetText(21), window));
    expectScreenTextsFit("score details");
}

TEST_P(TextFitTest, TheCostumeShopKeepsItsTextsInItsFrameAndTiles)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu", [&] {
        player()->m_nSantaCoin = 12345678;
        // Costume 101 is both owned and worn, so the shop has an equipped mark to show.
        player()->m_vecHasCostumes = {101};
        player()->m_nEquiped[COSTUME_PART_HAT] = 101;
    }));
    ASSERT_TRUE(press("ShopButton"));
    step(30);
    ASSERT_TRUE(press("CostumeShopButton"));
    step(60);
    ASSERT_TRUE(press("OpenSubItemsBtn"));
    step(60);
    shoot("costume_shop");
    // The red frame's inner edge: 310 points either side of the shop's middle.
    const Size visible = Director::getInstance().getVisibleSize();
    // Full screen height, so only the left and right edges limit the texts. On a screen 720 wide
    // the frame runs from 50 to 670.
    const Rect frame(0.5f * visible.width - 310, 0, 620, visible.height);
    expectInside(labelWithText(GetText(10)), frame, "the shop's frame");
    expectInside(dynamic_cast<Label*>(findVisible("CoinLabel")), frame, "the shop's frame");
    int marks = 0;
    for (Label* mark : labels())
        if (mark->getName() == "EquippedLabel") {
            ++marks;
            // Inside the tile's white band, 12 points of its 128.
            expectInside(mark, inset(mark->getParent()->getWorldBoundingBox(), 12), "its tile");
        }
    // The count also keeps the loop above from passing with no mark to look at.
    EXPECT_GE(marks, 2) << "the worn hat is marked in the list and in its group";
    expectScreenTextsFit("costume shop");
}

TEST_P(TextFitTest, ComboKeepLiesUnderTheItemSlots)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("game-quick", [&] { player()->m_nItemCount[ITEM_KIND_COMBO_KEEP] = 3; }));
    ASSERT_TRUE(waitUntilPlaying());
    step(30);
    shoot("hud");
    Label* onOff = labelWithText(GetText(26));
    ASSERT_NE(onOff, nullptr);
    // Taken by value while the first text is showing, and used again below to compare the text
    // shown after the switch.
    auto ink = inkBounds(onOff);
    ASSERT_TRUE(ink);
    int slots = 0;
    std::function<void(Node*)> walk = [&](Node* node) {
        if (node->getName() == "ItemButton" && node->isVisible()) {
            ++slots;
            // The slot's box is taken 4 points smaller on every side, so ink may graze its outer
            // rim.
            EXPECT_FALSE(overlaps(*ink, inset(node->getWorldBoundingBox(), 4)))
                << describe(*ink) << " lies over an item slot " << describe(node->getWorldBoundingBox());
        }
        // Unlike labels(), this walk goes on beneath hidden nodes; the visibility test above
        // applies to the slot itself.
        for (Node* child : node->getChildren()) walk(child);
    };
    walk(Director::getInstance().getRunningScene());
    // All three slots must have been met, or the overlap check has missed some.
    EXPECT_EQ(slots, 3);
    expectScreenTextsFit("HUD");
    // Switched off, the longer text keeps to the same place.
    ASSERT_TRUE(press("ItemSwitch"));
    step(5);
    Label* off = labelWithText(GetText(27));
    ASSERT_NE(off, nullptr);
    auto offInk = inkBounds(off);
    ASSERT_TRUE(offInk);
    // y grows upwards, so this holds the top edge of the longer text to within 1 point of the
    // first one's.
    EXPECT_LE(offInk->getMaxY(), ink->getMaxY() + 1) << "the OFF text rises over the slots";
    expectScreenTextsFit("HUD, combo keep off");
}

TEST_P(TextFitTest, TheTutorialKeepsItsTextsOnItsPicture)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu"));
    ASSERT_TRUE(press("TutorialButton"));
    step(90);
    shoot("tutorial0");
    Node* shot = nullptr;
    for (Node* child : find("CTutorialLayer")->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImagePath() == "tutorial_screen_shot.png")
            shot = sprite;
    ASSERT_NE(shot, nullptr);
    // Looked up under the picture node, so both texts must be its descendants as well as lie
    // inside it.
    for (unsigned text : {32u, 33u}) expectInside(labelWithText(GetText(text), shot), shot->getWorldBoundingBox(), "the picture");
    expectScreenTextsFit("tutorial page 0");
    ASSERT_TRUE(press("NextButton"));
    stepSeconds(8);
    shoot("tutorial1");
    // The node found on page 0 is used again, so the picture must live on through the page change.
    for (Label* label : labels(shot)) expectInside(label, shot->getWorldBoundingBox(), "the picture");
    expectScreenTextsFit("tutorial page 1");
}

TEST_P(TextFitTest, TheMenuKeepsGetGiftOffTheWindowsEdge)
{
    // With the gift time at 0 the test waits for the gift text to appear over the sock.
    ASSERT_NO_FATAL_FAILURE(bootIn("menu", [&] { player()->m_nFreeGiftTime = 0; }));
    ASSERT_TRUE(stepUntil([&] { return labelWithText(GetText(30)) != nullptr; }, 3));
    Node* sock = findVisible("FreeGiftButton");
    ASSERT_NE(sock, nullptr);
    // At the height of its wiggle, turned either way as far as it turns.
    sock->stopAllActions();
    const float rest = sock->getScale();
    // Multiplied by the sock's own scale, which need not be 1.
    sock->setScale(1.2f * rest);
    const Size visible = Director::getInstance().getVisibleSize();
    // Turning widens the upright bounds: a label of 100 x 20 at 10 degrees covers about 102 x 37.
    // Both directions are tried because the corner that sticks out furthest changes with the turn.
    for (float turn : {-10.0f, 0.0f, 10.0f}) {
        sock->setRotation(turn);
        // One point is taken off the left and right only; the height is the full screen's.
        expectInside(labelWithText(GetText(30)), Rect(1, 0, visible.width - 2, visible.height), "the window, 1 point in");
    }
    // The turn and scale are put back before the picture and the whole-screen check, which look at
    // the menu at rest.
    sock->setRotation(0);
    sock->setScale(rest);
    shoot("menu");
    expectScreenTextsFit("menu");
}

TEST_P(TextFitTest, TheCreditsHaveTheirTwentyTwoLinesInTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu"));
    ASSERT_TRUE(press("CreditsArea"));
    step(30);
    shoot("credits");
    // The labels come in drawing order. The checks below take that as the order of the column,
    // with the closing line last and neighbours in the list being neighbours on the screen.
    std::vector<Label*> lines = labels(find("CCreditsLayer"));
    EXPECT_EQ(lines.size(), 22u);
    // The count above does not stop the test, and back() on an empty vector is undefined, so an
    // empty list has to end here.
    ASSERT_FALSE(lines.empty());
    // The closing line at the top of its pulse, 5 points down from its hop.
    Label* closing = lines.back();
    closing->stopAllActions();
    closing->setScale(1.2f);
    auto ink = inkBounds(closing);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->getMinY(), 20) << "the closing line sits at the bottom edge";
    // The one allowed overlap: a credit line and the web address 40 units (22 points) under
    // it, the spacing the column is laid out with, share the height of the upper line's
    // descenders (p, g, y and brackets) and the address's tall letters: at most 4 points.
    for (size_t i = 1; i < lines.size(); ++i) expectApart(lines[i - 1], lines[i], 4);
    expectScreenTextsFit("credits");
}

TEST_P(TextFitTest, EveryKindOfPopUpHoldsItsMessageAndButtons)
{
    // Steps through the enum by number, so the kinds between the first and the last must be
    // consecutive. A new kind outside that range needs the bounds moved.
    for (int kind = POPUP_KIND_EXIT_GAME; kind <= POPUP_KIND_XMAS_PRESENT; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_NO_FATAL_FAILURE(bootIn("menu"));
        OpenPopUp(GetMenuScene(), static_cast<POPUP_KIND>(kind));
        step(30);
        auto* message = dynamic_cast<Label*>(findVisible("PopUpMessage"));
        ASSERT_NE(message, nullptr);
        // The face plate: 550 x 250 points, 50 over the panel's middle.
        const Vec2 middle = message->getParent()->convertToWorldSpace(Vec2(0, 50));
        // 275 points to either side of the middle and 125 above and below. Only the middle goes
        // through the panel's transform; the size is in screen points, which fits a panel at scale
        // 1.
        expectInside(message, Rect(middle.x - 275, middle.y - 125, 550, 250), "the pop-up's face");
        // The kinds of pop-up differ in which buttons they show, so a button that is absent or
        // hidden is passed over.
        for (const char* name : {"OkButton", "YesButton", "NoButton"})
            if (auto* button = dynamic_cast<Button*>(findVisible(name)))
                expectInside(button->getTitleRenderer(), button->getWorldBoundingBox(), name);
        expectNoLabelsOverlap(find("CPopUpLayer"));
        expectScreenTextsFit("pop-up");
        if (kind == POPUP_KIND_XMAS_PRESENT) shoot("popup_xmas");
        // GoogleTest calls SetUp once per test, not once per pass of this loop. Shutting down and
        // setting up by hand gives the next kind a fresh start, and after the last pass leaves the
        // fixture set up for its normal teardown.
        shutDown();
        SetUp();
    }
}

TEST_P(TextFitTest, TheShopsAndTheirDetailWindowsKeepTheirTextsApart)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu", [&] { player()->m_nSantaCoin = 12345678; }));
    ASSERT_TRUE(press("ShopButton"));
    step(30);
    ASSERT_TRUE(press("CostumeShopButton"));
    step(60);
    ASSERT_TRUE(press("OpenSubItemsBtn"));
    step(60);
    ASSERT_TRUE(press("ItemsBtn"));
    step(60);
    shoot("costume_detail");
    // Only the detail window's labels are compared with each other. The group window is still open
    // at this point and is closed further down.
    expectNoLabelsOverlap(find("CostumeDetailWindow"));
    expectScreenTextsFit("costume detail");
    // The windows are closed from the innermost outwards, detail before group, before Back leaves
    // the costume shop and the item shop can be opened.
    ASSERT_TRUE(press("DetailCloseButton"));
    step(30);
    ASSERT_TRUE(press("GroupCloseButton"));
    step(30);
    ASSERT_TRUE(press("BackButton"));
    step(30);
    ASSERT_TRUE(press("ShopButton"));
    step(30);
    ASSERT_TRUE(press("ItemShopButton"));
    step(60);
    shoot("item_shop");
    expectNoLabelsOverlap(find("CItemShopLayer"));
    expectScreenTextsFit("item shop");
}

TEST_P(TextFitTest, TheTopTenAndThePauseOverlayKeepTheirTextsApart)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("game-quick"));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(press("PauseButton"));
    step(30);
    shoot("pause");
    expectNoLabelsOverlap(find("CPauseLayer"));
    expectScreenTextsFit("pause");
    ASSERT_TRUE(press("ResumeButton"));
    step(10);
    // The game that was paused is resumed and then ended, so one boot serves both the pause
    // overlay and the top ten.
    ASSERT_NO_FATAL_FAILURE(gameOverWith(12345678, {}, {}));
    ASSERT_TRUE(waitForResultsButtons());
    ASSERT_TRUE(press("RankingListButton"));
    step(30);
    shoot("top_ten");
    expectNoLabelsOverlap(find("RankingList"));
    expectScreenTextsFit("top ten");
}

TEST_P(TextFitTest, EveryCostumeNameFitsItsGroupAndDetailWindows)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu", [&] {
        player()->m_vecHasCostumes.clear();
        // Every costume in the table is owned, so the test can open each one's windows.
        for (const auto& [id, costume] : CDataManager::GetInstance().GetCostumeTable()) player()->m_vecHasCostumes.push_back(id);
    }));
    ASSERT_TRUE(press("ShopButton"));
    step(30);
    ASSERT_TRUE(press("CostumeShopButton"));
    step(60);
    auto* list = dynamic_cast<ListView*>(find("CostumeList"));
    ASSERT_NE(list, nullptr);
    // The cells are gathered before any is tapped. The pointers are used across all the windows
    // opened below, so the list must keep its nodes while those open and close.
    std::vector<Node*> cells;
    for (Node* row : list->getItems())
        for (Node* cell : row->getChildren()) cells.push_back(cell);
    ASSERT_FALSE(cells.empty());
    size_t costumes = 0;
    for (Node* cell : cells) {
        tapNode(cell);
        step(30);
        auto* title = dynamic_cast<Label*>(findVisible("GroupTitle"));
        Node* close = findVisible("GroupCloseButton");
        ASSERT_TRUE(title && close);
        auto ink = inkBounds(title);
        ASSERT_TRUE(ink);
        // The ink must end to the left of the close button's box; touching it already fails.
        EXPECT_LT(ink->getMaxX(), close->getWorldBoundingBox().getMinX()) << title->getString() << " runs under the close button";
        expectScreenTextsFit("costume group");
        std::vector<Node*> items;
        // The item buttons share one name, so they are collected as nodes and tapped one by one,
        // where a lookup by name could not tell them apart.
        for (Node* child : find("CostumeGroupWindow")->getChildren())
            if (child->getName() == "ItemsBtn") items.push_back(child);
        for (Node* item : items) {
            tapNode(item);
            step(30);
            ++costumes;
            auto* name = dynamic_cast<Label*>(findVisible("CostumeName"));
            Node* detailClose = findVisible("DetailCloseButton");
            ASSERT_TRUE(name && detailClose);
            auto nameInk = inkBounds(name);
            ASSERT_TRUE(nameInk);
            EXPECT_LT(nameInk->getMaxX(), detailClose->getWorldBoundingBox().getMinX())
                << name->getString() << " runs under the close button";
            expectNoLabelsOverlap(find("CostumeDetailWindow"));
            expectScreenTextsFit("costume detail");
            // The detail window must be gone before the next item is tapped, and the group window
            // before the next cell.
            ASSERT_TRUE(press("DetailCloseButton"));
            step(10);
        }
        ASSERT_TRUE(press("GroupCloseButton"));
        step(10);
    }
    // Counts the detail windows opened, so it holds when each costume of the table sits in one
    // group only.
    EXPECT_EQ(costumes, CDataManager::GetInstance().GetCostumeTable().size()) << "every costume was opened";
}

TEST_P(TextFitTest, TheNoticesTheWaitAndAnEmptyTopTenKeepTheirTextsIn)
{
    ASSERT_NO_FATAL_FAILURE(bootIn("menu"));
    for (unsigned notice : {49u, 50u, 55u}) {
        SCOPED_TRACE(notice);
        ShowNotice(notice);
        step(30);
        Node* plate = findVisible("NoticePlate");
        ASSERT_NE(plate, nullptr);
        expectInside(dynamic_cast<Label*>(findVisible("NoticeText")), plate->getWorldBoundingBox(), "its plate");
        expectScreenTextsFit("notice");
        // Waits out the notice and a second more, so that the next pass finds its own plate and
        // not the one before.
        stepSeconds(CNoticeLayer::NOTICE_SECONDS + 1);
    }
    ASSERT_TRUE(press("RankButton"));
    step(30);
    shoot("top_ten_empty");
    // No game is played before this, and the list is expected to show its empty text.
    ASSERT_NE(findVisible("RankingListEmpty"), nullptr);
    expectNoLabelsOverlap(find("RankingList"));
    expectScreenTextsFit("empty top ten");
    ASSERT_TRUE(press("RankingListCloseButton"));
    step(30);
    ShowWaitLayer(true);
    stepSeconds(11);
    shoot("wait");
    expectScreenTextsFit("wait");
    // The wait layer is switched off again before the test ends.
    ShowWaitLayer(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         ::testing::Values(LANGUAGE_KIND_KR, LANGUAGE_KIND_US, LANGUAGE_KIND_JP),
                         [](const ::testing::TestParamInfo<LANGUAGE_KIND>& info) {
                             // These words end the test names, as in
                             // Languages/TextFitTest.ComboKeepLiesUnderTheItemSlots/Korean.
                             // GoogleTest wants them unique and made of letters, digits and
                             // underscores. A language added to the list above needs a name here,
                             // or it would be called Japanese too.
                             return std::string(info.param == LANGUAGE_KIND_KR   ? "Korean"
                                                : info.param == LANGUAGE_KIND_US ? "English"
                                                                                 : "Japanese");
                         });

} // namespace
