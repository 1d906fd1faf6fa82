#pragma once
// The date value: days since 1899-12-30 00:00 as a double, the fraction being the time of day.
// Before the epoch the whole part counts days back and the fraction still counts forward from
// midnight: -1.25 is 1899-12-29 06:00. Fields are taken as they stand: no time-zone conversion.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include "common/result.h"

namespace common {

using DateValue = double;

// Julian day number (at 00:00) of the epoch 1899-12-30.
inline constexpr double kDateEpochJulianDay = 2415018.5;
inline constexpr double kSecondsPerDay = 86400.0;

struct DateFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateFields&) const = default;
};

enum class TimeRounding {
    Second,       // the time of day rounded to the nearest second
    Millisecond,  // the time of day rounded to the nearest millisecond
};

// Day of a calendar date; months and days out of range roll over (month 13 is January of the
// next year, day 0 the last day of the month before).
DateValue dateSerial(int year, int month, int day);
// Fraction of a day; out-of-range parts roll over into whole days.
DateValue timeSerial(int hour, int minute, double second);

DateValue dateFromFields(const DateFields& fields);
// Rounds the time of day as asked; a carry moves on to the next day. A value with no calendar
// date (not finite, or far outside the years 100..9999) gives all fields 0.
DateFields fieldsFromDate(DateValue value, TimeRounding rounding = TimeRounding::Second);

// Whole-day part and time-of-day fraction (0 <= fraction < 1) of a value.
double datePart(DateValue value);
double timeOfDay(DateValue value);
// Builds a value from a day number and a fraction of a day (0..1).
DateValue combineDayAndTime(double dayNumber, double fraction);

QDate toQDate(DateValue value);
DateValue fromQDate(const QDate& date);
// The fields become those of the QDateTime (spec given); no zone arithmetic either way.
QDateTime toQDateTime(DateValue value, Qt::TimeSpec spec = Qt::UTC,
                      TimeRounding rounding = TimeRounding::Millisecond);
DateValue fromQDateTime(const QDateTime& dateTime);
DateValue fromQTime(const QTime& time);

double julianDayFromDate(DateValue value);
DateValue dateFromJulianDay(double julianDay);

// 1 = Sunday .. 7 = Saturday.
int weekdaySundayFirst(DateValue value);
// 1 .. 366.
int dayOfYear(DateValue value);

// True for the range the date value is defined on (years 100 to 9999).
bool isValidDateValue(DateValue value);

// Date/time pattern, letters in any case:
//   yyyy yy  year;  y day of year;  m mm month number;  mmm mmmm month name (English);
//   d dd day;  ddd dddd weekday name (English);  h hh hour;  n nn minute;  s ss second;
//   m or mm right after an hour or right before a second token is the minute;
//   AM/PM am/pm A/P a/p switch to a 12-hour clock;  "/" the date separator given;  ":" a colon;
//   \x a literal x;  "text" literal text;  anything else is copied.
QString formatDate(DateValue value, QStringView pattern, QStringView dateSeparator = u"/");

// "HH:nn:ss.mmm": time of day with milliseconds (rounded, carry into seconds; hour 24 -> 00).
QString timeOfDayWithMilliseconds(DateValue value);
// "hh:nn:ss" as formatDate gives it, without reading a pattern (the time axes label every tick).
QString timeOfDayText(DateValue value);

// Reads "yyyy/mm/dd", "yyyy-mm-dd" with an optional " hh:nn[:ss[.fff]]" time; "." also
// separates date fields. Fails on anything else or an impossible date/time.
Result<DateValue> parseIsoLikeDateTime(QStringView text);

// Reads a time of day "h:n[:s[.fff]]"; fails when a field is out of range.
Result<DateValue> parseTimeOfDay(QStringView text);

}  // namespace common
