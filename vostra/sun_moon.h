#pragma once
// Geocentric apparent positions of the Sun and the Moon from the series of the handbook
// "Astronomical Formulae for Calculators" (Moon in full, Sun with its perturbations).

namespace vostra {

struct SunMoonPosition {
    double moonRA = 0.0;   // hours
    double moonDec = 0.0;  // degrees
    double sunRA = 0.0;
    double sunDec = 0.0;
};

// Writes both bodies for a UT date value. Dates of 5..14 October 1582 (dropped by the calendar
// reform) compute nothing and leave `position` as it was.
void ComputeSunMoonPosition(double date, SunMoonPosition& position);

enum class SeriesBody { Sun, Moon };

// The same series for one body, keeping the nutation and obliquity of the last day evaluated
// (they change once a day), for the searches that evaluate a body once per minute.
class SunMoonSeries {
public:
    explicit SunMoonSeries(SeriesBody body) : m_body(body) {}
    // Right ascension (hours) and declination (degrees); false for the dropped days of 1582.
    bool position(double date, double& ra, double& dec);

private:
    SeriesBody m_body;
    double m_cachedDays = 0.0;
    bool m_haveDay = false;
    double m_dpsiDegrees = 0.0;
    double m_epsDegrees = 0.0;
};

}  // namespace vostra
