/*
 * Pins how unsigned numbers turn into text with commas between groups of three digits, from 0 up
 * to 4294967295, and that the text stays the same while the process-wide locale groups digits
 * differently.
 */
#include "data/FormatWithCommas.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

struct Case {
    unsigned n;
    const char* text;
};

class FormatWithCommasTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatWithCommasTest, GroupsDigitsByThreeFromTheRight)
{
    EXPECT_EQ(FormatWithCommas(GetParam().n), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatWithCommasTest,
                         ::testing::Values(Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"},
                                           Case{1234567, "1,234,567"}, Case{4294967295u, "4,294,967,295"}));

// A phone set to a language that groups with "." or not at all still shows "1,000".
TEST(FormatWithCommas, IgnoresTheGlobalLocale)
{
    struct DotGrouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\2"; }
    };
    // The new locale takes ownership of the facet, so nothing deletes it here.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new DotGrouping));
    std::string text = FormatWithCommas(1234567);
    std::locale::global(saved);
    EXPECT_EQ(text, "1,234,567");
}

} // namespace
