#include "engine/backend/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine::backend {

namespace {
float fromDb(float db) { return std::pow(10.0f, db / 20.0f); }
} // namespace

MasterBus::MasterBus(int sampleRate, int channels) : MasterBus(sampleRate, channels, Settings{}) {}

MasterBus::MasterBus(int sampleRate, int channels, const Settings& settings)
    : m_channels(std::max(1, channels)),
      m_lookahead(std::max(8, settings.lookaheadFrames)),
      m_headroom(fromDb(settings.headroomDb)),
      m_ceiling(fromDb(settings.ceilingDb)),
      m_releaseStep(1.0f - std::exp(-1.0f / (std::max(0.001f, settings.releaseSeconds) * static_cast<float>(sampleRate))))
{
    const size_t ring = static_cast<size_t>(m_lookahead) + 1;
    m_delay.assign(ring * static_cast<size_t>(m_channels), 0.0f);
    m_wanted.assign(ring, 1.0f);
    m_envelope.assign(ring, 1.0f);
    m_envelopeSum = static_cast<double>(ring);
    m_history.assign(kHistory * static_cast<size_t>(m_channels), 0.0f);
}

void MasterBus::process(float* samples, int frames)
{
    const int ring = m_lookahead + 1;
    const int ch = m_channels;
    for (int f = 0; f < frames; ++f) {
        float* x = samples + static_cast<size_t>(f) * static_cast<size_t>(ch);
        // How loud the new frame is, counting the waveform halfway between two frames
        // before it: a peak between samples can stand above both (a few dB for bright
        // sounds), and it is what a device's converter plays. The midpoint is interpolated
        // from the eight frames around it (a 7th-order Lagrange half-band, within 0.2 dB up
        // to a quarter of the sample rate).
        float peak = 0.0f;
        for (int c = 0; c < ch; ++c) {
            const float in = x[c] * m_headroom;
            float* h = &m_history[static_cast<size_t>(c) * kHistory];  // h[0] oldest .. h[6] newest
            const float between = (1225.0f * (h[3] + h[4]) - 245.0f * (h[2] + h[5]) + 49.0f * (h[1] + h[6]) -
                                   5.0f * (h[0] + in)) / 2048.0f;
            peak = std::max({peak, std::fabs(in), std::fabs(between)});
            std::copy(h + 1, h + kHistory, h);
            h[kHistory - 1] = in;
            m_delay[static_cast<size_t>(m_pos * ch + c)] = in;
        }
        // The gain this frame asks for, and the least any frame still ahead in the delay
        // asks for: the limiter must be down to that when the frame comes out.
        m_wanted[static_cast<size_t>(m_pos)] = peak > m_ceiling ? m_ceiling / peak : 1.0f;
        const float least = *std::min_element(m_wanted.begin(), m_wanted.end());
        // Down at once, back up slowly.
        m_held = least < m_held ? least : m_held + (least - m_held) * m_releaseStep;
        m_envelopeSum += static_cast<double>(m_held) - static_cast<double>(m_envelope[static_cast<size_t>(m_pos)]);
        m_envelope[static_cast<size_t>(m_pos)] = m_held;
        // Averaging the envelope over the delay spreads each turn-down over the frames
        // before the peak; every value averaged is at most what the peak asks for, so the
        // peak comes out at the ceiling or under it.
        const float gain = std::min(1.0f, static_cast<float>(m_envelopeSum / ring));
        const int oldest = (m_pos + 1) % ring;
        for (int c = 0; c < ch; ++c) x[c] = m_delay[static_cast<size_t>(oldest * ch + c)] * gain;
        m_gain = gain;
        m_pos = oldest;
    }
    m_lastGain.store(m_gain, std::memory_order_relaxed);
}

} // namespace engine::backend
