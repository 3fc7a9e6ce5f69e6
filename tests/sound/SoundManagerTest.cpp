// The sound manager on the engine's silent audio back end, whose journal records every call.
#include "sound/SoundManager.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using Op = engine::AudioJournalEntry::Op;

// Each test gets a new manager over its own folder of sounds, and judges it by what reaches the
// engine: the journal's entries, or the volume of the music's id. Two clocks run apart. The
// manager's Update moves a fade, while the engine's update, stepped by frames(), moves the voice
// duck and lets sounds end, so a test must step the clock of what it checks, or both. The engine,
// the file utilities and the manager are shared by the whole process, which is why SetUp puts them
// in a known state and TearDown undoes it.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& fu = engine::FileUtils::getInstance();
        // Kept because the tests share one FileUtils: without the old paths put back, later tests
        // would search this test's temporary folder.
        m_savedPaths = fu.getSearchPaths();
        fu.setSearchPaths({m_assets.path()});
        engine::AudioEngine::useSilentBackend();
        engine::AudioEngine::reset();
        m_sound = CSoundManager::Create();
        // Every sound of the game exists, as in the built asset tree. The voice lines are the
        // built ones, so that they last as long as they do in the game.
        for (int kind = 0; kind < SOUND_KIND_MAX; ++kind) {
            std::string path = m_sound->GetSoundFilePath(static_cast<SOUND_KIND>(kind));
            // Sound paths have folders in them, and copy_file makes none, so the parent must exist
            // before a voice line is copied.
            std::filesystem::create_directories(std::filesystem::path(m_assets.file(path)).parent_path());
            if (CSoundManager::IsVoiceLine(static_cast<SOUND_KIND>(kind)))
                std::filesystem::copy_file(std::string(FROSTEL_TEST_ASSETS) + "/" + path, m_assets.file(path));
            else
                m_assets.write(path, "ogg");
        }
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager goes first, then the engine is reset, then the search
        // paths return.
        CSoundManager::Release();
        engine::AudioEngine::reset();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

    // Takes just the Volume entries since the journal was last cleared, in order. The volume a
    // sound starts with is in its Play entry and is not counted here.
    static std::vector<float> volumesSet()
    {
        std::vector<float> v;
        for (const auto& e : engine::AudioEngine::journal())
            if (e.op == Op::Volume) v.push_back(e.volume);
        return v;
    }
    static int count(Op op)
    {
        int n = 0;
        for (const auto& e : engine::AudioEngine::journal()) n += e.op == op;
        return n;
    }

    // Frames of the engine, as the director steps them (the voice duck moves with them).
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) engine::AudioEngine::update(1.0f / 60);
    }
    // What the engine was given for the music, with mute and duck applied; GetMusicVolume gives
    // the volume the game asked for. It needs a track, as the id is NO_AUDIO once the music is
    // stopped.
    float musicVolume() const { return engine::AudioEngine::getVolume(m_sound->GetMusicAudioID()); }

    harness::TempDir m_assets;
    CSoundManager* m_sound = nullptr;
    std::vector<std::string> m_savedPaths;
};

TEST_F(SoundManagerTest, FadeOutStepsDownEveryFrameAndThenStops)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    engine::AudioEngine::clearJournal();
    m_sound->MusicFade(1.0f, 0.0f);
    engine::LogCapture log;
    // A fade of 1 s in steps of 0.25 s is done after four updates; the fifth must send and log
    // nothing more.
    for (int frame = 0; frame < 5; ++frame) m_sound->Update(0.25f);
    // Exact comparison works because quarters have no rounding in a float.
    EXPECT_EQ(volumesSet(), (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"vol : 0.750000", "vol : 0.500000", "vol : 0.250000",
                                                     "vol : 0.000000"}));
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 0.0f);
    EXPECT_FALSE(m_sound->IsFading());
}

TEST_F(SoundManagerTest, FadeThatOvershootsIsClampedToTheTarget)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    m_sound->SetMusicVolume(0.3f);
    // Cleared after SetMusicVolume, so that its own entry is not taken for a step of the fade.
    engine::AudioEngine::clearJournal();
    m_sound->MusicFade(0.5f, 1.0f);
    m_sound->Update(0.3f);  // 0.3 + 0.7 * 0.6
    m_sound->Update(0.3f);  // would be 1.14
    ASSERT_EQ(volumesSet().size(), 2u);
    EXPECT_NEAR(volumesSet()[0], 0.72f, 1e-5);
    // Compared exactly, unlike the step before it: a clamped fade lands on the target itself, not
    // near it.
    EXPECT_EQ(volumesSet()[1], 1.0f);
}

