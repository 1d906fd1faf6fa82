/*
 * Estimates the clock difference with one polynomial for each span of years. The tests run in
 * ascending order and return at once, so each relies on the earlier ones having taken the years
 * below it; reordering them would pick wrong pieces. In most pieces t counts years from an origin
 * of that piece, which may lie inside the span and make t negative.
 */
#include "vostra/delta_t.h"

#include <cmath>

namespace vostra {

double deltaTSeconds(double year) {
    double t = 0.0;
    if (year < 1800.0 || year >= 2150.0) {
        const double u = (year - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    }
    if (year < 1860.0) {
        t = year - 1800.0;
        return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * t * t * t -
               0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) - 0.0000001699 * std::pow(t, 6) +
               0.000000000875 * std::pow(t, 7);
    }
    if (year < 1900.0) {
        t = year - 1860.0;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t - 0.0004473624 * std::pow(t, 4) +
               std::pow(t, 5) / 233174.0;
    }
    if (year < 1920.0) {
        t = year - 1900.0;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * std::pow(t, 4);
    }
    if (year < 1941.0) {
        t = year - 1920.0;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    // From here t can be negative: 1941 gives -9.
    if (year < 1961.0) {
        t = year - 1950.0;
        return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
    }
    if (year < 1986.0) {
        t = year - 1975.0;
        return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
    }
    if (year < 2005.0) {
        t = year - 2000.0;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    }
    if (year < 2050.0) {
        t = year - 2000.0;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    // The last term fades to 0 at 2150, where the outer parabola takes over at 328.48. At 2050
    // this gives 93.0, close to the 93.001 of the piece before.
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - year);
}

}  // namespace vostra
