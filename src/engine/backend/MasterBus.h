#pragma once
// The last stage before the sound device: everything the mixer summed (music, effects and
// voices) passes through here. Each sound file is levelled on its own and leaves only a
// little room above its peaks, so the music, a hit and a "thank you" landing together add
// up past full scale. The bus first takes the whole mix down by a fixed headroom, then a
// look-ahead peak limiter catches what still reaches the ceiling: it sees each peak a
// little before it is played and turns the gain down smoothly in time, so nothing is ever
// cut off flat (a click) and the limiter itself adds no distortion; the gain comes back
// slowly afterwards, so the music does not pump.
//
// It works on interleaved float samples in place and holds its state between buffers, as
// the mixer hands them over one at a time; it allocates only when built.
#include <atomic>
#include <cstddef>
#include <vector>

namespace engine::backend {

class MasterBus {
public:
    struct Settings {
        float headroomDb = -3.0f;   // gain taken off the whole mix
        float ceilingDb = -1.5f;    // no sample (nor the estimated peak between two) above this
        float releaseSeconds = 0.12f;
        int lookaheadFrames = 64;   // 1.5 ms at 44.1 kHz: the delay the limiter adds (8 at least)
    };

    MasterBus(int sampleRate, int channels);
    MasterBus(int sampleRate, int channels, const Settings& settings);

    void process(float* samples, int frames);
    // The limiter's gain on the last frame processed (1: not limiting); may be read from
    // another thread than the one processing.
    float limiterGain() const { return m_lastGain.load(std::memory_order_relaxed); }
    int latencyFrames() const { return m_lookahead; }

private:
    int m_channels;
    int m_lookahead;
    float m_headroom;
    float m_ceiling;
    float m_releaseStep;  // how far the gain may climb back per frame, as a share of the gap
    // Rings of the last lookahead + 1 frames: the delayed samples, the gain each input frame
    // asks for, and the release-smoothed envelope that the output gain averages.
    std::vector<float> m_delay;
    std::vector<float> m_wanted;
    std::vector<float> m_envelope;
    static constexpr std::size_t kHistory = 7;
    std::vector<float> m_history;  // per channel, the last kHistory input frames (for the peak between samples)
    double m_envelopeSum = 0;
    float m_held = 1.0f;
    float m_gain = 1.0f;
    std::atomic<float> m_lastGain{1.0f};
    int m_pos = 0;
};

} // namespace engine::backend
