#pragma once
// The planner's working state: the selected moment, the observer, the clock zones, the
// moment shown, the mode table and the day, track and probability tables.
// The engine (AstroRoutines) writes it; the planner's windows read it.

#include "dorvane/engine/moment_values.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace dorvane::engine {

// Selected moment and mode flags. Date values are days since 1899-12-30, always GMT.
struct ProgramClock {
    double ProgramTime = 0.0;
    double SavedProgramTime = 0.0;
    double FixedTime = 0.0;
    bool RealTimeMode = false;
    bool UseGMT = true;
    bool ShuttingDown = false;
    bool ModeFileLoaded = false;
};

struct ObserverSite {
    float ObserverLat = 0.0f;   // degrees, north positive
    float ObserverLong = 0.0f;  // degrees west of Greenwich, 0 to 360
    double ObserverTZ = 0.0;    // hours east
    QString ObserverLatText;
    QString ObserverLongText;
};

struct ClockZones {
    double DetectedTZ = 0.0;  // hours east
    bool UseDetectedTZ = true;
    double SystemClockTZ = 0.0;    // hours east
    double ClockZoneOffset = 0.0;  // ObserverTZ - SystemClockTZ, hours
};

constexpr int kMaxModes = 6;

struct ModeBox {
    std::int16_t cmlStart = 0;
    std::int16_t cmlEnd = 0;
    std::int16_t ioStart = 0;
    std::int16_t ioEnd = 0;
    friend bool operator==(const ModeBox&, const ModeBox&) = default;
};

struct ModeTable {
    int ModeCount = 0;                            // 0 to kMaxModes
    std::array<QByteArray, kMaxModes> ModeNames;  // 8-bit text as stored in the file
    std::array<ModeBox, kMaxModes> ModeBounds;
    friend bool operator==(const ModeTable&, const ModeTable&) = default;
};

constexpr int kMinutesPerDay = 1440;

// One GMT day, entries 1 to 1440 (entry 0 unused).
struct DayTables {
    std::array<float, kMinutesPerDay + 1> DayJupHA{};
    std::array<std::int16_t, kMinutesPerDay + 1> DayJupAlt{};
    std::array<std::int16_t, kMinutesPerDay + 1> DaySunAlt{};
    std::array<std::int16_t, kMinutesPerDay + 1> DayCML{};
    std::array<std::int16_t, kMinutesPerDay + 1> DayIo{};
    bool built = false;
};

// Per minute (0 to 1440) and mode (1 to 6): 1 active, 0 not, -1 active but excluded.
class ModeMinuteFlags {
public:
    std::int16_t& at(int mode, int minute) { return m_flags[index(mode, minute)]; }
    std::int16_t at(int mode, int minute) const { return m_flags[index(mode, minute)]; }
    void clear() { m_flags.fill(0); }

private:
    static std::size_t index(int mode, int minute) {
        return static_cast<std::size_t>(mode - 1) + kMaxModes * static_cast<std::size_t>(minute);
    }
    std::array<std::int16_t, kMaxModes*(kMinutesPerDay + 1)> m_flags{};
};

constexpr int kTrackRows = 1801;

// 30 hours from 0h GMT of a date, one row per minute (rows 0 to 1800).
struct TrackTables {
    std::vector<double> TrackLST = std::vector<double>(kTrackRows);
    std::vector<double> TrackJupAlt = std::vector<double>(kTrackRows);
    std::vector<double> TrackJupAz = std::vector<double>(kTrackRows);
    std::vector<double> TrackSunAlt = std::vector<double>(kTrackRows);
    std::vector<double> TrackSunAz = std::vector<double>(kTrackRows);
    std::vector<double> TrackCML = std::vector<double>(kTrackRows);
    std::vector<double> TrackIo = std::vector<double>(kTrackRows);
};

// Percent by (Io phase 0..360, CML 0..360); row 0 and column 0 stay 0.
class ProbabilityTable {
public:
    static constexpr int kSize = 361;
    double& at(int ioPhase, int cml) { return m_values[static_cast<std::size_t>(ioPhase * kSize + cml)]; }
    double at(int ioPhase, int cml) const {
        return m_values[static_cast<std::size_t>(ioPhase * kSize + cml)];
    }

private:
    std::vector<double> m_values = std::vector<double>(kSize * kSize, 0.0);
};

struct PlannerState {
    ProgramClock clock;
    ObserverSite observer;
    ClockZones zones;
    // The moment shown and served: set by ComputeMoment only.
    MomentValues moment;
    ModeTable modes;
    QString ModeFileName;
    DayTables day;
    ModeMinuteFlags modeMinuteFlags;
    TrackTables track;
    ProbabilityTable probability;
    int DFormat = 0;  // 0 Y-M-D, 1 M-D-Y, 2 D-M-Y
    QString DateFormatCaption;
};

}  // namespace dorvane::engine
