#pragma once
// The planner's astronomy procedures, working on the planner state: every value is computed
// for the selected moment (ProgramClock::ProgramTime, GMT) and the observer's site.

#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/planner_state.h"

#include "common/result.h"

#include <QString>

#include <cstdint>
#include <optional>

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

    // Positions, CML, Io phase, altitudes and the day's rise and set for ProgramTime; the caller
    // makes LST and Days1900 current first.
    void ComputeEphemerisNow();
    // Sidereal time and ephemeris of ProgramTime, kept in the state's moment.
    const MomentValues& ComputeMoment();
    // Day tables for the GMT day of date (origin at 0h GMT: entry m of DayCML and DayIo is
    // minute m - 1). Ends by restoring ProgramTime from the save slot: callers save first.
    void BuildDayTable(double date);
    // Rise and set of Jupiter and the Sun from the current positions, LST0 and ObserverLat.
    void ComputeRiseSet();
    // ModeMinuteFlags for minutes 1..1440 and modes 1..ModeCount from the day tables.
    void MatchModesPerMinute();
    // Track tables for 30 hours from 0h GMT of date's day; nothing while shutting down.
    void BuildTrackTables(double date);

    static void GalacticToEquatorial(float l, double b, double& ra, float& dec);
    static void AltAzToPolarXY(double alt, double az, double& x, double& y);

    // Replaces the mode table and rebuilds the per-minute activity from the day tables.
    void setModeTable(const ModeTable& table);
    // Reads ModeFileName into the mode table; on failure the table is left as it was.
    // result is 0 or the error number; the error's text is the message to show under
    // kFileErrorTitle.
    common::Status LoadModeFile(int& result);
    // Writes the mode table to path; result 0, or 1 on failure.
    common::Status SaveModeFile(const QString& path, int& result);

    // Expands the built-in probability text into the probability table.
    bool LoadProbabilityTable(QString* errorText = nullptr);

private:
    // The observer latitude's sine and cosine, kept while the latitude stays the same.
    const SiteLatitude& siteLatitude();

    PlannerState& m_state;
    std::optional<SiteLatitude> m_site;
    std::uint32_t m_siteLatitudeBits = 0;
};

}  // namespace dorvane::engine
