#pragma once
// sin, cos and tan of a float that give the same bits on every machine: only + - * and a
// rounding to an integer, in double, no call into the C library (whose sinf and cosf differ
// in the last bit for about one input in a hundred between the desktop's glibc and the web
// build's musl). The game's state goes through these, so a script gives the same game in a
// browser as on the desktop, float for float. Within 1 ulp of a float for |x| < 1e5.
#include <cmath>

namespace engine::portable {

namespace detail {
// pi/2 in three parts (Cody-Waite): k times each part is exact for |k| below about 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050650619224932e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Taylor series to x^15 / x^14 on |r| <= pi/4: the error is far below a float's ulp.
inline double sinPoly(double r)
{
    const double r2 = r * r;
    return r * (1.0 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
           r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0))))))));
}
inline double cosPoly(double r)
{
    const double r2 = r * r;
    return 1.0 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
           r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0)))))));
}
inline double reduce(double x, long& quadrant)
{
    const double k = std::nearbyint(x * kTwoOverPi); // exact: the same everywhere
    quadrant = static_cast<long>(k);
    return ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
}
inline double sinOf(double x)
{
    long q;
    const double r = reduce(x, q);
    switch (q & 3) {
    case 0: return sinPoly(r);
    case 1: return cosPoly(r);
    case 2: return -sinPoly(r);
    default: return -cosPoly(r);
    }
}
inline double cosOf(double x)
{
    long q;
    const double r = reduce(x, q);
    switch (q & 3) {
    case 0: return cosPoly(r);
    case 1: return -sinPoly(r);
    case 2: return -cosPoly(r);
    default: return sinPoly(r);
    }
}
} // namespace detail

inline float sin(float x) { return static_cast<float>(detail::sinOf(x)); }
inline float cos(float x) { return static_cast<float>(detail::cosOf(x)); }
inline float tan(float x) { return static_cast<float>(detail::sinOf(x) / detail::cosOf(x)); }

} // namespace engine::portable
