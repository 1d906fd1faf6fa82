#pragma once
// UT with milliseconds, time-of-day fractions and the duration and rounding texts.
// Date values count days since 1899-12-30, the fraction being the time of day.

#include <QDateTime>
#include <QString>

#include "platform/clock.h"

namespace spectrograph::state {

struct ShellState;

// Date value of the calendar fields of dt (its zone is not converted).
double dateValueOf(const QDateTime& dt);
// Time of day as a fraction of a day, with milliseconds.
double timeOfDayMs(const QTime& time);
// Fraction of a date value as "HH:mm:ss.fff" (seconds "00.000" with the locale's separator).
QString durationText(double value);
// floor(value * 10^places + 0.5) / 10^places on 15 significant digits; 0 on overflow.
double roundToPlaces(double value, double places);
// The zone offset of the clock's local time in hours, east positive.
using platform::timeZoneOffsetHours;

// UT as the program stamps it: the PC's UTC clock when the zone is detected (so a daylight
// saving change during a run does not shift the stamps), else local time + UTCorrection.
class UtTime {
public:
    UtTime(const platform::Clock& clock, const ShellState& state) : m_clock(clock), m_state(state) {}

    // UT now as a date value with milliseconds.
    double correctedNow() const;
    // UT now as a date and time (milliseconds kept).
    QDateTime utNow() const;
    // The local time of day with milliseconds.
    double timeOfDayMsNow() const;

private:
    const platform::Clock& m_clock;
    const ShellState& m_state;
};

}  // namespace spectrograph::state
