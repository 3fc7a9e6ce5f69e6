// Typing a name: what the field keeps of what the keyboard and the input method send.
#include "harness/EngineTest.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/TextField.h"
#include "engine/services/TextInput.h"
#include "engine/services/Utf8.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

struct CleanCase {
    const char* name;
    std::string input;
    size_t max;
    std::string kept;
};

class Utf8Clean : public ::testing::TestWithParam<CleanCase> {};

TEST_P(Utf8Clean, KeepsValidTextWithoutControlsAndCutsAtWholeCharacters)
{
    EXPECT_EQ(utf8::clean(GetParam().input, GetParam().max), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Clean,
    ::testing::Values(CleanCase{"ascii", "Rudolph", 12, "Rudolph"},
                      CleanCase{"cut_at_twelve", std::string(40, 'a'), 12, std::string(12, 'a')},
                      // Hangul syllables are three bytes each: twelve of them, never eleven and a half.
                      CleanCase{"korean_cut", "가나다라마바사아자차카타파하", 12, "가나다라마바사아자차카타"},
                      CleanCase{"japanese", "トナカイ", 12, "トナカイ"},
                      CleanCase{"controls_dropped", "a\tb\nc\x7f" "d\x1b", 12, "abcd"},
                      CleanCase{"c1_control_dropped", "a\xc2\x85" "b", 12, "ab"},
                      CleanCase{"invalid_bytes_dropped", "ab\xff\xfe" "c", 12, "abc"},
                      CleanCase{"truncated_sequence_dropped", "ab\xea\xb0", 12, "ab"},
                      CleanCase{"overlong_slash_dropped", "a\xc0\xaf" "b", 12, "ab"},
                      CleanCase{"surrogate_dropped", "a\xed\xa0\x80" "b", 12, "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, TrimsSpacesAtBothEndsOnly)
{
    EXPECT_EQ(utf8::trim("  Blitzen  "), "Blitzen");
    EXPECT_EQ(utf8::trim("\xe3\x80\x80" "サンタ " "\xe3\x80\x80"), "サンタ"); // ideographic spaces
    EXPECT_EQ(utf8::trim("Santa Claus"), "Santa Claus");
    EXPECT_EQ(utf8::trim("   "), "");
    EXPECT_EQ(utf8::dropLast("눈사람"), "눈사");
    EXPECT_FALSE(utf8::isValid("\xff"));
    EXPECT_EQ(utf8::length("눈사람 3"), 5u);
}

class TextFieldTest : public harness::EngineTest {
protected:
    TextField* makeField()
    {
        auto* field = TextField::create("fonts/helsinki.ttf", 40, Size(400, 80));
        field->setPosition(360, 640);
        field->setMaxLength(12);
        scene()->addChild(field);
        return field;
    }
};

TEST_F(TextFieldTest, ATapGivesTheKeyboardAndTypedTextStopsAtTheLimit)
{
    TextField* field = makeField();
    EXPECT_FALSE(TextInput::commit("ignored")); // nothing has the keyboard yet
    tapNode(field);
    ASSERT_TRUE(field->isFocused());
    TextInput::commit("Dasher");
    TextInput::commit(" and Dancer and Prancer");
    EXPECT_EQ(field->getText(), "Dasher and D");
    TextInput::backspace();
    TextInput::backspace();
    EXPECT_EQ(field->getText(), "Dasher and");
    std::string submitted;
    field->onSubmit = [&](const std::string& text) { submitted = text; };
    TextInput::submit();
    EXPECT_EQ(submitted, "Dasher and");
}

// The limit counts characters as a reader does: an accent typed after the twelfth letter
// belongs to it, a joined emoji is one character, and a thirteenth is refused.
TEST_F(TextFieldTest, TheLimitCountsWholeCharactersAndDropsWhatHidesText)
{
    TextField* field = makeField();
    field->focus();
    TextInput::commit("\u202E" + std::string(10, 'a') + "\U0001F469\u200D\U0001F467");
    TextInput::commit("e");
    TextInput::commit("\u0301");
    EXPECT_EQ(field->getText(), std::string(10, 'a') + "\U0001F469\u200D\U0001F467e\u0301");
    TextInput::commit("z");
    EXPECT_EQ(field->getText(), std::string(10, 'a') + "\U0001F469\u200D\U0001F467e\u0301");
    field->setText(std::string(11, 'b') + "\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5");
    EXPECT_EQ(field->getText(), std::string(11, 'b') + "\U0001F1F0\U0001F1F7") << "a flag is never halved";
}

TEST_F(TextFieldTest, AKoreanNameIsComposedThenCommittedWholeSyllables)
{
    TextField* field = makeField();
    field->focus();
    // The input method shows the syllable being built, then hands it over.
    TextInput::compose("ㄴ");
    TextInput::compose("누");
    TextInput::compose("눈");
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(field->getComposition(), "눈");
    TextInput::backspace(); // the input method's own, while composing
    EXPECT_EQ(field->getComposition(), "눈");
    TextInput::commit("눈");
    TextInput::compose("사");
    TextInput::commit("사람");
    EXPECT_EQ(field->getText(), "눈사람");
    EXPECT_EQ(field->getComposition(), "");
    TextInput::backspace();
    EXPECT_EQ(field->getText(), "눈사"); // a whole syllable goes, never a byte of one
}

// Only the field that has the keyboard shows a caret: the one it was taken from stops
// blinking and drops what it was composing.
TEST_F(TextFieldTest, TheKeyboardGoesToTheFieldTappedLast)
{
    TextField* first = makeField();
    TextField* second = makeField();
    second->setPosition(360, 400);
    tapNode(first);
    TextInput::compose("눈");
    tapNode(second);
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isFocused());
    EXPECT_EQ(first->getComposition(), "");
    auto caretShown = [](TextField* field) {
        bool shown = false;
        for (Node* child : field->getChildren())
            if (std::string(child->typeName()) == "LayerColor") shown = shown || child->isVisible();
        return shown;
    };
    for (int i = 0; i < 90; ++i) { // a second and a half of blinking
        step();
        EXPECT_FALSE(caretShown(first)) << "frame " << i;
    }
    TextInput::commit("Vixen");
    EXPECT_EQ(first->getText(), "");
    EXPECT_EQ(second->getText(), "Vixen");
}

// A name may be in any script: a field set in the Japanese font shows a Korean name in a
// font that has Hangul, and goes back to its own font for kana.
TEST_F(TextFieldTest, TextTheFontCannotShowIsDrawnInAFallbackThatCan)
{
    auto* label = Label::createWithTTF("トナカイ", "fonts/GodoB.ttf", 30);
    label->setFallbackFonts({"fonts/BMJUA_ttf.ttf", "fonts/helsinki.ttf"});
    scene()->addChild(label);
    EXPECT_EQ(label->getDrawnFontFile(), "fonts/GodoB.ttf");
    label->setString("눈사람");
    EXPECT_EQ(label->getDrawnFontFile(), "fonts/BMJUA_ttf.ttf");
    label->setString("Rudolph");
    EXPECT_EQ(label->getDrawnFontFile(), "fonts/GodoB.ttf");
    label->setString("눈雪"); // no font has Hangul and kanji: its own draws what it can
    EXPECT_EQ(label->getDrawnFontFile(), "fonts/GodoB.ttf");
    EXPECT_GT(label->getContentSize().width, 0);
}

// However wide the characters, the text and the caret stay inside the field.
TEST_F(TextFieldTest, TextWiderThanTheFieldIsDrawnNarrowerToFit)
{
    TextField* field = makeField(); // 400 points wide, size 40
    field->focus();
    const Rect box = field->getWorldBoundingBox();
    auto right = [&] {
        float edge = 0;
        for (Node* child : field->getChildren()) edge = std::max(edge, child->getWorldBoundingBox().getMaxX());
        return edge;
    };
    TextInput::commit("Dasher");
    EXPECT_LT(right(), box.getMaxX());
    float width = 0;
    for (Node* child : field->getChildren())
        if (auto* label = dynamic_cast<Label*>(child); label && label->getString() == "Dasher") {
            EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f) << "text that fits is drawn as it is";
            width = label->getWorldBoundingBox().size.width;
        }
    EXPECT_GT(width, 100);
    TextInput::commit("WWWWWW");
    TextInput::compose("WWW");
    EXPECT_EQ(field->getText(), "DasherWWWWWW");
    EXPECT_LE(right(), box.getMaxX());
    TextInput::commit("");
    field->setText("");
    EXPECT_LE(right(), box.getMaxX());
}

TEST_F(TextFieldTest, AFieldThatLeavesTheSceneGivesTheKeyboardBack)
{
    TextField* field = makeField();
    field->focus();
    ASSERT_TRUE(TextInput::isActive());
    field->removeFromParent();
    EXPECT_FALSE(TextInput::isActive());
    step();
    EXPECT_FALSE(TextInput::commit("after")); // and nothing reaches the freed field
}

} // namespace
