/*
 * Drives the audio engine without real sound and checks it through the journal of calls, the log
 * and whether an id still plays. Effects end by the frame clock, so the tests step frames to just
 * before and just after a sound's length, while loops must go on until stopped. For the lengths,
 * small Ogg files are built in memory, written to a temporary folder and played from there, broken
 * ones included.
 */
#include "harness/EngineTest.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <cstdint>
#include <string>

using namespace engine;

namespace {

using AudioTest = harness::EngineTest;
using Op = AudioJournalEntry::Op;

TEST_F(AudioTest, SilentBackEndKeepsAJournalOfEveryCall)
{
    const std::string path = "sound/android/econovation/fx/click2.ogg";
    int music = AudioEngine::play2d(path, true, 0.5f);
    int effect = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_GE(music, 0);
    EXPECT_NE(music, effect);
    AudioEngine::setVolume(music, 0.25f);
    AudioEngine::pauseAll();
    AudioEngine::resumeAll();
    AudioEngine::stop(music);
    AudioEngine::stop(music); // an id that ended is no longer valid: nothing happens

    const auto& j = AudioEngine::journal();
    // Two plays, the volume, the pause, the resume and one stop; the second stop leaves no entry.
    ASSERT_EQ(j.size(), 6u);
    EXPECT_EQ(j[0].op, Op::Play);
    EXPECT_EQ(j[0].path, path);
    EXPECT_TRUE(j[0].loop);
    EXPECT_FLOAT_EQ(j[0].volume, 0.5f);
    EXPECT_EQ(j[2].op, Op::Volume);
    EXPECT_FLOAT_EQ(j[2].volume, 0.25f);
    EXPECT_EQ(j[3].op, Op::PauseAll);
    EXPECT_EQ(j[4].op, Op::ResumeAll);
    EXPECT_EQ(j[5].op, Op::Stop);
    EXPECT_EQ(j[5].id, music);
    EXPECT_FALSE(AudioEngine::isPlaying(music));
    EXPECT_TRUE(AudioEngine::isPlaying(effect));
}

TEST_F(AudioTest, TheJournalKeepsTheNewestCallsAndStaysBounded)
{
    const std::string path = "sound/android/econovation/fx/click2.ogg";
    // Each round adds two entries, a play and a stop, so the loop makes four times the limit and
    // 246 more.
    const size_t calls = AudioEngine::kJournalLimit * 2 + 123;
    int last = -1;
    for (size_t i = 0; i < calls; ++i) {
        last = AudioEngine::play2d(path);
        AudioEngine::stop(last);
    }
    const auto& j = AudioEngine::journal();
    EXPECT_LT(j.size(), AudioEngine::kJournalLimit);
    // The lower bound allows old entries to be dropped many at a time, as long as at least half
    // the limit remains.
    EXPECT_GE(j.size(), AudioEngine::kJournalLimit / 2);
    // The newest calls, in order, to the last one.
    EXPECT_EQ(j.back().op, Op::Stop);
    EXPECT_EQ(j.back().id, last);
    EXPECT_EQ(j[j.size() - 2].op, Op::Play);
    EXPECT_EQ(j[j.size() - 2].id, last);
    EXPECT_GT(j.front().id, 0);
}

TEST_F(AudioTest, AMissingFilePlaysNothing)
{
    LogCapture logs;
    EXPECT_EQ(AudioEngine::play2d("sound/none.ogg"), AudioEngine::INVALID_AUDIO_ID);
    // A play that fails leaves no trace in the journal, only in the log.
    EXPECT_TRUE(AudioEngine::journal().empty());
    EXPECT_TRUE(logs.contains("sound/none.ogg"));
}

// --- how long a sound plays ---------------------------------------------------------------

const char* const kClick = "sound/android/econovation/fx/click2.ogg"; // 0.045 s

TEST_F(AudioTest, AnEffectEndsAfterItsLengthALoopPlaysUntilStopped)
{
    int effect = AudioEngine::play2d(kClick);
    int loop = AudioEngine::play2d(kClick, true);
    step(2); // 0.033 s
    EXPECT_TRUE(AudioEngine::isPlaying(effect));
    step(2); // 0.067 s
    EXPECT_FALSE(AudioEngine::isPlaying(effect)) << "an ended id reports not playing";
    // Asking about an id that has ended is allowed and gives 0.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.0f);
    stepSeconds(3);
    EXPECT_TRUE(AudioEngine::isPlaying(loop));
    AudioEngine::stop(loop);
    EXPECT_FALSE(AudioEngine::isPlaying(loop));
}

TEST_F(AudioTest, AnEffectWaitsWhileSoundIsPaused)
{
    int effect = AudioEngine::play2d(kClick);
    AudioEngine::pauseAll();
    // The pause is over twenty times as long as the click, yet none of it may count. After
    // resuming, the whole 0.045 s is still to come: playing after two frames, over after four.
    stepSeconds(1);
    EXPECT_TRUE(AudioEngine::isPlaying(effect));
    AudioEngine::resumeAll();
    step(2);
    EXPECT_TRUE(AudioEngine::isPlaying(effect));
    step(2);
    EXPECT_FALSE(AudioEngine::isPlaying(effect));
}

// Ogg files made here: a header page holding the stream's first packet, and a last page
// whose granule position counts the samples of the whole stream.
void putLE(std::string& out, uint64_t value, int bytes)
{
    // Lowest byte first. Past the eighth byte it writes zeros, because shifting a 64-bit value by
    // 64 or more is undefined; the 12-byte field in vorbisFile depends on this.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 8 ? (value >> (8 * i)) & 0xFF : 0);
}

// The type is 2 for the stream's first page, 4 for its last and 0 for one in between. A packet may
// have at most 65024 bytes, since the number of lacing values has to fit in one byte.
std::string oggPage(uint8_t type, uint64_t granule, uint32_t sequence, const std::string& packet)
{
    std::string page = "OggS";
    // Added on its own, because a zero inside the literal would end the string there.
    page += '\0';
    page += static_cast<char>(type);
    putLE(page, granule, 8);
    putLE(page, 0x4652, 4); // the stream's serial number
    putLE(page, sequence, 4);
    putLE(page, 0, 4); // checksum, which a reader of lengths has no need for
    std::string lacing;
    size_t left = packet.size();
    while (left >= 255) {
        lacing += static_cast<char>(255);
        left -= 255;
    }
    // Written even when it is 0: a value below 255 marks the packet's end. 300 bytes give 255, 45,
    // and 510 bytes give 255, 255, 0.
    lacing += static_cast<char>(left);
    page += static_cast<char>(lacing.size());
    return page + lacing + packet;
}

// The length is samples / rate, so 12000 at 8000 Hz is 1.5 s. The middle page carries half the
// count, so a reader that stopped there would get 0.75 s.
std::string vorbisFile(uint32_t rate, uint64_t samples)
{
    std::string id = "\x01vorbis";
    putLE(id, 0, 4); // version
    id += '\x01';    // channels
    putLE(id, rate, 4);
    putLE(id, 0, 12); // bit rates
    id += '\xB8';
    id += '\x01';
    // Audio pages in between end with a page of their own; the last one ends the stream.
    return oggPage(2, 0, 0, id) + oggPage(0, samples / 2, 1, std::string(300, 'a')) +
           oggPage(4, samples, 2, std::string(40, 'b'));
}

// The granule includes the pre-skip, so the sound lasts (48312 - 312) / 48000 = 1 s. Dividing by
// the 44100 in the header would give about 1.09 s and fail the test.
std::string opusFile(uint16_t preSkip, uint64_t granule)
{
    std::string head = "OpusHead";
    head += '\x01';
    head += '\x01';
    putLE(head, preSkip, 2);
    putLE(head, 44100, 4); // the rate it was made from; Opus always counts at 48 kHz
    putLE(head, 0, 3);
    return oggPage(2, 0, 0, head) + oggPage(4, granule, 1, std::string(20, 'c'));
}

struct SoundFile {
    const char* name;
    std::string bytes;
    float seconds; // < 0: its length cannot be read
};

void PrintTo(const SoundFile& c, std::ostream* os) { *os << c.name; }

class AudioLength : public harness::EngineTest, public ::testing::WithParamInterface<SoundFile> {};

TEST_P(AudioLength, AnEffectEndsWhenItsLengthHasPassed)
{
    const std::string name = std::string(GetParam().name) + ".ogg";
    tempDir().write(name, GetParam().bytes);
    FileUtils::getInstance().setSearchPaths({tempDir().path()});
    LogCapture log;
    int effect = AudioEngine::play2d(name);
    int loop = AudioEngine::play2d(name, true);
    // A file whose length cannot be read still gets a valid id, unlike a missing file.
    ASSERT_GE(effect, 0);
    ASSERT_GE(loop, 0);
    const float seconds = GetParam().seconds;
    if (seconds < 0) {
        // Logged once, played as a sound of no length: it ends with the next frame.
        EXPECT_EQ(log.count(name), 1);
        EXPECT_TRUE(AudioEngine::isPlaying(effect));
        step();
        EXPECT_FALSE(AudioEngine::isPlaying(effect));
    } else {
        EXPECT_TRUE(log.lines().empty());
        // Looks 0.05 s, three frames, to each side of the length: a 1.5 s sound plays at 1.45 s
        // and is over at 1.55 s.
        stepSeconds(seconds - 0.05f);
        EXPECT_TRUE(AudioEngine::isPlaying(effect));
        stepSeconds(0.1f);
        EXPECT_FALSE(AudioEngine::isPlaying(effect));
    }
    // The loop must outlast its file's length, and must go on even when that length could not be
    // read.
    stepSeconds(2);
    EXPECT_TRUE(AudioEngine::isPlaying(loop));
}

// The broken files fail at different points: CutShort ends inside the first page's header,
// HeaderOnly has no last page, and NoSampleRate would mean dividing by zero. "\x7f" stands apart
// from "FLAC" because F is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, AudioLength,
    ::testing::Values(SoundFile{"Vorbis", vorbisFile(8000, 12000), 1.5f},
                      SoundFile{"VorbisLongPacket", vorbisFile(44100, 44100 * 2), 2.0f},
                      SoundFile{"Opus", opusFile(312, 48000 + 312), 1.0f},
                      SoundFile{"NotOgg", "ogg", -1},
                      SoundFile{"Empty", "", -1},
                      SoundFile{"CutShort", vorbisFile(8000, 12000).substr(0, 20), -1},
                      SoundFile{"HeaderOnly", oggPage(2, 0, 0, "\x01vorbis"), -1},
                      SoundFile{"NoSampleRate", vorbisFile(0, 12000), -1},
                      SoundFile{"UnknownCodec", oggPage(2, 0, 0, "\x7f" "FLAC") + oggPage(4, 100, 1, "x"), -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
