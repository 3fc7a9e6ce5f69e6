#pragma once
// The one owner of the game's audio: a music track at a time, short effects, the global
// mute, the music volume that panels turn down while open, and the timed music fade that
// the scenes' per-frame updates drive.
#include "sound/SoundKind.h"

#include <array>
#include <string>

class CSoundManager {
public:
    static CSoundManager* m_pInstance;
    static CSoundManager* Create();
    static void Release();

    // No audio id; also what PlayEffect answers when it started nothing (0 is a real id).
    static constexpr int NO_AUDIO = -1;

    void InitData();
    void InitSoundFileListData();

    void PlayGameMusic(SOUND_KIND kind);
    void PlayGameMusic(const std::string& path);
    void StopGameMusic();
    int PlayEffect(SOUND_KIND kind, bool loop = false, float volume = 1.0f);
    int PlayEffect(const std::string& path, bool loop = false, float volume = 1.0f);
    void StopEffect(int audioId);

    void SetMute(bool mute);
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    void Pause();
    void Resume();

    void MusicFade(float time, float targetVolume);
    void UpdateMusicFade(float dt);
    void Update(float dt);

    void PlayUIClickSound();
    void PlayUIErrorSound();
    void PlayOpenWindowSound();
    void PlayCloseWindowSound();

    bool IsMute() const { return m_bMute; }
    int GetMusicAudioID() const { return m_nMusicAudioID; }
    float GetMusicVolume() const { return m_fMusicVolume; }
    float GetEffectVolume() const { return m_fEffectVolume; }
    bool IsFading() const { return m_fFadeTimeLeft > 0.0f; }
    const std::string& GetSoundFilePath(SOUND_KIND kind) const;

private:
    CSoundManager();

    bool m_bMute = false;
    int m_nMusicAudioID = NO_AUDIO;
    float m_fMusicVolume = 1.0f;
    float m_fEffectVolume = 1.0f;
    float m_fFadeStartVolume = 0.0f;
    float m_fFadeTargetVolume = 0.0f;
    float m_fFadeTimeLeft = -1.0f;
    float m_fFadeDuration = 1.0f;
    std::array<std::string, SOUND_KIND_MAX> m_strSoundFilePath;
};
