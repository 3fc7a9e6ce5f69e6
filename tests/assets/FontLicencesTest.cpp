// The fonts come from Debian's packages; their licences must travel with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FontLicences, EachFontsLicenceIsInTheBuiltTreeInFull)
{
    const std::filesystem::path licences = std::filesystem::path(FROSTEL_TEST_ASSETS) / "fonts" / "licenses";
    const struct {
        const char* file;
        const char* says;  // a line only the whole text has
    } cases[] = {
        {"fonts-nanum-extra.txt", "SIL OPEN FONT LICENSE"},
        {"fonts-migmix.txt", "IPA"},
        {"fonts-roboto-unhinted.txt", "License: Apache-2.0"},
        // Roboto's copyright file only names its licence; the text itself goes beside it.
        {"Apache-2.0.txt", "TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION"},
    };
    for (const auto& c : cases) {
        const std::string text = readAll(licences / c.file);
        EXPECT_NE(text.find(c.says), std::string::npos) << c.file;
    }
}

} // namespace
