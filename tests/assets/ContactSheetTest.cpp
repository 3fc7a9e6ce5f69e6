// `make contact-sheet`: every image of a tree on one labelled sheet.
#include "harness/ProgramRun.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The labels need a font; the sheet must be made with what the tree and Debian's
// ImageMagick have, nothing else installed.
TEST(ContactSheet, LabelsEveryImageWithAFontOfTheTree)
{
    harness::TempDir dir;
    const fs::path built = FROSTEL_TEST_ASSETS;
    fs::create_directories(dir.file("tree/ui"));
    fs::create_directories(dir.file("tree/fonts"));
    fs::copy_file(built / "white.png", dir.file("tree/white.png"));
    fs::copy_file(built / "ui/pause_icon_128.png", dir.file("tree/ui/pause_icon_128.png"));
    fs::copy_file(built / "fonts/helsinki.ttf", dir.file("tree/fonts/helsinki.ttf"));

    auto run = harness::runCommand("bash " FROSTEL_SOURCE_DIR "/tools/contact_sheet.sh " + dir.file("tree") + " " +
                                   dir.file("sheet.png"));
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("unable to read font"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2 images"), std::string::npos) << run.output;
    ASSERT_TRUE(fs::exists(dir.file("sheet.png")));
    EXPECT_GT(fs::file_size(dir.file("sheet.png")), 0u);
}

} // namespace
