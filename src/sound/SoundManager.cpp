/*
 * Plays the game's music and effects through the audio engine from one shared instance, which must
 * exist between Create and Release. One music track runs at a time; its stored volume, the mute
 * flag and the voice duck combine into the single value handed to the engine. Effects are
 * fire-and-forget, except that voice lines are remembered by audio id so the music can sink under
 * them. Two clocks drive it: the engine's frame hook moves the duck, while fades move only when
 * the owner calls Update.
 */
#include "sound/SoundManager.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/tooling/Inspectors.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <cmath>

CSoundManager* CSoundManager::m_pInstance = nullptr;

namespace {
const char* const kVoiceDuckHook = "soundManager.voiceDuck";
} // namespace

CSoundManager* CSoundManager::Create()
{
    // A second call hands back the existing instance, so the inspector and the frame hook are
    // registered once per instance.
    if (m_pInstance) return m_pInstance;
    m_pInstance = new CSoundManager();
    engine::Inspectors::add("soundManager", [](engine::JsonWriter& out) {
        const CSoundManager* self = CSoundManager::m_pInstance;
        out.StartObject();
        if (self) {
            out.Key("mute");
            out.Bool(self->m_bMute);
            out.Key("musicAudioID");
            out.Int(self->m_nMusicAudioID);
            out.Key("musicVolume");
            out.Double(self->m_fMusicVolume);
            out.Key("effectVolume");
            out.Double(self->m_fEffectVolume);
            out.Key("fadeTimeLeft");
            out.Double(self->m_fFadeTimeLeft);
            out.Key("fadeTargetVolume");
            out.Double(self->m_fFadeTargetVolume);
            out.Key("voiceDuckDb");
            out.Double(self->m_fVoiceDuckDb);
        }
        out.EndObject();
    });
    engine::AudioEngine::setFrameHook(kVoiceDuckHook, [](float dt) {
        CSoundManager::GetInstance().UpdateVoiceDuck(dt);
    });
    return m_pInstance;
}

void CSoundManager::Release()
{
    // The hook goes before the instance does: it calls GetInstance, which is fatal once the
    // pointer is null.
    engine::AudioEngine::setFrameHook(kVoiceDuckHook, nullptr);
    engine::Inspectors::remove("soundManager");
    delete m_pInstance;
    m_pInstance = nullptr;
}

CSoundManager& CSoundManager::GetInstance()
{
    if (!m_pInstance) engine::fatal("CSoundManager::GetInstance() before Create() or after Release()");
    return *m_pInstance;
}

CSoundManager::CSoundManager()
{
    InitData();
    m_fFadeStartVolume = 0.0f;
    m_fFadeTargetVolume = 0.0f;
    m_fFadeDuration = 1.0f;
    // A time left of zero or below means that no fade is running.
    m_fFadeTimeLeft = -1.0f;
}

void CSoundManager::InitData()
{
    m_fFadeTimeLeft = -1.0f;
    m_fMusicVolume = 1.0f;
    m_fEffectVolume = 1.0f;
    InitSoundFileListData();
}

void CSoundManager::InitSoundFileListData()
{
    // Indexed by SOUND_KIND, so the order must match the enum. A kind added without a path leaves
    // a null pointer here, which cannot be assigned to a std::string.
    static const char* const kPaths[SOUND_KIND_MAX] = {
        "sound/android/music_box_joy_to_the_world.ogg",
        "sound/android/econovation/158.ogg",
        "sound/android/econovation/cash.ogg",
        "sound/android/econovation/fx/030.ogg",
        "sound/android/econovation/fx/2011072937_123_1.ogg",
        "sound/android/econovation/fx/2012040320_1_101.ogg",
        "sound/android/econovation/fx/click2.ogg",
        "sound/android/econovation/fx/error2.ogg",
        "sound/android/econovation/fx/level_up2.ogg",
        "sound/android/freesound/costume_change_fx.ogg",
        "sound/android/freesound/scream_1.ogg",
        "sound/android/freesound/thanks_1.ogg",
        "sound/android/freesound/thanks_2.ogg",
        "sound/android/freesound/thanks_3.ogg",
        "sound/android/jfxr/test/hit1.ogg",
        "sound/android/jfxr/open_panel.ogg",
        "sound/android/jfxr/close_panel.ogg",
        "sound/android/jfxr/coin5.ogg",
        "sound/android/jfxr/start_click.ogg",
        "sound/android/jfxr/type2_bad.ogg",
    };
    for (int i = 0; i < SOUND_KIND_MAX; ++i) m_strSoundFilePath[i] = kPaths[i];
}

