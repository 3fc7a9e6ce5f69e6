// What the log says about a save file that could not be used.
#include "data/SaveFile.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SaveFile, ParseErrorSaysWhatIsWrongWithTheFile)
{
    harness::TempDir saves;
    auto& files = engine::FileUtils::getInstance();
    // The writable path belongs to one shared FileUtils instance, so the old one is kept and put
    // back at the end for later tests.
    const std::string before = files.getWritablePath();
    files.setWritablePath(saves.path());
    saves.write("empty.json", "");
    saves.write("damaged.json", "{\"santa_coin\":");
    // A directory under the save's name: it exists, but cannot be read as a file.
    std::filesystem::create_directory(saves.file("folder.json"));

    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"never_saved.json", "never_saved.json: there is no saved file yet"},
        {"empty.json", "empty.json: the saved file is empty"},
        {"folder.json", "folder.json: the saved file cannot be read"},
        {"damaged.json", "damaged.json: not a JSON object"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        LogSaveParseError(c.file, ReadSaveFile(c.file));
        ASSERT_EQ(log.lines().size(), 2u) << c.file;
        EXPECT_EQ(log.lines()[0], "[12321] PARSE ERROR");
        // rfind with start 0 can match only at the beginning, so this is a prefix test and leaves
        // the rest of the line free.
        EXPECT_EQ(log.lines()[1].rfind(c.says, 0), 0u) << log.lines()[1];
    }
    files.setWritablePath(before);
}

} // namespace
