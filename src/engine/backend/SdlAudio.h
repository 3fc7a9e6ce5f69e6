#pragma once
// Playback through SDL_mixer. Each audio id plays on a mixer channel; a channel that has
// gone quiet ends its id, found by polling once a frame on the main thread.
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

private:
    Mix_Chunk* chunk(const std::string& path);
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<int, int> m_channelOfId;
};

} // namespace engine::backend
