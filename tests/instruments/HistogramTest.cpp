// The frame report's distributions: a fixed size, and percentiles close to the exact ones.
#include "instruments/Histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Feeds the same values to a histogram and to a plain vector, then holds the histogram's answers
// against the sorted vector's. The exact side uses the nearest rank: share times count, rounded up
// and kept between 1 and the count, so 0.5 of 5 values gives 2.5, rank 3, index 2. The list must
// not be empty. Random spreads are allowed a small relative error, while small whole numbers must
// come back unchanged.
double exactPercentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t rank = std::clamp<size_t>(static_cast<size_t>(std::ceil(share * static_cast<double>(values.size()))), 1,
                                           values.size());
    return values[rank - 1];
}

TEST(Histogram, PercentilesAreWithinHalfAPercentOfTheExactOnes)
{
    // The three cases share this generator, so changing the draws of one changes the values of
    // those after it.
    std::mt19937 rng(20261224);
    struct Case {
        const char* name;
        std::function<double()> draw;
    } cases[] = {
        {"frame times around 10 ms", [&rng] { return std::lognormal_distribution<double>(std::log(10.0), 0.3)(rng); }},
        {"spread over six decades", [&rng] { return std::pow(10.0, std::uniform_real_distribution<double>(-3, 3)(rng)); }},
        {"mostly zero, sometimes hundreds",
         [&rng] { return std::uniform_int_distribution<int>(0, 99)(rng) < 95 ? 0.0 : std::uniform_int_distribution<int>(1, 1200)(rng); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frostel::Histogram histogram;
        std::vector<double> values;
        for (int i = 0; i < 20000; ++i) {
            values.push_back(c.draw());
            histogram.add(values.back());
        }
        EXPECT_EQ(histogram.count(), values.size());
        EXPECT_EQ(histogram.min(), *std::min_element(values.begin(), values.end()));
        EXPECT_EQ(histogram.max(), *std::max_element(values.begin(), values.end()));
        for (double share : {0.01, 0.5, 0.9, 0.99, 0.999}) {
            const double exact = exactPercentile(values, share);
            // The 1e-9 serves an exact value of 0, such as the median of the mostly zero case,
            // where the relative part is 0 too.
            EXPECT_NEAR(histogram.percentile(share), exact, exact * 0.005 + 1e-9) << share;
        }
        EXPECT_EQ(histogram.percentile(1.0), histogram.max());
    }
}

TEST(Histogram, WholeNumbersUpToAHundredComeBackExactly)
{
    frostel::Histogram calls(true);
    std::vector<double> values;
    // Each n goes in n % 7 + 1 times: 6 counts seven times, 7 once.
    for (int n = 0; n <= 100; ++n)
        for (int k = 0; k <= n % 7; ++k) {
            values.push_back(n);
            calls.add(n);
        }
    for (double share = 0.05; share <= 1.0; share += 0.05) EXPECT_EQ(calls.percentile(share), exactPercentile(values, share)) << share;
    EXPECT_NEAR(calls.mean(), std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size()), 1e-9);
}

} // namespace
