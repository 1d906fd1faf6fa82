#pragma once
// The per-moment chain as it was before the speed work, kept to check that the faster code
// gives the same bits.

#include "dorvane/engine/ephemeris.h"

namespace dorvane::engine::before_speedup {

MomentFields splitDateValue(double dateValue);
SiderealTime siderealTimeFor(const MomentFields& moment, float observerLongWest);
SunJupiter sunJupiterPositions(double days1900);
CmlDetail cmlSystemIIIDetail(const MomentFields& moment);
float ioPhaseFor(double days1900);
double normalizeRadians(double x);
Horizontal equatorialToHorizontal(double latitudeDeg, double lstHours, double raHours, double decDeg);

}  // namespace dorvane::engine::before_speedup
