#pragma once
// Playback through SDL_mixer. Each audio id plays on a mixer channel; a channel that has
// gone quiet ends its id, found by polling once a frame on the main thread. A long sound
// that loops (a track of music) is streamed from its file instead of decoded whole: the
// game's music would be 13 MB of samples in memory, its file under 1 MB. SDL_mixer streams
// one sound at a time; a second long loop while one streams is decoded as any other.
// Everything mixed passes through the master bus (MasterBus.h) on its way to the device.
#include "engine/services/AudioEngine.h"

#include "engine/backend/SdlHandles.h"

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace engine::backend {

class MasterBus;

class SdlAudio : public AudioBackend {
public:
    // Opens the sound device; false (logged once) when there is none.
    static bool open();
    static void close();
    // The bus the open device's mix goes through (null when closed).
    static const MasterBus* masterBus();
    ~SdlAudio() override;

    bool play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void setVolume(int id, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    // Ends the ids whose channel has stopped playing.
    void poll();
    // The id being streamed from its file (-1 for none), and the bytes of decoded samples
    // held for the sounds played so far.
    int streamedId() const { return m_streamedId; }
    size_t decodedBytes() const;

    // A looping sound at least this long is streamed.
    static constexpr double kStreamSeconds = 10.0;

private:
    Mix_Chunk* chunk(const std::string& path);
    bool stream(int id, const std::string& path, float volume);
    void endStream();
    std::map<std::string, ChunkPtr> m_chunks;
    std::map<int, int> m_channelOfId;
    // Lengths in seconds of the looping sounds asked for (-1: it cannot be streamed).
    std::map<std::string, double> m_lengths;
    MusicPtr m_music;
    int m_streamedId = -1;
};

} // namespace engine::backend
