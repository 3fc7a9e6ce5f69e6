// SDL_mixer playback on SDL's dummy audio driver: the game's music streams from its file,
// effects are decoded, and the calls the screens make reach whichever plays the id.
#include "harness/EngineTest.h"

#include "engine/backend/MasterBus.h"
#include "engine/backend/SdlAudio.h"
#include "engine/services/AudioEngine.h"

#include <SDL_mixer.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

const char* const kGameMusic = "sound/android/econovation/158.ogg";             // 77 s
const char* const kMenuMusic = "sound/android/music_box_joy_to_the_world.ogg";  // 27 s
const char* const kClick = "sound/android/econovation/fx/click2.ogg";
const char* const kHit = "sound/android/jfxr/test/hit1.ogg";

class SdlAudioTest : public harness::EngineTest {
protected:
    void SetUp() override
    {
        harness::EngineTest::SetUp();
        ASSERT_TRUE(backend::SdlAudio::open());
        auto audio = std::make_unique<backend::SdlAudio>();
        sdl = audio.get();
        AudioEngine::setBackend(std::move(audio));
    }
    void TearDown() override
    {
        AudioEngine::useSilentBackend();
        backend::SdlAudio::close();
        harness::EngineTest::TearDown();
    }
    backend::SdlAudio* sdl = nullptr;
};

TEST_F(SdlAudioTest, TheMusicStreamsWhileEffectsAreDecoded)
{
    const int music = AudioEngine::play2d(kGameMusic, true, 0.5f);
    ASSERT_GE(music, 0);
    EXPECT_EQ(sdl->streamedId(), music);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(sdl->decodedBytes(), 0u);  // 77 s of samples would be 13 MB

    const int click = AudioEngine::play2d(kClick);
    ASSERT_GE(click, 0);
    EXPECT_GT(sdl->decodedBytes(), 0u);
    EXPECT_EQ(sdl->streamedId(), music);

    sdl->poll();  // a looping track never ends on its own
    EXPECT_TRUE(AudioEngine::isPlaying(music));
    AudioEngine::stop(music);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(sdl->streamedId(), -1);
}

TEST_F(SdlAudioTest, PauseResumeAndVolumeReachTheStreamedTrack)
{
    const int music = AudioEngine::play2d(kGameMusic, true, 1.0f);
    ASSERT_EQ(sdl->streamedId(), music);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    AudioEngine::setVolume(music, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    AudioEngine::pauseAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    sdl->poll();  // paused is not ended
    EXPECT_TRUE(AudioEngine::isPlaying(music));
    AudioEngine::resumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(SdlAudioTest, OnlyOneLongLoopStreamsAndShortLoopsAreDecoded)
{
    // A short looping effect stays a decoded sound.
    const int loopClick = AudioEngine::play2d(kClick, true, 1.0f);
    ASSERT_GE(loopClick, 0);
    EXPECT_EQ(sdl->streamedId(), -1);
    const size_t clickBytes = sdl->decodedBytes();
    EXPECT_GT(clickBytes, 0u);

    // While one track streams, a second long loop still plays, decoded.
    const int game = AudioEngine::play2d(kGameMusic, true, 1.0f);
    const int menu = AudioEngine::play2d(kMenuMusic, true, 1.0f);
    ASSERT_GE(menu, 0);
    EXPECT_EQ(sdl->streamedId(), game);
    EXPECT_GT(sdl->decodedBytes(), clickBytes + 4'000'000u);
    EXPECT_TRUE(AudioEngine::isPlaying(menu));

    // Once the stream is free again, a long loop that is not decoded yet takes it.
    AudioEngine::stop(game);
    AudioEngine::stop(menu);
    const int again = AudioEngine::play2d(kGameMusic, true, 1.0f);
    EXPECT_EQ(sdl->streamedId(), again);
}

TEST_F(SdlAudioTest, AFileThatCannotBeReadPlaysNothing)
{
    EXPECT_FALSE(sdl->play(7, "/nonexistent/music.ogg", true, 1.0f));
    EXPECT_EQ(sdl->streamedId(), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// Sounds landing together add up past full scale: the mixer keeps the whole sum (it mixes
// in float) and the master bus brings it down before the device.
TEST_F(SdlAudioTest, EverythingMixedPassesThroughTheMasterBus)
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(format, AUDIO_F32SYS);
    const backend::MasterBus* bus = backend::SdlAudio::masterBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_FLOAT_EQ(bus->limiterGain(), 1.0f);
    for (int i = 0; i < 8; ++i) ASSERT_GE(AudioEngine::play2d(kHit), 0);
    // The dummy device takes the mix in real time; the limiter turns down as it arrives.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bus->limiterGain() >= 1.0f && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(bus->limiterGain(), 1.0f);
}

} // namespace
