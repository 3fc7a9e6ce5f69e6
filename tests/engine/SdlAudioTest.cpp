// The mixer back end on SDL's dummy device, which mixes like a real one but plays nowhere.
#include "engine/backend/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::backend::SdlAudio;

namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SdlAudio::open()) << "the dummy device always opens";
    }
    void TearDown() override { SdlAudio::close(); }
    static std::string asset(const char* path) { return std::string(FROSTEL_TEST_ASSETS) + "/" + path; }
};

TEST_F(SdlAudioTest, MusicStreamsFromItsFileAndAnswersStopPauseAndVolume)
{
    const std::string music = asset("sound/android/music_box_joy_to_the_world.ogg");
    const std::string click = asset("sound/android/econovation/fx/click2.ogg");
    SdlAudio audio;
    ASSERT_TRUE(audio.play(1, music, true, 0.5f));
    EXPECT_EQ(audio.streamingId(), 1);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setVolume(1, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

    // An effect plays beside it on a channel; a second loop cannot take the one stream.
    ASSERT_TRUE(audio.play(2, click, false, 1.0f));
    ASSERT_TRUE(audio.play(3, music, true, 1.0f));
    EXPECT_EQ(audio.streamingId(), 1);
    EXPECT_GE(Mix_Playing(-1), 2);

    audio.pauseAll();
    EXPECT_TRUE(Mix_PausedMusic());
    audio.poll();
    EXPECT_EQ(audio.streamingId(), 1) << "paused music has not ended";
    audio.resumeAll();
    EXPECT_FALSE(Mix_PausedMusic());

    audio.stop(1);
    EXPECT_EQ(audio.streamingId(), -1);
    EXPECT_FALSE(Mix_PlayingMusic());
    // The stream is free again for the next track.
    ASSERT_TRUE(audio.play(4, music, true, 1.0f));
    EXPECT_EQ(audio.streamingId(), 4);
}

TEST_F(SdlAudioTest, AMusicFileThatCannotBeReadPlaysNothing)
{
    SdlAudio audio;
    EXPECT_FALSE(audio.play(1, asset("sound/no_such_music.ogg"), true, 1.0f));
    EXPECT_EQ(audio.streamingId(), -1);
}

} // namespace
