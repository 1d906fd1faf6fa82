#pragma once
// The planner's astronomy procedures, working on the planner state: every value is computed
// for the selected moment (ProgramClock::ProgramTime, GMT) and the observer's site.

#include "dorvane/engine/planner_state.h"

#include <QString>

namespace platform {
class Clock;
}

namespace dorvane::engine {

class AstroRoutines {
public:
    explicit AstroRoutines(PlannerState& state) : m_state(state) {}

    PlannerState& state() { return m_state; }
    const PlannerState& state() const { return m_state; }

    // Selected time: one save slot; a second save overwrites the first.
    void SaveSelectedTime();
    void RestoreSelectedTime();

    // JulianDay0 and Days1900 from ProgramTime.
    void SetJulianDay();
    // JulianDay0, Days1900, LST0 and LST for ProgramTime and ObserverLong.
    void ComputeSiderealTime();
    // Sun and Jupiter right ascension, declination, texts and Jupiter's distance for Days1900.
    void ComputeJupiterSunPositions();
    // CmlIII for the moment (a GMT date value).
    void ComputeCmlSystemIII(double moment);
    // IoPhase for the day number (days since 1900-01-01 12h UT).
    void ComputeGalileanSatellites(double day);
    // Altitudes and azimuths of Jupiter and the Sun for LST and ObserverLat.
    void ComputeAltAzJupiterSun();
    void ComputeEarthDeclination();
    void MagneticLatitudeTerm();

    static void EquatorialToHorizontal(double latitude, double longitude, double lst, double ra, double dec,
                                       double& altitude, double& azimuth, int direction = 0);
    static void AngularSeparation(double ra1, double dec1, double ra2, double dec2, double& separation);

    // Hours behind GMT (positive west) of the machine's zone now.
    static double GetSystemTimeZoneHours(const platform::Clock& clock);
    void ComputeClockZoneOffset();
    // True when path names a file that can be opened for reading.
    static bool FileExists(const QString& path);

private:
    PlannerState& m_state;
};

}  // namespace dorvane::engine
