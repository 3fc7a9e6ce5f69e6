// Characters as a reader counts them: the grapheme clusters a name is cut between, checked
// against ICU's, and the invisible characters a name loses.
#include "engine/services/Utf8.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Turns code points into the UTF-8 the engine takes. The cases are written as code points so that
// each invisible or combining character can be seen in the source.
std::string text(std::u32string_view chars)
{
    std::string out;
    for (char32_t c : chars) out += utf8::encode(c);
    return out;
}

// The clusters of `s` by ICU's character break iterator.
std::vector<std::string> icuClusters(const std::string& s)
{
    // ICU reads the status before it writes it and does nothing if it already holds a failure, so
    // it has to start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    // The iterator's offsets count UTF-16 units, in which an emoji beyond U+FFFF takes two, so the
    // pieces are cut from this string and not from the UTF-8 one. It has to stay alive and
    // unchanged while the iterator walks it.
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    it->setText(u);
    std::vector<std::string> clusters;
    // Each boundary ends one cluster and starts the next. For an empty text next() returns DONE at
    // once and the result is empty.
    for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        std::string piece;
        u.tempSubStringBetween(start, end).toUTF8String(piece);
        clusters.push_back(piece);
    }
    return clusters;
}

// The same by the engine: the growth of firstCharacters, one character at a time.
std::vector<std::string> engineClusters(const std::string& s)
{
    std::vector<std::string> clusters;
    std::string before;
    // For a, CR, LF, b the prefixes are "a", "a" CR LF, and the whole, so the clusters come out as
    // "a", CR LF and "b". Each prefix has to be at least as long as the one before, or substr
    // throws.
    for (size_t n = 1; n <= utf8::characterCount(s); ++n) {
        const std::string first = utf8::firstCharacters(s, n);
        clusters.push_back(first.substr(before.size()));
        before = first;
    }
    // The last prefix has to be the whole string. A count that is too low, or bytes dropped at the
    // end, shows here even where the clusters look right.
    EXPECT_EQ(before, s);
    return clusters;
}

TEST(Utf8Characters, NamedSequencesAreOneCharacterEach)
{
    // The counts are written by hand, so the engine is held to a known answer as well as to ICU.
    // Regional indicators pair up from the left: four make two flags, while three make one flag
    // and a lone half, two characters either way.
    const struct {
        const char* what;
        std::u32string chars;
        size_t count;
    } cases[] = {
        {"a letter and its accents", U"e\u0301\u0323x", 2},
        {"an emoji family joined by ZWJs", U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!", 2},
        {"a skin tone", U"\U0001F44B\U0001F3FD", 1},
        {"a keycap", U"1\uFE0F\u20E3", 1},
        {"two flags", U"\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5", 2},
        {"a flag and a lone half", U"\U0001F1F0\U0001F1F7\U0001F1EF", 2},
        {"Hangul in jamo", U"\u1112\u1161\u11AB\u1100\u1173\u11AF", 2},
        {"CR LF", U"a\r\nb", 3},
        {"Devanagari with a spacing mark", U"\u0915\u093F", 1},
        {"a Devanagari conjunct", U"\u0915\u094D\u0937", 1},
    };
    for (const auto& c : cases) {
        const std::string s = text(c.chars);
        EXPECT_EQ(utf8::characterCount(s), c.count) << c.what;
        EXPECT_EQ(engineClusters(s), icuClusters(s)) << c.what;
    }
}

// Strings of characters of every class the rules tell apart.
TEST(Utf8Characters, BreakWhereICUBreaks)
{
    // The classes matter in combination. U+AC00 has no final consonant, so the vowel U+1161 joins
    // it, while U+AC01 already has one and the same vowel starts a new character after it.
    const std::vector<char32_t> pool = {
        'a', ' ', '\r', '\n', 0x01, 0x0301, 0x0308, 0x200D, 0x200C, 0xFE0F, 0x20E3, 0x0915, 0x093F, 0x094D,
        0x0600, 0x0E33, 0x1100, 0x1161, 0x11A8, 0xAC00, 0xAC01, 0x1F1E6, 0x1F1F7, 0x1F468, 0x1F3FB, 0x2764,
        0x00A9, 0x1F3F4, 0xE0067, 0xE007F, 0x3042, 0xFF9E, 0x05D0, 0x0E40, 0x1F9D1, 0x1F384,
        // Conjuncts: consonants and viramas of scripts that link them, a nukta, and Tamil's,
        // which does not.
        0x0915, 0x0937, 0x093C, 0x0995, 0x09CD, 0x0D15, 0x0D3B, 0x0D4D, 0x0B95, 0x0BCD,
    };
    // Every sequence of three, then longer ones at random.
    for (char32_t a : pool)
        for (char32_t b : pool)
            for (char32_t c : pool) {
                const std::string s = text(std::u32string{a, b, c});
                // ASSERT stops at the first mismatch instead of reporting thousands. The code
                // points are printed in hex since many of them cannot be seen in a message.
                ASSERT_EQ(engineClusters(s), icuClusters(s)) << std::hex << uint32_t(a) << " " << uint32_t(b) << " " << uint32_t(c);
            }
    // A fixed seed with the standard's own generator, reduced by a plain remainder, gives the same
    // strings on each run, so a failing round can be repeated.
    std::mt19937 rng(20261224);
    for (int round = 0; round < 10000; ++round) {
        std::u32string chars;
        // Lengths run from 4 to 12, beyond the triples above, to reach rules that look further
        // back, such as the pairing in a run of flags.
        const size_t length = 4 + rng() % 9;
        for (size_t i = 0; i < length; ++i) chars.push_back(pool[rng() % pool.size()]);
        const std::string s = text(chars);
        ASSERT_EQ(engineClusters(s), icuClusters(s)) << "round " << round;
    }
}

// One name to clean: max counts characters as a reader does, not bytes or code points, and kept is
// the exact result. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct CleanCase {
    const char* name;
    std::u32string input;
    size_t max;
    std::u32string kept;
};

