#pragma once
// Playback in the web page through the browser's OpenAL (over Web Audio), sounds decoded by
// stb_vorbis. Each audio id plays on a source of its own; a sound that does not loop ends its
// id once its length has passed in engine time (as the silent back end ends it): until the
// player's first touch the browser holds the sound still, and the game must not wait on it. A long sound that loops (a track of music) is streamed
// from its file through a queue of buffers refilled each frame, as the desktop streams it.
// The browser keeps the sound off until the player first touches the page or presses a key.
#include "engine/services/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine::backend {

class WebAudio : public AudioBackend {
public:
    // Opens the page's sound device; false (logged) when the browser has none.
    static bool open();
    static void close();
    ~WebAudio() override;

    bool play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void setVolume(int id, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    void update(float dt) override;
    // Tops up the stream.
    void poll();

    static constexpr double kStreamSeconds = 10.0;

private:
    struct Stream {
        std::vector<unsigned char> file;
        stb_vorbis* decoder = nullptr;
        int channels = 0, rate = 0;
        ALuint buffers[4] = {};
    };
    ALuint buffer(const std::string& path, double& seconds);
    bool stream(int id, const std::string& path, float volume);
    void endStream();
    void refill();
    bool fillBuffer(ALuint buffer);

    std::map<std::string, ALuint> m_buffers;
    std::map<std::string, double> m_lengths;
    std::map<int, ALuint> m_sourceOfId;
    std::map<int, double> m_secondsLeft; // the sounds that do not loop
    std::unique_ptr<Stream> m_stream;
    int m_streamedId = -1;
    ALuint m_streamSource = 0;
    bool m_paused = false;
};

} // namespace engine::backend
