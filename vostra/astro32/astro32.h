#pragma once
// Planet positions and rise/set for libvostra, opened at run time as libastro32.so.
//
// Time argument `mj` of the first four routines: days from 1899 December 31, 15:00 UT,
// i.e. a date value (days since 1899-12-30 00:00 UT) minus 1.625. All angles are radians.
// Mercury..Neptune come from VSOP87 (libnova), Pluto from the Goffin-Meeus-Steyaert periodic
// series (Meeus, Astronomical Algorithms, ch. 37; valid 1885-2099); the Earth, light time,
// precession, nutation and aberration from ERFA.

#ifdef __cplusplus
extern "C" {
#endif

// Planet codes 0..7 are Mercury..Pluto. Writes the heliocentric ecliptic longitude and
// latitude, the distances from the Sun and the Earth (AU), the geocentric ecliptic longitude
// and latitude (light time applied; mean ecliptic and equinox of date), the apparent
// diameter (arcsec) and 0 for the magnitude, which is not modelled.
// An unknown planet code leaves every output untouched.
void plans(double mj, int planet, double* lpd0, double* psi0, double* rp0, double* rho0, double* lam,
           double* bet, double* dia, double* mag);

// Adds the annual aberration to a geocentric ecliptic position of date. The Earth's velocity
// is computed here; `sunLongitude` is accepted for the calling convention and not used.
void ab_ecl(double mj, double sunLongitude, double* lam, double* bet);

// Mean ecliptic of date to mean equator of date. Note the order: latitude before longitude.
void ecl_eq(double mj, double bet, double lam, double* ra, double* dec);

// Mean equator of date to true equator of date (nutation), in place.
void nut_eq(double mj, double* ra, double* dec);

// Sidereal times (hours, 0..24) and azimuths (radians from north through east) at which a
// fixed position crosses the horizon lowered by `dis` radians. status: 0 rises and sets,
// -1 never rises, 1 never sets; on -1 and 1 the four outputs are left as they were.
void riset(double ra, double dec, double lat, double dis, double* lstr, double* lsts, double* azr,
           double* azs, int* status);

#ifdef __cplusplus
}
#endif
