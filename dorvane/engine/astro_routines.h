#pragma once
// The planner's astronomy procedures at the observer's site: the values of a moment are
// returned; the moment shown, the day's activity and the track tables are kept in the state.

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

// Right ascension, declination and their texts for the Sun and Jupiter, and Jupiter's distance
// (the places' horizontal coordinates and rise and set are left empty).
struct SunJupiterPlaces {
    BodyPlace sun;
    BodyPlace jupiter;
    float jupiterDistanceAu = 0.0f;
};
// days1900: days since 1900-01-01 12h UT.
SunJupiterPlaces sunJupiterPlaces(double days1900);

struct SunJupiterHorizontal {
    Horizontal jupiter;
    Horizontal sun;
};

// Rise and set in hours after 0h GMT of the day (and their "HH:MM" texts) of a body at raHours and
// decDegrees, with lst0 the sidereal time at 0h GMT; -1 and no text when it never rises or sets.
struct RiseSet {
    double rise = -1.0;
    double set = -1.0;
    QString riseText, setText;
};
RiseSet riseSetFor(float raHours, float decDegrees, float lst0, float latitude);

class AstroRoutines {
public:
    explicit AstroRoutines(PlannerState& state) : m_state(state) {}

    PlannerState& state() { return m_state; }
    const PlannerState& state() const { return m_state; }

    // Selected time: one save slot; a second save overwrites the first.
    void SaveSelectedTime();
    void RestoreSelectedTime();

    // Sidereal time at the observer's longitude for a moment (GMT date value).
    SiderealTime siderealTimeAt(double moment) const;
    // Sidereal time, Sun and Jupiter places with their texts, CML, Io phase and the horizontal
    // coordinates of a moment at the observer's site; no rise and set.
    MomentValues positionsAt(double moment);
    // positionsAt and the rise and set of the moment's GMT day; no active modes.
    MomentValues ephemerisAt(double moment);
    // Altitude and azimuth of Jupiter and the Sun alone.
    SunJupiterHorizontal horizontalAt(double moment);

    static void EquatorialToHorizontal(double latitude, double longitude, double lst, double ra, double dec,
                                       double& altitude, double& azimuth, int direction = 0);
    static void AngularSeparation(double ra1, double dec1, double ra2, double dec2, double& separation);

    // Hours behind GMT (positive west) of the machine's zone now.
    static double GetSystemTimeZoneHours(const platform::Clock& clock);
    void ComputeClockZoneOffset();
    // True when path names a file that can be opened for reading.
    static bool FileExists(const QString& path);

    // ephemerisAt and the modes active at the moment: the values the planner shows and serves.
    MomentValues shownValuesAt(double moment);
    // Sidereal time and ephemeris of ProgramTime, kept in the state's moment.
    const MomentValues& ComputeMoment();
    // Day tables for the GMT day of date (origin at 0h GMT: entry m of DayCML and DayIo is
    // minute m - 1). Ends by restoring ProgramTime from the save slot: callers save first.
    void BuildDayTable(double date);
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
    MomentValues positionsAt(double moment, const SiderealTime& st);
    // The observer latitude's sine and cosine, kept while the latitude stays the same.
    const SiteLatitude& siteLatitude();

    PlannerState& m_state;
    std::optional<SiteLatitude> m_site;
    std::uint32_t m_siteLatitudeBits = 0;
};

}  // namespace dorvane::engine
