#pragma once
// Playback through SDL_mixer. Each audio id plays on a mixer channel; a channel that has
// gone quiet ends its id, found by polling once a frame on the main thread. A loop (the
// game's music) streams from its file on the mixer's music stream instead: decoded whole,
// a track of two minutes is over 20 MB held for good and tens of milliseconds of decoding
// in the frame that starts it.
#include "engine/services/AudioEngine.h"

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace engine::backend {

class SdlAudio : public AudioBackend {
public:
    // Opens the sound device; false (logged once) when there is none.
    static bool open();
    static void close();
    ~SdlAudio() override;

    bool play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void setVolume(int id, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    // Ends the ids whose channel has stopped playing.
    void poll();
    // The id streaming on the music stream, -1 for none (tests).
    int streamingId() const { return m_musicId; }

private:
    Mix_Chunk* chunk(const std::string& path);
    bool stream(int id, const std::string& fullPath, float volume);
    void endStream();
    Mix_Music* m_music = nullptr;
    int m_musicId = -1;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<int, int> m_channelOfId;
};

} // namespace engine::backend
