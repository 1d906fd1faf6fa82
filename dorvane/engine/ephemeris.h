#pragma once
// The planner's astronomy as plain functions of a moment: day numbers, sidereal time, Sun and
// Jupiter positions, System III central meridian, Io phase and horizontal coordinates.
// Constants and precision follow the planner's own model (including its 32-bit steps).

#include <cstdint>

namespace dorvane::engine {

// Constants as the planner's model uses them (not the exact values of pi).
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308238;
inline constexpr double kRightAngle = 1.570796326794895;

// Calendar fields of a date value, rounded to the nearest whole second.
struct MomentFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    double dayValue = 0.0;  // the date of the rounded moment as a whole-day date value
    int secondOfDay = 0;
};
MomentFields splitDateValue(double dateValue);
double dateValueFrom(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct JulianDays {
    double julianDay0 = 0.0;  // Julian day of 0h UT of the date
    double days1900 = 0.0;    // days since 1900-01-01 12h UT
};
JulianDays julianDaysFor(double programTime);

struct SiderealTime {
    float lst0 = 0.0f;  // hours at 0h UT of the date
    float lst = 0.0f;   // hours at the moment
};
// observerLongWest in degrees west of Greenwich.
SiderealTime siderealTimeFor(double programTime, float observerLongWest);
SiderealTime siderealTimeFor(const MomentFields& moment, float observerLongWest);

struct EquatorialPosition {
    double raHours = 0.0;
    double decDegrees = 0.0;
    double distanceAu = 0.0;
};
struct SunJupiter {
    EquatorialPosition sun;
    EquatorialPosition jupiter;
};
SunJupiter sunJupiterPositions(double days1900);

// Jupiter's geocentric position by the central meridian's series (radians, AU).
struct CmlDetail {
    double alpha = 0.0;
    double delta = 0.0;
    double distanceAu = 0.0;
    float cml = 0.0f;
};
CmlDetail cmlSystemIIIDetail(double moment);
CmlDetail cmlSystemIIIDetail(const MomentFields& moment);
inline float cmlSystemIII(double moment) {
    return cmlSystemIIIDetail(moment).cml;
}

float ioPhaseFor(double days1900);

struct Horizontal {
    double altitudeDeg = 0.0;
    double azimuthDeg = 0.0;
};
Horizontal equatorialToHorizontal(double latitudeDeg, double lstHours, double raHours, double decDeg);

// The sine and cosine of an observer's latitude, worked out once for many conversions at one
// site (the same results as passing the latitude each time).
struct SiteLatitude {
    explicit SiteLatitude(double latitudeDeg);
    double sinPhi = 0.0;
    double cosPhi = 1.0;
};
Horizontal equatorialToHorizontal(const SiteLatitude& site, double lstHours, double raHours, double decDeg);

// A declination's terms at one site, worked out once for a body whose position stays fixed
// while the sidereal time moves (the same results as passing the declination each time).
struct SiteDeclination {
    SiteDeclination(const SiteLatitude& site, double decDeg);
    double sinPhi = 0.0;
    double cosPhi = 1.0;
    double sinDec = 0.0;
    double sinDecSinPhi = 0.0;
    double cosDecCosPhi = 0.0;
};
Horizontal equatorialToHorizontal(const SiteDeclination& body, double lstHours, double raHours);
// The altitude alone, as equatorialToHorizontal gives it.
double altitudeFor(const SiteDeclination& body, double lstHours, double raHours);

double arcSin(double x);
double arcCos(double x);
double normalizeRadians(double x);

float earthDeclination(double jupRaHours, double jupDecDeg);
double angularSeparation(double ra1Hours, double dec1Deg, double ra2Hours, double dec2Deg);
float magneticLatitudeTerm(float cmlIII);

}  // namespace dorvane::engine
