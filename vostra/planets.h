#pragma once
// Body numbers and names, planet positions through the planet library, unit helpers.

#include "vostra/variant.h"

namespace vostra {

class PlanetRoutines;

Variant PlanetNumberFromName(const Variant& v);
Variant PlanetNameFromNumber(const Variant& v);
// Geocentric apparent right ascension (hours) and declination (degrees) of planet 0..7.
void ComputePlanetPosition(PlanetRoutines& routines, double date, int planet, double& ra, double& dec);

double DegreesToRadians(double x);
double RadiansToDegrees(double x);
double HoursToDegrees(double x);
double DegreesToHours(double x);
double HoursToRadians(double x);
double RadiansToHours(double x);
double DegToRad(double v);
double RadToDeg(double v);

}  // namespace vostra
