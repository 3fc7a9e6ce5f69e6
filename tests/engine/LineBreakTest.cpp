// Where lines break in English, Korean and Japanese, and labels that shrink to the room
// they are given.
#include "harness/EngineTest.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LineBreak.h"
#include "engine/services/Utf8.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Every character is 10 wide, a space too.
float tenEach(const std::string& s)
{
    float n = 0;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so only the first byte of each
    // character adds its 10: "선물" is six bytes long and measures 20.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += 10;
    return n;
}

// A width of 0 sets no limit: the "ゲーム\nオーバー" case uses it and breaks only at its newline. The
// expected lines leave out the space a break falls on.
struct BreakCase {
    const char* why;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class LineBreakRules : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakRules, BreakWhereTheLanguageAllows)
{
    SCOPED_TRACE(GetParam().why);
    // The width comes from tenEach, so the expected lines depend on no font. At 120, "Tap the"
    // measures 70 and "Tap the matching" 160, so "matching" moves down; "matching present" is 160
    // too, which gives the third line.
    EXPECT_EQ(breakLines(GetParam().text, GetParam().width, tenEach), GetParam().lines);
}

// Widths here are ten times the characters that fit. At 30, "あいう。えお" has room for あいう, but 。 would
// then start the next line, so う goes down with it and the lines are あい, う。 and えお.
INSTANTIATE_TEST_SUITE_P(
    Languages, LineBreakRules,
    ::testing::Values(
        BreakCase{"English breaks at spaces", "Tap the matching present", 120, {"Tap the", "matching", "present"}},
        BreakCase{"no line starts with a closing mark", "time up: game over!", 70, {"time", "up:", "game", "over!"}},
        BreakCase{"a number with its point stays whole", "(x4.89 x4.87)", 80, {"(x4.89", "x4.87)"}},
        BreakCase{"a word longer than the line is cut between its letters", "abcdefghij kl", 40,
                  {"abcd", "efgh", "ij", "kl"}},
        BreakCase{"Korean breaks at spaces, never inside a word", "선물을 받으세요 지금", 60, {"선물을", "받으세요", "지금"}},
        BreakCase{"a Korean word is kept whole where it fits a line", "터치해서 시작!", 50, {"터치해서", "시작!"}},
        BreakCase{"Korean without spaces is cut only as a last resort", "선물을전해주세요", 50, {"선물을전해", "주세요"}},
        BreakCase{"a katakana word is never broken (the old break fell in プレゼント)", "ほしいプレゼントはこれ！", 70,
                  {"ほしい", "プレゼントはこ", "れ！"}},
        BreakCase{"a phrase break that leaves a line mostly empty gives way to a later one",
                  "まちがえたり時間切れになるとゲームオーバー！", 130, {"まちがえたり時間切れになる", "とゲームオーバー！"}},
        BreakCase{"a katakana word keeps its long-vowel marks", "まちがえるとゲームオーバー！", 90,
                  {"まちがえると", "ゲームオーバー！"}},
        BreakCase{"Japanese breaks between phrases first", "時間内に同じ", 40, {"時間内に", "同じ"}},
        BreakCase{"and inside a phrase only where no phrase fits", "時間切れになると", 50, {"時間切れに", "なると"}},
        BreakCase{"no line starts with 。 or 、", "あいう。えお", 30, {"あい", "う。", "えお"}},
        BreakCase{"no line ends with an opening mark", "あいう「えお」", 40, {"あいう", "「えお」"}},
        BreakCase{"no line starts with a small kana", "ちょっと", 30, {"ちょっ", "と"}},
        BreakCase{"a line break in the text stays", "ゲーム\nオーバー", 0, {"ゲーム", "オーバー"}},
        BreakCase{"Japanese with an English word", "コンボキープ ON", 60, {"コンボキープ", "ON"}}));

// The answer is for the gap between the two characters, so their order matters: " a" may break and
// "a " may not, which puts a break after a space, not before it.
struct PairCase {
    const char* pair;  // two characters
    bool mayBreak;
};

class BreakOpportunities : public ::testing::TestWithParam<PairCase> {};

TEST_P(BreakOpportunities, BetweenTwoCharacters)
{
    const std::u32string pair = utf8::decode(GetParam().pair);
    // The pair is counted in decoded characters, not bytes. A wrong count ends the test here,
    // before pair[1] could be read past the end.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(linebreak::mayBreakBetween(pair[0], pair[1]), GetParam().mayBreak) << GetParam().pair;
}

