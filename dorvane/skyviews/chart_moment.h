#pragma once
// What a chart shows for the planner's moment: in real time the track tables at the minute of
// GMT now, in fixed time the values computed for the fixed moment.

#include "dorvane/engine/planner_state.h"

#include <QString>

namespace dorvane::skyviews {

struct BodyPosition {
    double altitude = 0.0;  // degrees
    double azimuth = 0.0;
};

struct ChartMoment {
    bool realTime = false;
    int pointer = 0;  // minute of the track tables (real time)
    BodyPosition jupiter;
    BodyPosition sun;
    double lstHours = 0.0;
    double cmlIII = 0.0;
    double ioPhase = 0.0;
};

// The minute index of a GMT date value: the whole part of its time of day over 0.000694444 days.
int minuteIndex(double gmt);

// pointer: the minute index of GMT now, read in real time only.
ChartMoment chartMoment(const engine::PlannerState& state, int pointer);

// A value in a "#"-pattern as the charts show it, with the locale's decimal separator.
QString shownNumber(double value, const char16_t* pattern);

// An hour on a chart's time scale as a number without blanks ("7", "5.5", ".5").
QString hourText(double hour);
// The hour of a track minute in the displayed zone, brought into 0 up to 24.
double displayedHour(int minute, bool useGmt, double observerTz);

}  // namespace dorvane::skyviews