class Utf8Hiding : public ::testing::TestWithParam<CleanCase> {};

TEST_P(Utf8Hiding, NamesLoseWhatHidesOrReordersThemAndAreCutBetweenCharacters)
{
    // What is removed leaves no gap: "Cu", three tags and "pid" give "Cupid". The cut falls
    // between whole characters: eleven letters and a family of five code points fill a limit of
    // 12, and the "b" after them goes.
    EXPECT_EQ(utf8::clean(text(GetParam().input), GetParam().max), text(GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Hiding,
    ::testing::Values(
        CleanCase{"right_to_left_override", U"\u202Ehplodur", 12, U"hplodur"},
        CleanCase{"embeddings_isolates_and_marks", U"\u202Ba\u202Cb\u2067c\u2069\u200E\u200F\u061C", 12, U"abc"},
        CleanCase{"byte_order_mark", U"\uFEFFComet", 12, U"Comet"},
        CleanCase{"tags", U"Cu\U000E0001\U000E0070\U000E007Fpid", 12, U"Cupid"},
        CleanCase{"invisible_spaces_and_operators", U"V\u200Bi\u2060x\u2062e\u00ADn", 12, U"Vixen"},
        CleanCase{"line_separators", U"Blitz\u2028en\u2029", 12, U"Blitzen"},
        CleanCase{"joiners_stay", U"\U0001F469\u200D\U0001F467 \u0645\u200C\u0645", 12,
                  U"\U0001F469\u200D\U0001F467 \u0645\u200C\u0645"},
        CleanCase{"an_accent_stays_with_its_letter", U"aaaaaaaaaaae\u0301b", 12, U"aaaaaaaaaaae\u0301"},
        CleanCase{"a_family_is_not_split", U"aaaaaaaaaaa\U0001F468\u200D\U0001F469\u200D\U0001F467b", 12,
                  U"aaaaaaaaaaa\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        CleanCase{"a_flag_is_not_halved", U"aaaaaaaaaaa\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5", 12,
                  U"aaaaaaaaaaa\U0001F1F0\U0001F1F7"},
        CleanCase{"hangul_jamo_make_one_syllable", U"\u1112\u1161\u11AB\u1100\u1173\u11AF", 1, U"\u1112\u1161\u11AB"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