// A false here rules out an ordinary break, not the last resort: "선물" and "ab" are both false, yet
// the cases above cut an unspaced Korean text and "abcdefghij" when no other break fits.
INSTANTIATE_TEST_SUITE_P(Pairs, BreakOpportunities,
                         ::testing::Values(PairCase{"ab", false}, PairCase{" a", true}, PairCase{"a ", false},
                                           PairCase{"선물", false}, PairCase{"プレ", false}, PairCase{"ーム", false},
                                           PairCase{"いプ", true}, PairCase{"トは", true}, PairCase{"時間", true},
                                           PairCase{"間！", false}, PairCase{"、あ", true}, PairCase{"「あ", false},
                                           PairCase{"あ「", true}, PairCase{"あっ", false}, PairCase{"4.", false},
                                           PairCase{".8", false}, PairCase{"a!", false}, PairCase{"ム」", false}));

using LabelFitTest = harness::EngineTest;

TEST_F(LabelFitTest, ALabelShrinksToItsFitBoxAndNoMore)
{
    // A boxHeight of 0 leaves the height unchecked. Only the Japanese row gives a line width, so
    // its text must fit both ways after wrapping.
    struct Case {
        const char* why;
        const char* font;
        float size;
        const char* text;
        float boxWidth, boxHeight;
        float lineWidth;
    };
    const Case cases[] = {
        {"a long English word in a narrow tile", "fonts/BMJUA_ttf.ttf", 30, "Equipped", 90, 0, 0},
        {"an eight-digit score on a disc", "fonts/helsinki.ttf", 100, "12,345,678", 430, 0, 0},
        {"Korean in a short box", "fonts/BMJUA_ttf.ttf", 50, "아이템 사용", 150, 40, 0},
        {"Japanese lines that must fit a panel's height too", "fonts/GodoB.ttf", 40,
         "時間内に同じプレゼントのボタンをタッチ！", 300, 100, 300},
        {"text that fits keeps its size", "fonts/BMJUA_ttf.ttf", 40, "OK", 200, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The same text without a fit box gives the size the fitted label is judged against.
        auto* free = Label::createWithTTF(c.text, c.font, c.size);
        free->setMaxLineWidth(c.lineWidth);
        auto* fitted = Label::createWithTTF(c.text, c.font, c.size);
        fitted->setMaxLineWidth(c.lineWidth);
        fitted->setFitBox(c.boxWidth, c.boxHeight);
        const Size own = free->getContentSize(), shown = fitted->getContentSize();
        EXPECT_LE(shown.width, c.boxWidth);
        if (c.boxHeight > 0) EXPECT_LE(shown.height, c.boxHeight);
        // Whether a row has to shrink is worked out from the measured text, so the table need not
        // say which branch it takes.
        const bool fitsAlready = own.width <= c.boxWidth && (c.boxHeight <= 0 || own.height <= c.boxHeight);
        if (fitsAlready) {
            EXPECT_EQ(fitted->getDrawnFontSize(), c.size);
            EXPECT_EQ(shown.width, own.width);
        } else {
            EXPECT_LT(fitted->getDrawnFontSize(), c.size);
            // The largest size that fits: one size up would not.
            auto* larger = Label::createWithTTF(c.text, c.font, fitted->getDrawnFontSize() + 1);
            // The larger text must wrap at the same width, or its size could not be compared with
            // the fitted one.
            larger->setMaxLineWidth(c.lineWidth);
            const Size big = larger->getContentSize();
            // Overflowing one side is enough, as the text has to fit both. The height counts only
            // where the box has one.
            EXPECT_TRUE(big.width > c.boxWidth || (c.boxHeight > 0 && big.height > c.boxHeight))
                << "size " << fitted->getDrawnFontSize() << " is smaller than it needs to be";
        }
        // The picture drawn is the text at that size.
        const Texture* picture = fitted->getRenderedTexture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getContentSize().width, shown.width);
        // A shorter text in the same label has its own size again.
        if (c.boxHeight <= 0) {
            // Rows with a box height are left out, since even a single "1" may be too tall for its
            // box at full size.
            fitted->setString("1");
            EXPECT_EQ(fitted->getDrawnFontSize(), c.size);
        }
    }
}

} // namespace
