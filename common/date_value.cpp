/*
 * Converts between calendar dates and a floating-point day count whose day 0 is 30 December 1899,
 * and formats and parses such values. The whole part is the day and the size of the fraction is
 * the time since midnight, also before the epoch: -1.25 is 29 December 1899, 06:00. Builders and
 * parsers therefore join day and time through combineDayAndTime, while readers split them again in
 * fieldsFromDate, on which the formatting rests. Values without calendar fields come back from
 * there as zeros, and the parsers report bad text as a failed Result.
 */
#include "common/date_value.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace common {

namespace {

constexpr qint64 kMillisecondsPerDay = 86'400'000;

// QDate counts whole days, so subtracting this number turns its day numbers into date values. It
// is worked out once, on the first call.
qint64 epochJulianDayNumber() {
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

// Fixed English names, so formatted text doesn't change with the system's locale.
const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// Sunday comes first because the index is QDate's dayOfWeek() % 7: Monday is 1 and Sunday, 7,
// becomes 0.
const std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Pads to two digits but never cuts: 7 gives "07", 123 stays "123".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Day number (whole part, truncated) and the time of day in rounded units.
struct SplitValue {
    qint64 dayNumber = 0;
    qint64 units = 0;  // units of the time of day
};

// Far beyond the years 100..9999; such values have no calendar fields.
constexpr double kLargestDayNumber = 1e8;

// The value has to be finite and of moderate size, which fieldsFromDate checks first, as the casts
// to integer are undefined for NaN or huge numbers.
SplitValue splitValue(DateValue value, qint64 unitsPerDay) {
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    SplitValue split{static_cast<qint64>(whole), static_cast<qint64>(std::llround(fraction * unitsPerDay))};
    // Rounding can reach a full day, which belongs to the next one. With seconds as units,
    // 1.999999 gives 86399.91, rounded to 86400, and so becomes day 2 at 0 units. Without the
    // carry the hour would come out as 24.
    if (split.units >= unitsPerDay) {
        split.units -= unitsPerDay;
        split.dayNumber += 1;
    }
    return split;
}

}  // namespace

// Month and day may lie outside their usual ranges. Month 14 of 2024 is February 2025, and day 0
// of March 2024 is 29 February. If QDate can't hold the first of the month, as in year 0, the
// result is 0.0, the same value as the epoch day.
DateValue dateSerial(int year, int month, int day) {
    // Roll the month into the year first, then add days to the first of that month.
    qint64 monthIndex = static_cast<qint64>(year) * 12 + (month - 1);
    // Division rounding down, which C++ integer division doesn't do below zero. For index -1 this
    // gives year -1 and month 12; a plain division would give year 0 and month 0.
    const qint64 y = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int m = static_cast<int>(monthIndex - y * 12) + 1;
    const QDate first(static_cast<int>(y), m, 1);
    if (!first.isValid()) {
        return 0.0;
    }
    return static_cast<double>(first.toJulianDay() - epochJulianDayNumber() + (static_cast<qint64>(day) - 1));
}

// Nothing is carried or limited here: 24 hours give 1.0, a whole day.
DateValue timeSerial(int hour, int minute, double second) {
    return (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
}

// The fraction is expected from 0 up to 1. Day -1 with 0.25 gives -1.25, while adding would give
// -0.75, which reads back as day 0 at 18:00.
DateValue combineDayAndTime(double dayNumber, double fraction) {
    // Before the epoch the fraction is subtracted so that it still counts from midnight.
    return dayNumber < 0 ? dayNumber - fraction : dayNumber + fraction;
}

DateValue dateFromFields(const DateFields& fields) {
    const double day = dateSerial(fields.year, fields.month, fields.day);
    const double time =
        (fields.hour * 3600.0 + fields.minute * 60.0 + fields.second + fields.millisecond / 1000.0) /
        kSecondsPerDay;
    // Rounding down moves whole days out of the time and leaves a fraction from 0 up to 1, as
    // combineDayAndTime needs. Hour 25 becomes the next day at 01:00, and hour -1 the previous day
    // at 23:00.
    const double wholeDays = std::floor(time);
    return combineDayAndTime(day + wholeDays, time - wholeDays);
}

// The rounding decides the unit of the split. All-zero fields mean that the value has no calendar
// date; month 0 and day 0 can't come from a real one, so callers can tell the two apart by
// building a QDate.
DateFields fieldsFromDate(DateValue value, TimeRounding rounding) {
    const qint64 unitsPerDay = rounding == TimeRounding::Second ? 86'400 : kMillisecondsPerDay;
    if (!std::isfinite(value) || std::fabs(value) > kLargestDayNumber) {
        return DateFields{0, 0, 0, 0, 0, 0, 0};
    }
    const SplitValue split = splitValue(value, unitsPerDay);
    const QDate date = QDate::fromJulianDay(epochJulianDayNumber() + split.dayNumber);
    if (!date.isValid()) {
        return DateFields{0, 0, 0, 0, 0, 0, 0};
    }
    DateFields fields;
    fields.year = date.year();
    fields.month = date.month();
    fields.day = date.day();
    // Seconds are scaled to milliseconds so that one set of divisions serves both roundings. For
    // 0.75 in seconds, 64800 units become 64,800,000 ms, which is 18:00:00.
    qint64 ms = rounding == TimeRounding::Second ? split.units * 1000 : split.units;
    fields.hour = static_cast<int>(ms / 3'600'000);
    ms %= 3'600'000;
    fields.minute = static_cast<int>(ms / 60'000);
    ms %= 60'000;
    fields.second = static_cast<int>(ms / 1000);
    fields.millisecond = static_cast<int>(ms % 1000);
    return fields;
}

double datePart(DateValue value) {
    return std::trunc(value);
}

// The fraction's size is taken because it is negative before the epoch: -1.25 gives 0.25, or
// 06:00.
double timeOfDay(DateValue value) {
    return std::fabs(value - std::trunc(value));
}

// A time that rounds up to midnight gives the next date, whereas datePart simply cuts the fraction
// off. Values without calendar fields give an invalid QDate.
QDate toQDate(DateValue value) {
    const DateFields f = fieldsFromDate(value);
    return QDate(f.year, f.month, f.day);
}

// An invalid date gives 0.0, which is also the value of the epoch day, so a caller who needs to
// tell them apart must check first.
DateValue fromQDate(const QDate& date) {
    if (!date.isValid()) {
        return 0.0;
    }
    return static_cast<double>(date.toJulianDay() - epochJulianDayNumber());
}

// The spec only labels the fields; no time zone conversion takes place.
QDateTime toQDateTime(DateValue value, Qt::TimeSpec spec, TimeRounding rounding) {
    const DateFields f = fieldsFromDate(value, rounding);
    return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second, f.millisecond), spec);
}

// Takes the date and time as dateTime shows them in its own time zone, without converting to
// another.
DateValue fromQDateTime(const QDateTime& dateTime) {
    const double day = fromQDate(dateTime.date());
    return combineDayAndTime(
        day, dateTime.time().msecsSinceStartOfDay() / static_cast<double>(kMillisecondsPerDay));
}

DateValue fromQTime(const QTime& time) {
    return time.isValid() ? time.msecsSinceStartOfDay() / static_cast<double>(kMillisecondsPerDay) : 0.0;
}

double julianDayFromDate(DateValue value) {
    return datePart(value) + timeOfDay(value) + kDateEpochJulianDay;
}

DateValue dateFromJulianDay(double julianDay) {
    const double days = julianDay - kDateEpochJulianDay;
    // Rounding down, not towards zero, keeps the fraction positive: -0.75 splits into day -1 and
    // 0.25, which combine to -1.25.
    const double whole = std::floor(days);
    return combineDayAndTime(whole, days - whole);
}

// Sunday is 1 and Saturday 7, while QDate counts Monday as 1 and Sunday as 7.
int weekdaySundayFirst(DateValue value) {
    return toQDate(value).dayOfWeek() % 7 + 1;
}

int dayOfYear(DateValue value) {
    return toQDate(value).dayOfYear();
}

// The upper bound is the first day of year 10000 and is itself excluded, so any time on the last
// day of 9999 still passes. NaN and infinities fail.
bool isValidDateValue(DateValue value) {
    // 0100-01-01 .. 9999-12-31 23:59:59
    return std::isfinite(value) && value >= -657434.0 && value < 2958466.0;
}

// Works in three steps: cut the pattern into tokens, settle which "m" tokens are minutes, then
// write the text. Letters with no meaning are copied. When the value has no calendar date, numeric
// fields print as zeros and month and weekday names are left out.
QString formatDate(DateValue value, QStringView pattern, QStringView dateSeparator) {
    const DateFields f = fieldsFromDate(value);
    const QDate date(f.year, f.month, f.day);

    // First pass: split the pattern into tokens, so "m" can look at its neighbours.
    enum class Kind { Literal, Year4, Year2, DayOfYear, Month, Day, Weekday, Hour, Minute, Second, AmPm };
    struct Token {
        Kind kind = Kind::Literal;
        int width = 0;  // letters in the token
        QString text;   // literal text or the AM/PM form
    };
    QList<Token> tokens;
    const auto lower = [](QChar c) { return c.toLower(); };
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    // Applies to the whole pattern, so an hour that stands before the AM/PM mark is also written
    // on the 12-hour clock.
    bool twelveHour = false;
    while (i < n) {
        const QChar c = pattern[i];
        const QChar lc = lower(c);
        // The next character is taken literally, so an escaped "/" isn't replaced by the
        // separator. A backslash at the very end adds nothing.
        if (c == u'\\') {
            if (i + 1 < n) {
                tokens.append({Kind::Literal, 0, QString(pattern[i + 1])});
            }
            i += 2;
            continue;
        }
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            const qsizetype stop = end < 0 ? n : end;
            tokens.append({Kind::Literal, 0, pattern.mid(i + 1, stop - i - 1).toString()});
            i = stop + 1;
            continue;
        }
        // Has to be matched as a whole, or the "a" would be copied and the "m" taken for a month.
        if (pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            tokens.append({Kind::AmPm, 5, pattern.mid(i, 5).toString()});
            twelveHour = true;
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            tokens.append({Kind::AmPm, 3, pattern.mid(i, 3).toString()});
            twelveHour = true;
            i += 3;
            continue;
        }
        if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u'n' || lc == u's') {
            qsizetype run = 1;
            while (i + run < n && lower(pattern[i + run]) == lc) {
                ++run;
            }
            i += run;
            if (lc == u'y') {
                // yyyy, yy, y; a run of three reads as yy then y.
                qsizetype left = run;
                // Longer runs are used up from the left: six letters give a four-digit and then a
                // two-digit year.
                while (left > 0) {
                    if (left >= 4) {
                        tokens.append({Kind::Year4, 4, {}});
                        left -= 4;
                    } else if (left >= 2) {
                        tokens.append({Kind::Year2, 2, {}});
                        left -= 2;
                    } else {
                        tokens.append({Kind::DayOfYear, 1, {}});
                        left -= 1;
                    }
                }
                continue;
            }
            const int width = static_cast<int>(run);
            Kind kind = Kind::Literal;
            if (lc == u'm') {
                kind = Kind::Month;
            } else if (lc == u'd') {
                kind = Kind::Day;
                // One or two letters are the day of the month, three the short weekday and four or
                // more the full name.
                if (width >= 3) {
                    kind = Kind::Weekday;
                }
            } else if (lc == u'h') {
                kind = Kind::Hour;
            } else if (lc == u'n') {
                kind = Kind::Minute;
            } else {
                kind = Kind::Second;
            }
            tokens.append({kind, width, {}});
            continue;
        }
        // The separator is inserted as given and may be empty or longer than one character.
        if (c == u'/') {
            tokens.append({Kind::Literal, 0, dateSeparator.toString()});
        } else {
            tokens.append({Kind::Literal, 0, QString(c)});
        }
        ++i;
    }

    // "m"/"mm" after an hour or before a second is the minute.
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        // Three or more letters ask for a month name, so only the short forms can turn into
        // minutes.
        if (tokens[t].kind != Kind::Month || tokens[t].width > 2) {
            continue;
        }
        bool minute = false;
        // Literals are skipped, and the nearest field decides. In "yyyy-mm-dd hh:mm" the first
        // "mm" follows a year and precedes a day, so it stays the month; the second follows an
        // hour. Tokens already changed count as minutes, so in "hh:mm mm" the last one stays the
        // month.
        for (qsizetype b = t - 1; b >= 0; --b) {
            if (tokens[b].kind == Kind::Literal) {
                continue;
            }
            minute = tokens[b].kind == Kind::Hour;
            break;
        }
        for (qsizetype a = t + 1; !minute && a < tokens.size(); ++a) {
            if (tokens[a].kind == Kind::Literal) {
                continue;
            }
            minute = tokens[a].kind == Kind::Second;
            break;
        }
        if (minute) {
            tokens[t].kind = Kind::Minute;
        }
    }

    QString out;
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Kind::Literal:
                out += token.text;
                break;
            case Kind::Year4:
                out += QStringLiteral("%1").arg(f.year, 4, 10, QLatin1Char('0'));
                break;
            case Kind::Year2:
                out += twoDigits(f.year % 100);
                break;
            case Kind::DayOfYear:
                out += QString::number(date.isValid() ? date.dayOfYear() : 0);
                break;
            case Kind::Month:
                // With no valid date the month is 0, and the name lookup below would read before
                // the start of the table.
                if (token.width >= 3 && !date.isValid()) {
                    break;
                }
                if (token.width >= 4) {
                    out += QLatin1String(kMonthNames[static_cast<std::size_t>(f.month - 1)]);
                } else if (token.width == 3) {
                    out += QLatin1String(kMonthNames[static_cast<std::size_t>(f.month - 1)]).left(3);
                } else {
                    out += token.width == 2 ? twoDigits(f.month) : QString::number(f.month);
                }
                break;
            case Kind::Day:
                out += token.width == 2 ? twoDigits(f.day) : QString::number(f.day);
                break;
            case Kind::Weekday: {
                if (!date.isValid()) {
                    break;
                }
                const QLatin1String name(kWeekdayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)]);
                out += token.width == 3 ? QString(name).left(3) : QString(name);
                break;
            }
            case Kind::Hour: {
                int hour = f.hour;
                if (twelveHour) {
                    // Hours 0 and 12 both become 12, and 13 becomes 1.
                    hour %= 12;
                    if (hour == 0) {
                        hour = 12;
                    }
                }
                out += token.width >= 2 ? twoDigits(hour) : QString::number(hour);
                break;
            }
            case Kind::Minute:
                out += token.width >= 2 ? twoDigits(f.minute) : QString::number(f.minute);
                break;
            case Kind::Second:
                out += token.width >= 2 ? twoDigits(f.second) : QString::number(f.second);
                break;
            case Kind::AmPm: {
                // Judged by the 24-hour field, not the shortened hour above, so noon is PM and
                // midnight AM.
                const bool pm = f.hour >= 12;
                if (token.width == 5) {
                    // Keeps the letter case of the pattern's own AM or PM half.
                    const QString half = pm ? token.text.mid(3, 2) : token.text.left(2);
                    out += half;
                } else {
                    out += pm ? token.text.mid(2, 1) : token.text.left(1);
                }
                break;
            }
        }
    }
    return out;
}

