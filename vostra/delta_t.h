#pragma once
// Difference between dynamical time and universal time.

namespace vostra {

// Seconds TT - UT for a decimal year (Espenak & Meeus polynomials, NASA eclipse canon 2006;
// a parabola outside 1800-2150).
double deltaTSeconds(double year);

}  // namespace vostra
