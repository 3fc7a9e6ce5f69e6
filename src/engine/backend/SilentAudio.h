#pragma once
// Audio with no sound device (headless runs, tests, a machine whose device will not open):
// nothing is heard, but every sound lasts as long as it would. A sound that does not loop
// ends once its length has passed in engine time (the frames stepped, not counting time
// spent paused); a loop plays until it is stopped. Lengths are read from the Ogg files.
#include "engine/services/AudioEngine.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine::backend {

class SilentAudio : public AudioBackend {
public:
    bool play(int id, const std::string& fullPath, bool loop, float volume) override;
    void stop(int id) override;
    void setVolume(int, float) override {}
    void pauseAll() override;
    void resumeAll() override;
    void update(float dt) override;

private:
    double lengthOf(const std::string& fullPath);

    struct OneShot {
        double secondsLeft;
        bool paused = false;
    };
    std::map<int, OneShot> m_oneShots;
    std::unordered_map<std::string, double> m_lengths; // seconds; 0 when it cannot be read
};

// The length in seconds of an Ogg Vorbis or Ogg Opus stream, from its first packet's
// sample rate and its last page's granule position. Null (with the reason in `why`)
// when the bytes are not such a stream. `head` is the start of the file and `tail` its
// end (the same bytes when the file is small).
std::optional<double> oggLength(const std::string& head, const std::string& tail, std::string* why);

} // namespace engine::backend
