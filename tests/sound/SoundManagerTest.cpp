// The sound manager on the engine's silent audio back end, whose journal records every call.
#include "sound/SoundManager.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Op = engine::AudioJournalEntry::Op;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& fu = engine::FileUtils::getInstance();
        m_savedPaths = fu.getSearchPaths();
        fu.setSearchPaths({m_assets.path()});
        engine::AudioEngine::useSilentBackend();
        engine::AudioEngine::reset();
        m_sound = CSoundManager::Create();
        // Every sound of the game exists, as in the built asset tree.
        for (int kind = 0; kind < SOUND_KIND_MAX; ++kind) {
            std::string path = m_sound->GetSoundFilePath(static_cast<SOUND_KIND>(kind));
            std::filesystem::create_directories(std::filesystem::path(m_assets.file(path)).parent_path());
            m_assets.write(path, "ogg");
        }
    }
    void TearDown() override
    {
        CSoundManager::Release();
        engine::AudioEngine::reset();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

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
    for (int frame = 0; frame < 5; ++frame) m_sound->Update(0.25f);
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
    engine::AudioEngine::clearJournal();
    m_sound->MusicFade(0.5f, 1.0f);
    m_sound->Update(0.3f);  // 0.3 + 0.7 * 0.6
    m_sound->Update(0.3f);  // would be 1.14
    ASSERT_EQ(volumesSet().size(), 2u);
    EXPECT_NEAR(volumesSet()[0], 0.72f, 1e-5);
    EXPECT_EQ(volumesSet()[1], 1.0f);
}

TEST_F(SoundManagerTest, FadeWithoutTimeChangesNothing)
{
    m_sound->PlayGameMusic(SOUND_KIND_158);
    engine::AudioEngine::clearJournal();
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
    m_sound->SetMute(false);
    EXPECT_EQ(count(Op::Play), 0) << "an effect asked for while muted is never started";
    EXPECT_FLOAT_EQ(engine::AudioEngine::getVolume(music), 0.25f);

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

} // namespace