const std::string& CSoundManager::GetSoundFilePath(SOUND_KIND kind) const
{
    // Static because the function returns a reference, which has to outlive the call.
    // SOUND_KIND_MAX and values out of range end up here.
    static const std::string kNone;
    return kind >= 0 && kind < SOUND_KIND_MAX ? m_strSoundFilePath[kind] : kNone;
}

void CSoundManager::PlayGameMusic(SOUND_KIND kind) { PlayGameMusic(GetSoundFilePath(kind)); }

// Starts a looping track in place of the current one. A fade writes the stored music volume, so a
// track started after a fade to 0 stays silent until SetMusicVolume raises it.
void CSoundManager::PlayGameMusic(const std::string& path)
{
    // A new track always ends a fade, even when the file turns out to be missing.
    m_fFadeTimeLeft = -1.0f;
    // Checked before the old track is stopped, so a missing file costs no music.
    if (!engine::FileUtils::getInstance().isFileExist(path)) {
        engine::log("sound: no music file %s, the current music goes on", path.c_str());
        return;
    }
    if (m_nMusicAudioID >= 0) StopGameMusic();
    m_nMusicAudioID = engine::AudioEngine::play2d(path, true, AppliedMusicVolume());
}

void CSoundManager::StopGameMusic()
{
    m_fFadeTimeLeft = -1.0f;
    if (m_nMusicAudioID >= 0) {
        engine::AudioEngine::stop(m_nMusicAudioID);
        m_nMusicAudioID = NO_AUDIO;
    }
}

bool CSoundManager::IsVoiceLine(SOUND_KIND kind)
{
    return kind == SOUND_KIND_THANKS_1 || kind == SOUND_KIND_THANKS_2 || kind == SOUND_KIND_THANKS_3;
}

int CSoundManager::PlayEffect(SOUND_KIND kind, bool loop, float volume)
{
    const int id = PlayEffect(GetSoundFilePath(kind), loop, volume);
    // Only this overload knows the kind; a voice line played by its path does not duck the music.
    if (id != NO_AUDIO && IsVoiceLine(kind)) m_vecVoiceIDs.push_back(id);
    return id;
}

int CSoundManager::PlayEffect(const std::string& path, bool loop, float volume)
{
    // A muted effect is never started, so unlike the music it is not heard when the mute ends
    // midway.
    if (m_bMute) return NO_AUDIO;
    if (!engine::FileUtils::getInstance().isFileExist(path)) {
        engine::log("sound: no effect file %s", path.c_str());
        return NO_AUDIO;
    }
    return engine::AudioEngine::play2d(path, loop, volume * m_fEffectVolume);
}

void CSoundManager::StopEffect(int audioId)
{
    if (audioId >= 0) engine::AudioEngine::stop(audioId);
}

// The duck is in decibels and scales the stored volume without changing it: at -20 dB the factor
// is 0.1, so a volume of 0.8 plays at 0.08.
float CSoundManager::AppliedMusicVolume() const
{
    if (m_bMute) return 0.0f;
    // Exactly the music volume when nothing ducks it.
    return m_fVoiceDuckDb < 0.0f ? m_fMusicVolume * std::pow(10.0f, m_fVoiceDuckDb / 20.0f) : m_fMusicVolume;
}

