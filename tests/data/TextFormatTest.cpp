// Formats from the text files are used only with the arguments they were checked to take.
#include "data/TextFormat.h"

#include "engine/services/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, ConversionsMustMatchTheArgumentsExactly)
{
    struct Case {
        const char* format;
        const char* kinds;
        bool takes;
    };
    const Case cases[] = {
        {"%s plays %s with %s", "sss", true},
        {"%s: %u points (best %u)", "suu", true},
        {"100%% sure, %s", "s", true},
        {"%-10s|%5u|%3s", "sus", true},
        {"%.3s", "s", false},           // could cut a character in half
        {"no conversions", "", true},
        {"%s %s", "sss", false},        // too few
        {"%s %s %s %s", "sss", false},  // reads past the arguments
        {"%s %d %u", "suu", false},     // signed where unsigned is passed
        {"%s %u %s", "suu", false},     // a number read as a string pointer
        {"%n", "", false},
        {"%s %lu %u", "suu", false},
        {"%*s", "s", false},
        {"%1$s", "s", false},
        {"%99999s", "s", false},
        {"trailing %", "", false},
        {"%x", "u", false},
        // Flags the C library leaves undefined for these conversions.
        {"%#s", "s", false},
        {"%#u", "u", false},
        {"%05s", "s", false},
        {"%05u|%-08d", "ud", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TextFormatTakes(c.format, c.kinds), c.takes) << c.format;
}

TEST(TextFormat, FormatsWhenItMatchesAndShowsThePlainTextWhenNot)
{
    EXPECT_EQ(FormatDataText("%s: %u points, best %u", {"Frostel", 1200u, 5300u}), "Frostel: 1200 points, best 5300");
    EXPECT_EQ(FormatDataText("%s & %s & %s", {"a", "b", "c"}), "a & b & c");
    EXPECT_EQ(FormatDataText("100%% %s", {"Santa"}), "100% Santa");
    engine::LogCapture log;
    EXPECT_EQ(FormatDataText("%s %s %s %s", {"a", "b", "c"}), "%s %s %s %s");
    EXPECT_TRUE(log.contains("text format does not take"));
    EXPECT_EQ(FormatDataText("%s %s", {"a", 5u, 6u}), "%s %s");
}

TEST(TextFormat, OutputIsCutToTheBufferAtACharacterBoundary)
{
    std::string longName;
    for (int i = 0; i < 1000; ++i) longName += "\xEB\x88\x88";  // a Korean syllable, 3 bytes
    std::string out = FormatDataText("x%s", {longName});
    EXPECT_LE(out.size(), TEXT_FORMAT_BUFFER_SIZE - 1);
    EXPECT_EQ(out.size(), 1u + 3u * ((TEXT_FORMAT_BUFFER_SIZE - 2) / 3)) << "whole characters only";
    EXPECT_EQ(out.substr(0, 4), "x\xEB\x88\x88");

    // Stray continuation bytes are broken text: the cut falls at the limit, nothing more.
    std::string stray(3000, '\x88');
    EXPECT_EQ(FormatDataText(stray, {}).size(), TEXT_FORMAT_BUFFER_SIZE - 1);

    std::string longFormat(5000, 'a');
    EXPECT_EQ(FormatDataText(longFormat + "%s", {"b"}).size(), TEXT_FORMAT_BUFFER_SIZE - 1);
    EXPECT_EQ(FormatDataText(longFormat + "%s %s", {"b"}).size(), TEXT_FORMAT_BUFFER_SIZE - 1);
    EXPECT_EQ(FormatDataText("%999s|", {"z"}, 16), std::string(15, ' '));
}

} // namespace