// A value within half a millisecond of the next midnight shows as 00:00:00.000, since only the
// time is printed and the carried day is lost.
QString timeOfDayWithMilliseconds(DateValue value) {
    const DateFields f = fieldsFromDate(value, TimeRounding::Millisecond);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(twoDigits(f.hour), twoDigits(f.minute), twoDigits(f.second))
        .arg(f.millisecond, 3, 10, QLatin1Char('0'));
}

// Gives the same text as formatDate with "hh:nn:ss", but writes the eight characters directly
// instead of cutting up a pattern.
QString timeOfDayText(DateValue value) {
    const DateFields f = fieldsFromDate(value);
    // The digit arithmetic below holds only for 0 to 99; anything else goes through formatDate.
    const auto digits = [](int v) { return v >= 0 && v <= 99; };
    if (!digits(f.hour) || !digits(f.minute) || !digits(f.second))
        return formatDate(value, u"hh:nn:ss");
    const char16_t text[8] = {char16_t(u'0' + f.hour / 10),   char16_t(u'0' + f.hour % 10),   u':',
                              char16_t(u'0' + f.minute / 10), char16_t(u'0' + f.minute % 10), u':',
                              char16_t(u'0' + f.second / 10), char16_t(u'0' + f.second % 10)};
    // QChar is a 16-bit unit like char16_t, which the cast relies on. The length is passed because
    // the array has no terminating zero.
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

// Seconds are optional, and a fraction of one to three digits is allowed only after them. A match
// gives a value from 0 up to, but not including, 1.
Result<DateValue> parseTimeOfDay(QStringView text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text.toString());
    if (!m.hasMatch()) {
        return Result<DateValue>::failure(QStringLiteral("not a time of day"));
    }
    const int hour = m.capturedView(1).toInt();
    const int minute = m.capturedView(2).toInt();
    const int second = m.capturedView(3).isEmpty() ? 0 : m.capturedView(3).toInt();
    int ms = 0;
    if (!m.capturedView(4).isEmpty()) {
        QString digits = m.captured(4);
        // The digits are a decimal fraction, so zeros go on the right: ".5" is 500 ms and ".05" is
        // 50 ms.
        while (digits.size() < 3) {
            digits += u'0';
        }
        ms = digits.toInt();
    }
    // The pattern only limits the number of digits, so "24:00" and "12:60" get this far and are
    // refused here.
    if (hour > 23 || minute > 59 || second > 59) {
        return Result<DateValue>::failure(QStringLiteral("time of day out of range"));
    }
    return (hour * 3'600'000.0 + minute * 60'000.0 + second * 1000.0 + ms) / kMillisecondsPerDay;
}

// Takes year, month, day and an optional time after blanks or a "T". The separators needn't agree:
// "2024/3-1" is read as 1 March 2024.
Result<DateValue> parseIsoLikeDateTime(QStringView text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})[/.\-](\d{1,2})[/.\-](\d{1,2})(?:[ T]+(.+?))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text.toString());
    if (!m.hasMatch()) {
        return Result<DateValue>::failure(QStringLiteral("not a date"));
    }
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    // QDate knows the month lengths, so 30 February fails here.
    if (!date.isValid()) {
        return Result<DateValue>::failure(QStringLiteral("impossible date"));
    }
    double fraction = 0.0;
    if (m.hasCaptured(4) && !m.capturedView(4).isEmpty()) {
        const Result<DateValue> time = parseTimeOfDay(m.capturedView(4));
        // A bad time fails the whole text with the time's own message; the date isn't returned
        // alone.
        if (!time) {
            return time;
        }
        fraction = time.value();
    }
    return combineDayAndTime(fromQDate(date), fraction);
}

}  // namespace common
