#include "engine/backend/SdlAudio.h"

#include "engine/backend/MasterBus.h"
#include "engine/services/Log.h"

#include <SDL.h>
#include <memory>
#include <vector>

#if FROSTEL_HAVE_ALSA
#include <cstdarg>
#include <cstdio>
// Debian 12's ALSA declares snd_lib_error_set_local after the end of its extern "C".
extern "C" {
#include <alsa/error.h>
}
#endif

namespace engine::backend {

namespace {
#if FROSTEL_HAVE_ALSA
// ALSA's library writes each step of a failed open to stderr on its own: on a machine with
// no sound card that is eight lines of its configuration's internals before SDL says the
// device would not open. While the game opens the device, those messages come here
// instead (ALSA's handler for the calling thread: its own device listing keeps the quiet
// handler it sets for itself); the first names the cause ("cannot find card '0'") and goes
// into the one line the game says. Messages after the open still reach stderr.
thread_local std::string t_alsaCause;

void keepAlsaCause(const char*, int, const char*, int err, const char* format, va_list args)
{
    if (!t_alsaCause.empty()) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    t_alsaCause = text;
    if (err != 0) t_alsaCause += std::string(": ") + snd_strerror(err);
}

class QuietAlsa {
public:
    QuietAlsa() : m_previous(snd_lib_error_set_local(keepAlsaCause)) { t_alsaCause.clear(); }
    ~QuietAlsa() { snd_lib_error_set_local(m_previous); }
    std::string cause() const { return t_alsaCause; }

private:
    snd_local_error_handler_t m_previous;
};
#else
struct QuietAlsa {
    std::string cause() const { return {}; }
};
#endif

void sayNoSoundDevice(const std::string& reason, const std::string& cause)
{
    log("no sound device: the game runs silent (%s%s%s)", reason.c_str(), cause.empty() ? "" : "; ",
        cause.c_str());
}

// The mix on its way to the device (on SDL's audio thread; only open and close touch it
// from the main thread, and SDL_mixer holds the audio lock while the hook changes).
std::unique_ptr<MasterBus> g_masterBus;
int g_busChannels = 2;

void throughMasterBus(void*, Uint8* stream, int len)
{
    const int frames = len / static_cast<int>(sizeof(float)) / g_busChannels;
    g_masterBus->process(reinterpret_cast<float*>(stream), frames);
}
} // namespace

bool SdlAudio::open()
{
    QuietAlsa alsa;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        sayNoSoundDevice(SDL_GetError(), alsa.cause());
        return false;
    }
    // The mixer sums in float: a sum past full scale is kept whole for the master bus to
    // bring down, where 16-bit mixing would already have cut it off flat (a crackle). SDL
    // converts to whatever the device takes.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sayNoSoundDevice(reason, alsa.cause());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(32);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format == AUDIO_F32SYS && channels > 0) {
        const MasterBus::Settings settings;
        g_busChannels = channels;
        g_masterBus = std::make_unique<MasterBus>(rate, channels, settings);
        Mix_SetPostMix(throughMasterBus, nullptr);
        log("audio: %d Hz, %d channels, f32; master bus %.1f dB, limiter at %.1f dBFS", rate, channels,
            static_cast<double>(settings.headroomDb), static_cast<double>(settings.ceilingDb));
    } else {
        log("audio: %d Hz, %d channels, format 0x%x: mixed without the master bus", rate, channels, format);
    }
    return true;
}

const MasterBus* SdlAudio::masterBus() { return g_masterBus.get(); }

void SdlAudio::close()
{
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    g_masterBus.reset();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::~SdlAudio()
{
    endStream();
    // Every channel stops before the chunks go with the map.
    Mix_HaltChannel(-1);
}

Mix_Chunk* SdlAudio::chunk(const std::string& path)
{
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second.get();
    ChunkPtr c(Mix_LoadWAV(path.c_str()));
    if (!c) log("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
    return (m_chunks[path] = std::move(c)).get();
}

size_t SdlAudio::decodedBytes() const
{
    size_t bytes = 0;
    for (const auto& [path, c] : m_chunks)
        if (c) bytes += c->alen;
    return bytes;
}

bool SdlAudio::stream(int id, const std::string& path, float volume)
{
    if (m_music || m_chunks.count(path)) return false;
    auto known = m_lengths.find(path);
    if (known != m_lengths.end() && known->second < kStreamSeconds) return false;
    MusicPtr music(Mix_LoadMUS(path.c_str()));
    // A file the streamer cannot open, or one whose length it cannot tell, is decoded whole
    // as before (and logged there if it cannot be read at all).
    const double seconds = music ? Mix_MusicDuration(music.get()) : -1;
    m_lengths[path] = seconds;
    if (!music || seconds < kStreamSeconds) return false;
    Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
    if (Mix_PlayMusic(music.get(), -1) != 0) {
        log("audio: cannot stream %s: %s", path.c_str(), Mix_GetError());
        m_lengths[path] = -1;
        return false;
    }
    m_music = std::move(music);
    m_streamedId = id;
    return true;
}

void SdlAudio::endStream()
{
    if (!m_music) return;
    Mix_HaltMusic();
    m_music.reset();
    m_streamedId = -1;
}

bool SdlAudio::play(int id, const std::string& fullPath, bool loop, float volume)
{
    if (loop && stream(id, fullPath, volume)) return true;
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return false;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        // All channels busy: make room, as a phone's mixer would.
        Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
        channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return false;
    }
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    // A channel is reused only once its last sound has ended: that id is over.
    for (auto it = m_channelOfId.begin(); it != m_channelOfId.end();)
        if (it->second == channel) {
            AudioEngine::finished(it->first);
            it = m_channelOfId.erase(it);
        } else {
            ++it;
        }
    m_channelOfId[id] = channel;
    return true;
}

void SdlAudio::stop(int id)
{
    if (id == m_streamedId) {
        endStream();
        return;
    }
    auto it = m_channelOfId.find(id);
    if (it == m_channelOfId.end()) return;
    Mix_HaltChannel(it->second);
    m_channelOfId.erase(it);
}

void SdlAudio::setVolume(int id, float volume)
{
    if (id == m_streamedId) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME));
    if (auto it = m_channelOfId.find(id); it != m_channelOfId.end())
        Mix_Volume(it->second, static_cast<int>(volume * MIX_MAX_VOLUME));
}

void SdlAudio::pauseAll()
{
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudio::resumeAll()
{
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudio::poll()
{
    std::vector<int> ended;
    for (auto& [id, channel] : m_channelOfId)
        if (!Mix_Playing(channel) && !Mix_Paused(channel)) ended.push_back(id);
    for (int id : ended) {
        m_channelOfId.erase(id);
        AudioEngine::finished(id);
    }
    if (m_music && !Mix_PlayingMusic()) {
        const int id = m_streamedId;
        endStream();
        AudioEngine::finished(id);
    }
}

} // namespace engine::backend
