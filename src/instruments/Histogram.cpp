#include "instruments/Histogram.h"

#include <algorithm>
#include <cmath>

namespace frostel {

namespace {

// Bin 0 holds what is below the floor (0 among it); then half-percent steps up to the
// ceiling, and the last bin what is above. A microsecond to a thousand seconds of frame
// time, one to a million allocations.
constexpr double kFloor = 1e-3;
constexpr double kCeiling = 1e6;
constexpr double kRatio = 1.005;
const double kLogRatio = std::log(kRatio);
const size_t kSteps = static_cast<size_t>(std::ceil(std::log(kCeiling / kFloor) / kLogRatio));

} // namespace

Histogram::Histogram(bool wholeNumbers) : m_bins(kSteps + 2, 0), m_whole(wholeNumbers) {}

size_t Histogram::binOf(double value)
{
    if (!(value >= kFloor)) return 0;
    if (value >= kCeiling) return kSteps + 1;
    return 1 + std::min(kSteps - 1, static_cast<size_t>(std::log(value / kFloor) / kLogRatio));
}

void Histogram::add(double value)
{
    if (!(value >= 0)) value = 0;
    ++m_bins[binOf(value)];
    m_min = m_count ? std::min(m_min, value) : value;
    m_max = m_count ? std::max(m_max, value) : value;
    m_sum += value;
    ++m_count;
}

double Histogram::percentile(double share) const
{
    if (m_count == 0) return 0;
    const size_t rank = std::clamp<size_t>(static_cast<size_t>(std::ceil(share * static_cast<double>(m_count))), 1, m_count);
    if (rank == m_count) return m_max;
    if (rank == 1) return m_min;
    size_t seen = 0, bin = 0;
    for (; bin < m_bins.size(); ++bin) {
        seen += m_bins[bin];
        if (seen >= rank) break;
    }
    double value;
    if (bin == 0)
        value = m_min;
    else if (bin == kSteps + 1)
        value = m_max;
    else  // the middle of the bin, on its scale
        value = kFloor * std::exp((static_cast<double>(bin) - 0.5) * kLogRatio);
    if (m_whole) value = std::round(value);
    return std::clamp(value, m_min, m_max);
}

} // namespace frostel
