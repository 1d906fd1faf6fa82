#pragma once
// Small texts the planner's windows and reports share: dates in the preferred order,
// hours and degrees as "hh:mm", minute counts, and typed times of day.

#include "common/result.h"

#include <QLocale>
#include <QString>

namespace dorvane::engine {

inline constexpr const char* kTimeFormatErrorTitle = "Time Format Error";
inline constexpr const char* kTimeFormatErrorText =
    "You entered a time that could not be interpreted. Please re-enter.";

// dFormat 0 year-month-day, 1 month-day-year, 2 day-month-year, with the locale's date
// separator. Sets caption to the matching column caption; any other order gives an empty
// text and leaves caption alone.
QString FormatDateByPreference(double dateValue, int dFormat, QString& caption,
                               const QLocale& locale = QLocale());

// The date separator of a locale's short date format ("/" when it has none).
QChar dateSeparator(const QLocale& locale);

// Whole units (at least two digits), ":" and minutes truncated to two digits; "-" when negative.
QString DegreesToDDMM(double value);
QString HoursToHHMM(double value);

// A minute count as "hh:mm" (1440 gives "24:00").
QString MinutesToHHMM(double minutes);

// Checks and normalises a typed time of day. The entry is trimmed in place and, when it is
// accepted, replaced by its "hh:mm:ss" form, which is also returned. A refused entry gives an
// error with kTimeFormatErrorText, for the caller to show under kTimeFormatErrorTitle.
common::Result<QString> ParseTimeEntry(QString& entry);

}  // namespace dorvane::engine