TEST_F(SoundManagerTest, FadeWithoutTimeChangesNothing)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    engine::AudioEngine::clearJournal();
    // Neither length may act as an instant fade: the target is 0, yet no volume is sent and the
    // music stays at 1.
    for (float time : {0.0f, -1.0f}) {
        m_sound->MusicFade(time, 0.0f);
        m_sound->Update(0.25f);
    }
    EXPECT_TRUE(volumesSet().empty());
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, MuteKeepsTheMusicRunningSilentAndNeverStartsEffects)
{
    m_sound->PlayGameMusic(SOUND_KIND_MUSIC_BOX);
    int music = m_sound->GetMusicAudioID();
    m_sound->SetMute(true);
    EXPECT_TRUE(engine::AudioEngine::isPlaying(music));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(music), 0.0f);

    m_sound->SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(music), 0.0f) << "stored only, while muted";
    engine::AudioEngine::clearJournal();
    EXPECT_EQ(m_sound->PlayEffect(SOUND_KIND_CLICK), CSoundManager::NO_AUDIO);
    m_sound->PlayUIErrorSound();
    // Unmuted before the count, so an effect held back and started late would be caught too.
    m_sound->SetMute(false);
    EXPECT_EQ(count(Op::Play), 0) << "an effect asked for while muted is never started";
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(music), 0.25f);

    // The track is stopped first so that the next one has to start while mute is already on.
    m_sound->StopGameMusic();
    m_sound->SetMute(true);
    m_sound->PlayGameMusic(SOUND_KIND_158);
    ASSERT_FALSE(engine::AudioEngine::journal().empty());
    EXPECT_FLOAT_EQ(engine::AudioEngine::journal().back().volume, 0.0f) << "music starts silent while muted";
}

TEST_F(SoundManagerTest, MissingMusicKeepsTheTrackButEndsTheFade)
{
    m_sound->PlayGameMusic(SOUND_KIND_MUSIC_BOX);
    int music = m_sound->GetMusicAudioID();
    // A fade is left running here so the failed start below can be seen to end it.
    m_sound->MusicFade(0.7f, 0.0f);
    m_sound->PlayGameMusic("sound/android/nothing_here.ogg");
    EXPECT_EQ(m_sound->GetMusicAudioID(), music);
    EXPECT_TRUE(engine::AudioEngine::isPlaying(music));
    EXPECT_FALSE(m_sound->IsFading());
    EXPECT_EQ(m_sound->PlayEffect(std::string("sound/android/nothing_here.ogg")), CSoundManager::NO_AUDIO);
}

TEST_F(SoundManagerTest, ANewTrackStopsTheOldOne)
{
    m_sound->PlayGameMusic(SOUND_KIND_MUSIC_BOX);
    int first = m_sound->GetMusicAudioID();
    m_sound->PlayGameMusic(SOUND_KIND_158);
    EXPECT_FALSE(engine::AudioEngine::isPlaying(first));
    EXPECT_TRUE(engine::AudioEngine::isPlaying(m_sound->GetMusicAudioID()));
    // Read before the next call to the manager, which may add entries and move the last one.
    const auto& last = engine::AudioEngine::journal().back();
    EXPECT_EQ(last.path, "sound/android/econovation/158.ogg");
    EXPECT_TRUE(last.loop);
    m_sound->StopGameMusic();
    EXPECT_EQ(m_sound->GetMusicAudioID(), CSoundManager::NO_AUDIO);

    m_sound->MusicFade(1.0f, 0.0f);
    engine::AudioEngine::clearJournal();
    m_sound->StopGameMusic();
    EXPECT_FALSE(m_sound->IsFading());
    EXPECT_TRUE(engine::AudioEngine::journal().empty()) << "no music: only the fade ends";
}

TEST_F(SoundManagerTest, EffectsPlayOnceAtTheirVolumeTimesTheEffectVolume)
{
    m_sound->SetEffectVolume(0.5f);
    // The two volumes multiply: 0.8 * 0.5 = 0.4.
    int id = m_sound->PlayEffect(SOUND_KIND_COIN, false, 0.8f);
    EXPECT_GE(id, 0);
    const auto& played = engine::AudioEngine::journal().back();
    EXPECT_EQ(played.path, "sound/android/jfxr/coin5.ogg");
    EXPECT_FALSE(played.loop);
    EXPECT_FLOAT_EQ(played.volume, 0.4f);
    m_sound->StopEffect(id);
    EXPECT_FALSE(engine::AudioEngine::isPlaying(id));

    engine::AudioEngine::clearJournal();
    m_sound->PlayUIClickSound();
    m_sound->PlayOpenWindowSound();
    m_sound->PlayCloseWindowSound();
    m_sound->Pause();
    m_sound->Resume();
    std::vector<std::string> paths;
    for (const auto& e : engine::AudioEngine::journal())
        if (e.op == Op::Play) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"sound/android/econovation/fx/click2.ogg",
                                               "sound/android/jfxr/open_panel.ogg",
                                               "sound/android/jfxr/close_panel.ogg"}));
    EXPECT_EQ(count(Op::PauseAll), 1);
    EXPECT_EQ(count(Op::ResumeAll), 1);
}

