#pragma once
// A distribution of values of 0 and up, kept in bins half a percent wide on a logarithmic
// scale, so its size stays the same however many values come: the report of an hour's
// frames must not itself grow for an hour (the soak measures that growth). The count, the
// sum, the smallest and the largest are exact; a percentile is within half a percent of
// the true one. Whole numbers (draw calls, allocations) are answered as whole numbers, and
// exactly up to 100, where each number has a bin of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace frostel {

class Histogram {
public:
    explicit Histogram(bool wholeNumbers = false);

    void add(double value);
    size_t count() const { return m_count; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    double mean() const { return m_count ? m_sum / static_cast<double>(m_count) : 0; }
    // Nearest rank: the value that at least `share` (0..1] of the values are at or below.
    double percentile(double share) const;

private:
    static size_t binOf(double value);

    std::vector<uint32_t> m_bins;
    bool m_whole;
    size_t m_count = 0;
    double m_sum = 0, m_min = 0, m_max = 0;
};

} // namespace frostel
