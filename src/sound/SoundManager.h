#pragma once
// The one owner of the game's audio: a music track at a time, short effects, the global
// mute, the music volume that panels turn down while open, and the timed music fade that
// the scenes' per-frame updates drive.
//
// While a "thank you" speaks, the music steps back a few dB so the voice's consonants come
// through, and comes back when it is over: the voice duck. It only scales what the music's
// audio id is given; the music volume the game sets (and fades, and keeps while muted)
// stays what it is and means what it meant. The duck follows the audio's own clock (the
// engine's frames), not the scenes' updates: a voice that starts as a level-up show holds
// the game still speaks on, and the music must come back when it ends.
#include "sound/SoundKind.h"

#include <array>
#include <string>
#include <vector>

class CSoundManager {
public:
    static CSoundManager* m_pInstance;
    static CSoundManager* Create();
    static void Release();
    // The one way to the manager. The application makes it before the first scene and
    // releases it after the last, so everything the game runs finds it there; a call
    // outside that time is a fault, and stops the program at once.
    static CSoundManager& GetInstance();

    // No audio id; also what PlayEffect answers when it started nothing (0 is a real id).
    static constexpr int NO_AUDIO = -1;

    // The voice duck: how far the music steps back under a voice line, how quickly it goes
    // down (the voice files begin 0.1 s before their first sound, so the music is down as
    // the word starts) and how gently it comes back up after the line.
    static constexpr float kVoiceDuckDb = -6.0f;
    static constexpr float kVoiceDuckAttack = 0.08f;
    static constexpr float kVoiceDuckRelease = 0.35f;
    static bool IsVoiceLine(SOUND_KIND kind);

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
    // Moves the voice duck on by dt seconds (from the audio engine's frame hook).
    void UpdateVoiceDuck(float dt);

    void PlayUIClickSound();
    void PlayUIErrorSound();
    void PlayOpenWindowSound();
    void PlayCloseWindowSound();

    bool IsMute() const { return m_bMute; }
    int GetMusicAudioID() const { return m_nMusicAudioID; }
    float GetMusicVolume() const { return m_fMusicVolume; }
    float GetEffectVolume() const { return m_fEffectVolume; }
    bool IsFading() const { return m_fFadeTimeLeft > 0.0f; }
    // How far the voice duck holds the music down now, in dB (0: not at all).
    float GetVoiceDuckDb() const { return m_fVoiceDuckDb; }
    const std::string& GetSoundFilePath(SOUND_KIND kind) const;

private:
    CSoundManager();
    // What the music's id is given: nothing while muted, else its volume under the duck.
    float AppliedMusicVolume() const;
    void ApplyMusicVolume();

    bool m_bMute = false;
    int m_nMusicAudioID = NO_AUDIO;
    float m_fMusicVolume = 1.0f;
    float m_fEffectVolume = 1.0f;
    float m_fFadeStartVolume = 0.0f;
    float m_fFadeTargetVolume = 0.0f;
    float m_fFadeTimeLeft = -1.0f;
    float m_fFadeDuration = 1.0f;
    std::array<std::string, SOUND_KIND_MAX> m_strSoundFilePath;
    std::vector<int> m_vecVoiceIDs;  // voice lines still speaking
    float m_fVoiceDuckDb = 0.0f;
};
