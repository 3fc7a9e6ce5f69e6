#include "harness/EngineTest.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/Log.h"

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

TEST_F(AudioTest, AMissingFilePlaysNothing)
{
    LogCapture logs;
    EXPECT_EQ(AudioEngine::play2d("sound/none.ogg"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(AudioEngine::journal().empty());
    EXPECT_TRUE(logs.contains("sound/none.ogg"));
}

} // namespace
