/*
 * Exercises the engine's service layer: random draws, file reading and writing, the clock, the
 * main-thread queue, logging and line breaking. Random numbers, time, file paths and queued work
 * are reached through static calls or shared instances, so state set in one test can outlast it;
 * several tests seed, restore or reset that state themselves. The file tests work in temporary
 * folders and check what is left on disk as well as the returned result. Number draws and line
 * breaks run as tables of cases, each with an answer worked out by hand.
 */
#include "harness/FullDisk.h"
#include "harness/TempDir.h"

#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/services/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <thread>

using namespace engine;

namespace {

// Each case: a seed, a range, and the value worked out from the generator's raw outputs
// with r = b - a + 1, s = floor((2^32 - 1) / r), x >= r*s drawn again, a + floor(x / s).
// With seed 5489 the generator's first outputs are 3499211612, 581869302, 3890346734.
struct IntCase {
    uint32_t seed;
    // Both ends belong to the range. The fields are 64 bits wide because a bound such as
    // 2999999999 is above the 32-bit signed maximum of 2147483647.
    int64_t a, b;
    int64_t expected;
};

class RandomInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(RandomInt, FollowsTheRejectionMethod)
{
    const IntCase& c = GetParam();
    // Seeding inside the test makes the next draw the generator's first, so a case's answer
    // doesn't depend on which tests ran earlier.
    Random::seed(c.seed);
    EXPECT_EQ(Random::randomInt(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomInt,
    ::testing::Values(
        // r = 100, s = 42949672: 3499211612 / s = 81.47 -> 1 + 81
        IntCase{5489, 1, 100, 82},
        // r = 4, s = 1073741823: 3499211612 / s = 3.26 -> 3
        IntCase{5489, 0, 3, 3},
        // r = 3e9, s = 1, r*s = 3e9: 3499211612 is drawn again; 581869302 is taken
        IntCase{5489, 0, 2999999999LL, 581869302},
        // a range of one value never needs the generator's answer
        IntCase{5489, 7, 7, 7},
        // r = 6, s = 715827882: 3499211612 / s = 4.88 -> -2 + 4
        IntCase{5489, -2, 3, 2}));

TEST(RandomInt, SameSeedSameDraws)
{
    Random::seed(99);
    std::vector<int64_t> first;
    // Twenty draws of ten values each: a generator that ignored the second seed would match them
    // all by chance about once in 10^20 runs.
    for (int i = 0; i < 20; ++i) first.push_back(Random::randomInt(0, 9));
    Random::seed(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::randomInt(0, 9), first[static_cast<size_t>(i)]);
}

TEST(RandomReal, StaysInsideTheHalfOpenRange)
{
    Random::seed(3);
    // The upper bound must never come up, even through float rounding, hence many draws. ASSERT
    // stops at the first bad value instead of reporting thousands.
    for (int i = 0; i < 10000; ++i) {
        float v = Random::randomReal(0.7f, 1.7f);
        ASSERT_GE(v, 0.7f);
        ASSERT_LT(v, 1.7f);
    }
}

TEST(FileUtils, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind)
{
    harness::TempDir dir;
    dir.write("save.json", "{\"coins\":100}");
    LogCapture logs;
    {
        // The inner block limits how long the failing disk lasts: it is gone before the checks
        // below read the folder.
        harness::FullDisk full(4);
        EXPECT_FALSE(FileUtils::getInstance().writeStringToFile("{\"coins\":0}", dir.file("save.json")));
    }
    EXPECT_EQ(dir.read("save.json"), "{\"coins\":100}");
    // Just the start of the temporary name is compared, because what follows the mark differs by
    // process and by write.
    EXPECT_TRUE(logs.contains("cannot write " + dir.file("save.json") + FileUtils::TEMPORARY_MARK)) << logs.text();
    // The empty braces are the end iterator, so this counts folder entries. One means the save
    // alone, with no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileUtils, AWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    harness::TempDir dir;
    dir.write("save.json", "old");
    EXPECT_TRUE(FileUtils::getInstance().writeStringToFile("new", dir.file("save.json")));
    EXPECT_EQ(dir.read("save.json"), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A missing parent folder is not created by the write; it is reported as a failure.
    EXPECT_FALSE(FileUtils::getInstance().writeStringToFile("x", dir.file("no/such/dir/save.json")));
}

// What another program (or the player) has put where the game writes.
TEST(FileUtils, AWriteNeverGoesThroughALinkNorIntoWhatIsNoPlainFile)
{
    namespace fs = std::filesystem;
    harness::TempDir dir;
    dir.write("notes.txt", "the player's own file");
    // Links at the temporary names this process takes next: each is passed over.
    for (int n = 0; n < 1000; ++n)
        fs::create_symlink(dir.file("notes.txt"),
                           dir.file("config.json" + std::string(FileUtils::TEMPORARY_MARK) + std::to_string(::getpid()) + "-" +
                                    std::to_string(n)));
    // Had the write opened one of those links, the text would have landed in notes.txt. It has to
    // find a name that is not taken, then put the finished file in place.
    EXPECT_TRUE(FileUtils::getInstance().writeStringToFile("{\"Sound\":true}", dir.file("config.json")));
    EXPECT_EQ(dir.read("notes.txt"), "the player's own file");
    EXPECT_EQ(dir.read("config.json"), "{\"Sound\":true}");
    // symlink_status looks at the entry itself. Plain status would follow a link and call it a
    // regular file too.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("config.json"))));

    // A save that is a link is replaced by the file, not written through.
    fs::create_symlink(dir.file("notes.txt"), dir.file("player.json"));
    EXPECT_TRUE(FileUtils::getInstance().writeStringToFile("{}", dir.file("player.json")));
    EXPECT_EQ(dir.read("notes.txt"), "the player's own file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("player.json"))));

    // A folder or a FIFO in a save's place stays as it is, and the write fails.
    fs::create_directory(dir.file("folder.json"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
    for (const char* name : {"folder.json", "fifo.json"}) {
        // A fresh capture for each name, so the message from the folder can't satisfy the check
        // for the FIFO.
        LogCapture logs;
        EXPECT_FALSE(FileUtils::getInstance().writeStringToFile("{}", dir.file(name))) << name;
        EXPECT_TRUE(logs.contains("it is not a plain file")) << logs.text();
    }
    EXPECT_TRUE(fs::is_directory(dir.file("folder.json")));
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo.json")));
}

TEST(FileUtils, OnlyAPlainFileIsRead)
{
    harness::TempDir dir;
    dir.write("plain.json", "{}");
    std::filesystem::create_directory(dir.file("folder.json"));
    // Nobody ever writes into it: opened the usual way, a read would wait for good.
    ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("fifo.json"), dir.file("link-to-fifo.json"));
    std::filesystem::create_symlink(dir.file("plain.json"), dir.file("link-to-plain.json"));
    using Result = FileUtils::ReadResult;
    // Reading judges a link by what it points to, unlike writing, which replaces the link: a link
    // to a plain file is read, and one to a FIFO is refused.
    const std::pair<const char*, Result> cases[] = {
        {"plain.json", Result::Read},          {"link-to-plain.json", Result::Read},
        {"folder.json", Result::NotAFile},     {"fifo.json", Result::NotAFile},
        {"link-to-fifo.json", Result::NotAFile}, {"missing.json", Result::Missing},
    };
    for (const auto& [name, expected] : cases) {
        // Starts out filled so that the check below proves a refused or missing file clears the
        // text rather than leaving the caller's old value.
        std::string text = "left over", error;
        EXPECT_EQ(FileUtils::readPlainFile(dir.file(name), text, error), expected) << name;
        EXPECT_EQ(text, expected == Result::Read ? "{}" : "") << name;
    }
}

TEST(FileUtils, LeftoverTemporaryFilesOfTheGivenFilesGoAndNothingElse)
{
    harness::TempDir dir;
    const std::string mark = FileUtils::TEMPORARY_MARK;
    // Four of these ten should go: config.json.tmp, the two listed files with mark, digits, dash,
    // digits (12-0 and 7-31), and the probe ending in digits. "x-1" and "12-" break the number
    // pattern, other.json is not in the list passed, and ".tmp.bak" merely begins like a
    // temporary.
    for (const std::string& name : {std::string("config.json.tmp"), "config.json" + mark + "12-0", "player.json" + mark + "7-31",
                                    "config.json" + mark + "x-1", "config.json" + mark + "12-", "other.json" + mark + "1-1",
                                    std::string("config.json"), std::string("config.json.tmp.bak"),
                                    std::string(FileUtils::WRITE_PROBE_MARK) + "4242",
                                    std::string(FileUtils::WRITE_PROBE_MARK) + "notes"})
        dir.write(name, "x");
    // Its name fits the pattern exactly, but it is a folder, so it must survive.
    std::filesystem::create_directory(dir.file("player.json" + mark + "8-1"));
    auto& files = FileUtils::getInstance();
    // The instance is shared, so its writable path is kept here and put back after the call.
    const std::string before = files.getWritablePath();
    files.setWritablePath(dir.path());
    EXPECT_EQ(files.removeLeftoverTemporaryFiles({"config.json", "player.json"}), 4);
    files.setWritablePath(before);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.insert(entry.path().filename());
    // Comparing whole sets catches a file wrongly removed as well as one wrongly kept.
    EXPECT_EQ(left, (std::set<std::string>{"config.json" + mark + "x-1", "config.json" + mark + "12-",
                                           "other.json" + mark + "1-1", "config.json", "config.json.tmp.bak",
                                           "player.json" + mark + "8-1",
                                           std::string(FileUtils::WRITE_PROBE_MARK) + "notes"}));
}

TEST(FileUtils, SearchPathsAreTriedInOrderAndAMissingFileReadsEmpty)
{
    harness::TempDir first, second;
    second.write("a.txt", "from second");
    second.write("b.txt", "b");
    first.write("a.txt", "from first");
    auto& files = FileUtils::getInstance();
    files.setSearchPaths({first.path(), second.path()});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "from first");
    EXPECT_EQ(files.getStringFromFile("b.txt"), "b");
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    // A missing file and an empty one both read as "", so existence has to be asked separately.
    EXPECT_FALSE(files.isFileExist("missing.txt"));
    // Setting the path also creates the missing folders, both levels here, and adds the closing
    // slash.
    files.setWritablePath(first.path() + "deeper/level");
    EXPECT_EQ(files.getWritablePath(), first.path() + "deeper/level/");
    EXPECT_TRUE(std::filesystem::is_directory(first.path() + "deeper/level"));
}

TEST(Clock, ASetClockMovesOnOnlyAsFramesAreStepped)
{
    auto t = Clock::parseLocal("2026-12-25T10:00:00");
    ASSERT_TRUE(t);
    // Stepping is switched on before the time is set, so real time passing during the test can't
    // upset the exact comparison after advance.
    Clock::setStepped(true);
    Clock::setNow(*t);
    std::tm local = Clock::localNow();
    // tm_mon counts from 0, so 11 is December.
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 25);
    EXPECT_EQ(local.tm_hour, 10);
    Clock::advance(90);
    EXPECT_EQ(Clock::now(), *t + 90);
    // The clock is shared by the whole process; later tests need it running normally again.
    Clock::setStepped(false);
    Clock::reset();
    EXPECT_FALSE(Clock::parseLocal("2026-13-01T00:00:00"));
    EXPECT_FALSE(Clock::parseLocal("tomorrow"));
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheThreadThatDrains)
{
    auto& queue = MainThreadQueue::getInstance();
    std::thread::id ranOn;
    std::thread worker([&] { queue.post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first means the post has finished before pending is read. The work itself still
    // waits, and its reference to ranOn stays valid until drain.
    worker.join();
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    // A default thread id matches no running thread, so this also fails if the work never ran.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Log, CaptureSeesFormattedLines)
{
    LogCapture logs;
    log("vol : %f", 0.5);
    // %f prints six decimals, hence 0.500000.
    EXPECT_EQ(logs.lines().back(), "vol : 0.500000");
    // A whole save file logged on a failed write is not cut short.
    std::string save(10000, 'x');
    log("%s", save.c_str());
    EXPECT_EQ(logs.lines().back(), save);
}

// Widths: every character is 10 wide, a space too.
float fixedWidth(const std::string& s)
{
    float n = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped, so a character
    // counts once, at its first byte. For EC 84 A0 only EC counts, giving 10 rather than 30.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) n += 10;
    return n;
}

struct BreakCase {
    const char* text;
    // Zero means no limit: the text then breaks at its own newlines alone.
    float width;
    std::vector<std::string> lines;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksAtSpacesOrElseBetweenCharacters)
{
    EXPECT_EQ(breakLines(GetParam().text, GetParam().width, fixedWidth), GetParam().lines);
}

// In the first case "merry christmas" would be 150 wide and "christmas to" 120, both over 100,
// while "to you" is 60 and stays together. The eight Korean characters split five and three. In
// the last case "ij kl" would be 50, over 40, so the leftover "ij" stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    ::testing::Values(BreakCase{"merry christmas to you", 100, {"merry", "christmas", "to you"}},
                      BreakCase{"short", 100, {"short"}}, BreakCase{"two\nlines", 0, {"two", "lines"}},
                      // Korean without spaces: five characters fit a line of 50
                      BreakCase{"\xEC\x84\xA0\xEB\xAC\xBC\xEC\x9D\x84\xEC\xA0\x84\xED\x95\xB4\xEC\xA3\xBC\xEC\x84\xB8\xEC\x9A\x94",
                                50,
                                {"\xEC\x84\xA0\xEB\xAC\xBC\xEC\x9D\x84\xEC\xA0\x84\xED\x95\xB4",
                                 "\xEC\xA3\xBC\xEC\x84\xB8\xEC\x9A\x94"}},
                      // a word longer than the line is cut between its characters
                      BreakCase{"abcdefghij kl", 40, {"abcd", "efgh", "ij", "kl"}}));

} // namespace