void CSoundManager::ApplyMusicVolume()
{
    if (m_nMusicAudioID >= 0) engine::AudioEngine::setVolume(m_nMusicAudioID, AppliedMusicVolume());
}

void CSoundManager::SetMute(bool mute)
{
    m_bMute = mute;
    // The music keeps running while muted so that unmuting makes it heard at once.
    ApplyMusicVolume();
}

void CSoundManager::SetMusicVolume(float volume)
{
    m_fMusicVolume = volume;
    // While muted the value is only stored; SetMute(false) applies it.
    if (!m_bMute) ApplyMusicVolume();
}

void CSoundManager::UpdateVoiceDuck(float dt)
{
    // Ended voices are dropped first, so the release begins in the same frame in which the last
    // one is found finished.
    std::erase_if(m_vecVoiceIDs, [](int id) { return !engine::AudioEngine::isPlaying(id); });
    const float target = m_vecVoiceIDs.empty() ? 0.0f : kVoiceDuckDb;
    // The exact comparison works because max and min below land on the target itself. The steps
    // rely on kVoiceDuckDb being negative: adding it lowers the music, subtracting it raises it.
    if (m_fVoiceDuckDb == target) return;
    // Straight lines in dB: down over the attack time, back up over the release time.
    if (target < m_fVoiceDuckDb)
        m_fVoiceDuckDb = std::max(target, m_fVoiceDuckDb + kVoiceDuckDb * dt / kVoiceDuckAttack);
    else
        m_fVoiceDuckDb = std::min(target, m_fVoiceDuckDb - kVoiceDuckDb * dt / kVoiceDuckRelease);
    // A running fade sets the music's volume itself on every frame it moves, under the duck
    // as it stands then: one volume a frame, and a fade out only ever goes down.
    if (!m_bMute && !IsFading()) ApplyMusicVolume();
}

// Reaches only effects started afterwards; those already playing keep their volume.
void CSoundManager::SetEffectVolume(float volume) { m_fEffectVolume = volume; }

void CSoundManager::Pause() { engine::AudioEngine::pauseAll(); }

void CSoundManager::Resume() { engine::AudioEngine::resumeAll(); }

// Starts from the present volume, so a fade begun during another carries on without a jump. The
// time must be above zero, or UpdateMusicFade returns at once and the volume stays as it is.
void CSoundManager::MusicFade(float time, float targetVolume)
{
    m_fFadeStartVolume = m_fMusicVolume;
    m_fFadeTargetVolume = targetVolume;
    m_fFadeTimeLeft = time;
    m_fFadeDuration = time;
}

void CSoundManager::UpdateMusicFade(float dt)
{
    if (!(m_fFadeTimeLeft > 0.0f)) return;
    m_fFadeTimeLeft -= dt;
    // Linear in the elapsed share: from 1 to 0 over 2 s, after 0.5 s the time left is 1.5, the
    // share is 0.25 and v is 0.75.
    float v = m_fFadeStartVolume + (m_fFadeTargetVolume - m_fFadeStartVolume) * (1.0f - m_fFadeTimeLeft / m_fFadeDuration);
    // The last step may overshoot the target; the clamp lands it on 0 or 1 exactly.
    if (!(v > 0.0f))
        v = 0.0f;
    else if (!(v < 1.0f))
        v = 1.0f;
    engine::log("vol : %f", v);
    SetMusicVolume(v);
}

void CSoundManager::Update(float dt) { UpdateMusicFade(dt); }

void CSoundManager::PlayUIClickSound() { PlayEffect(SOUND_KIND_CLICK, false, 1.0f); }
void CSoundManager::PlayUIErrorSound() { PlayEffect(SOUND_KIND_ERROR, false, 1.0f); }
void CSoundManager::PlayOpenWindowSound() { PlayEffect(SOUND_KIND_OPEN_PANEL, false, 1.0f); }
void CSoundManager::PlayCloseWindowSound() { PlayEffect(SOUND_KIND_CLOSE_PANEL, false, 1.0f); }