// The duck is given in decibels and the engine takes a linear volume: 10^(dB / 20), so -20 dB
// would be 0.1.
const float kDucked = std::pow(10.0f, CSoundManager::kVoiceDuckDb / 20.0f);

TEST_F(SoundManagerTest, AVoiceLineDucksTheMusicSmoothlyAndItComesBackWhenTheLineEnds)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    engine::AudioEngine::clearJournal();
    const int voice = m_sound->PlayEffect(SOUND_KIND_THANKS_2);
    ASSERT_GE(voice, 0);
    frames(1);
    EXPECT_LT(musicVolume(), 1.0f) << "down from the first frame";
    // The cast drops any part of a frame; the frame already stepped above makes up for it.
    frames(static_cast<int>(CSoundManager::kVoiceDuckAttack * 60));
    EXPECT_FLOAT_EQ(musicVolume(), kDucked);
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 1.0f) << "the volume the game set is untouched";
    // Down and back up in steps no bigger than a frame's share of the ramp: no jump, no click.
    const float stepDb = -CSoundManager::kVoiceDuckDb / (CSoundManager::kVoiceDuckAttack * 60) + 0.01f;
    frames(120);  // the line (under a second) ends by itself and the music comes back
    EXPECT_FALSE(engine::AudioEngine::isPlaying(voice));
    EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m_sound->GetVoiceDuckDb(), 0.0f);
    // The music started at full volume, so the first step is measured from 1.
    float last = 1.0f;
    int down = 0, up = 0;
    for (float v : volumesSet()) {
        // The ratio of neighbouring volumes in decibels, so the limit is the same at any loudness:
        // 1.0 to 0.5 would be a step of about 6 dB.
        EXPECT_LE(std::fabs(20 * std::log10(v / last)), stepDb);
        (v < last ? down : up)++;
        last = v;
    }
    EXPECT_GE(down, 4);
    // Both ways cover the same distance, so more steps up means smaller ones.
    EXPECT_GT(up, down) << "it comes back more gently than it went down";
    const size_t settled = volumesSet().size();
    frames(30);
    EXPECT_EQ(volumesSet().size(), settled) << "nothing more is sent once the music is back";
}

TEST_F(SoundManagerTest, OnlyTheVoiceLinesDuckTheMusic)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    engine::AudioEngine::clearJournal();
    for (SOUND_KIND kind : {SOUND_KIND_HIT, SOUND_KIND_COIN, SOUND_KIND_SCREAM, SOUND_KIND_CLICK}) m_sound->PlayEffect(kind);
    frames(30);
    // The list covers every id, so this also shows that playing the effects sets no volume
    // afterwards.
    EXPECT_TRUE(volumesSet().empty());
    for (SOUND_KIND kind : {SOUND_KIND_THANKS_1, SOUND_KIND_THANKS_2, SOUND_KIND_THANKS_3}) {
        m_sound->PlayEffect(kind);
        frames(10);
        EXPECT_FLOAT_EQ(musicVolume(), kDucked) << kind;
        // Two seconds cover the rest of the line and the way back up, so the next kind starts from
        // unducked music.
        frames(120);
        EXPECT_FLOAT_EQ(musicVolume(), 1.0f) << kind;
    }
}

// The duck only scales what the music's id is given: every volume rule of the game means
// what it meant while a voice speaks.
TEST_F(SoundManagerTest, VolumeMuteAndFadeKeepTheirMeaningUnderTheDuck)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    const int voice = m_sound->PlayEffect(SOUND_KIND_THANKS_1);
    frames(10);
    m_sound->SetMusicVolume(0.25f);  // a panel opens over the game
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.25f * kDucked);

    m_sound->SetMute(true);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    m_sound->SetMusicVolume(0.3f);
    // Stepped while the voice still holds the duck, in case a frame of it sends the music a volume
    // despite the mute.
    frames(2);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f) << "muted stays silent, duck or not";
    EXPECT_EQ(m_sound->PlayEffect(SOUND_KIND_THANKS_3), CSoundManager::NO_AUDIO);
    m_sound->SetMute(false);
    EXPECT_FLOAT_EQ(musicVolume(), 0.3f * kDucked) << "the stored volume, under the voice still speaking";

    // Cutting the line short starts the way back up, so the duck rises while the fade falls.
    m_sound->StopEffect(voice);
    m_sound->MusicFade(1.0f, 0.0f);  // game over while the music comes back up
    // 70 frames are about 1.17 s, past the end of the 1 s fade. Both clocks step together, as in
    // the game's loop.
    for (int i = 0; i < 70; ++i) {
        m_sound->Update(1.0f / 60);
        frames(1);
    }
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    m_sound->MusicFade(0.5f, 1.0f);  // continued
    // 40 frames are about 0.67 s for a fade of 0.5 s. The two volumes agreeing at 1 afterwards
    // shows that nothing of the duck is left.
    for (int i = 0; i < 40; ++i) {
        m_sound->Update(1.0f / 60);
        frames(1);
    }
    EXPECT_FLOAT_EQ(m_sound->GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
}

} // namespace
