#pragma once
// Sidereal time, horizon/equatorial conversion and meridian transits. Dates are UT date
// values, right ascension and sidereal time hours, other angles degrees, longitudes west positive.

namespace vostra {

// Local mean sidereal time (hours, 0..24) of a date at a longitude.
double ComputeLocalSiderealTime(double date, double lng);
// The instant of the UT day of `day` at which the local mean sidereal time equals `lst`.
double SiderealToDate(double lst, double day, double lng);

enum class Direction { EquatorialToHorizon = 0, HorizonToEquatorial = 1 };
// Direction 1 reads alt/az and writes ra/dec; direction 0 reads ra/dec and writes alt/az.
void ConvertHorizonEquatorial(double lat, double lng, double lmst, double& ra, double& dec, double& alt,
                              double& az, Direction direction);

// Days from the moment of sidereal time `lst` to the next transit of `ra` (of ra + 12 h when north).
double TimeToTransit(double lst, double ra, bool north = false);

struct TransitResult {
    double transit = 0.0;
    double ra = 0.0;
    double dec = 0.0;
};
TransitResult FindSunTransit(double start, double lng);
TransitResult FindMoonTransit(double start, double lng);

double TransitElevation(double dec, double lat);

double ArcSin(double x);
double ArcCos(double x);
// Raises InvalidProcedureCall when x * x > 1.
double SafeArcSin(double x);

// Rise and set of the Sun or the Moon on the UT day of `date`, by one-minute steps.
// Values not found stay as given (the caller starts them at 0); -1 marks an event that does
// not happen that day.
struct RiseSetResult {
    double rise = 0.0;
    double set = 0.0;
    double riseAz = 0.0;
    double setAz = 0.0;
};
void FindSunRiseSet(double date, double lat, double lng, RiseSetResult& result);
void FindMoonRiseSet(double date, double lat, double lng, RiseSetResult& result);

}  // namespace vostra
