#pragma once
// Whether a mode's CML / Io-phase box holds a minute, and the prediction's per-minute pass with
// its observing limits.

#include "dorvane/engine/planner_state.h"

#include <array>

namespace dorvane::engine {

// Half of one minute's advance of the CML and of the Io phase.
inline constexpr double kCmlHalfStep = 0.30226945588093584;
inline constexpr double kIoHalfStep = 0.07066139061616733;
inline constexpr double kCmlPerMinute = 0.6045389117618717;
inline constexpr double kIoPerMinute = 0.14132278123233466;

// cml and io in whole degrees, [0, 360). The CML range wraps through 360 when its end is below
// its start; the Io range never wraps. A bound of 360 also holds 0.
bool modeBoxHolds(const ModeBox& box, int cml, int io);

// modeBoxHolds for one box, looked up per whole degree: for matching many minutes at once.
class ModeBoxLookup {
public:
    ModeBoxLookup() : ModeBoxLookup(ModeBox{}) {}
    explicit ModeBoxLookup(const ModeBox& box);
    bool holds(int cml, int io) const;

private:
    ModeBox m_box;
    // Entries 0 to 359 for the tables' degrees, 360 for 0 taken as 360.
    std::array<bool, 361> m_cml{};
    std::array<bool, 361> m_io{};
};

// Lookups for the first count modes of the table.
std::array<ModeBoxLookup, kMaxModes> modeBoxLookups(const ModeTable& modes, int count);

struct ReportLimits {
    float jupAltMin = 0.0f;        // degrees: lower minutes are excluded
    float sunAltMax = 0.0f;        // degrees: minutes with a higher Sun are excluded
    double minHourAngle = -6.0;    // hours
    double maxHourAngle = 6.0;     // hours
    float minDurationMinutes = 0;  // shortest run kept in a report
    bool reportInProgress = false;
};

// Rewrites the flags of modes 1..ModeCount for minutes 1..1440: 1 active and observable,
// -1 active but excluded by a limit, 0 inactive (or, in a report, part of a run that is too short).
void ComputeReportEvents(const DayTables& day, const ModeTable& modes, const ReportLimits& limits,
                         ModeMinuteFlags& flags);

}  // namespace dorvane::engine
