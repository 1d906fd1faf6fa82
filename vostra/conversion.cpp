/*
 * Turns Variants into numbers and date values, and converts date values to calendar fields and
 * back. Texts are trimmed and read strictly: the parsers return nullopt for what they cannot read
 * completely, and the Variant functions turn that into a raised error. Calendar work goes through
 * a day count from 1970-01-01, which a constant shifts to the count from 1899-12-30. The functions
 * keep no state of their own.
 */
#include "vostra/conversion.h"

#include "vostra/automation_error.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vostra {

namespace {

// Date values of 0100-01-01 and 9999-12-31 23:59:59, the range of the date type.
constexpr double kFirstDateValue = -657434.0;
// 23:59:59 is 86399/86400 = 0.99998842592..., so this bound, rounded up, still admits the last
// second.
constexpr double kLastDateValue = 2958465.999988426;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the shifted year.
    y -= m <= 2;
    // The shift by 399 makes the division round down for negative years: -1 falls in era -1, not
    // 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil. For z = -25569 the era is 4, doe 109511, yoe 299 and doy 304; mp 9
// then gives day 30 of month 12 in 299 + 1600 = 1899.
void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr long long kDaysFrom1970To1899 = -25569;  // 1899-12-30

// Takes at most digitsMax digits off the front of s. With fewer than digitsMin it fails and leaves
// both s and out as they were. A surplus digit stays in s, where the caller's next check rejects
// it.
bool readInt(std::string_view& s, int digitsMin, int digitsMax, int& out) {
    int n = 0;
    int value = 0;
    while (n < digitsMax && n < static_cast<int>(s.size()) &&
           std::isdigit(static_cast<unsigned char>(s[n]))) {
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n < digitsMin)
        return false;
    s.remove_prefix(n);
    out = value;
    return true;
}

bool expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<double> parseNumberText(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t.empty() || t.size() > 64)
        return std::nullopt;
    // Without this filter strtod would also accept "inf", "nan" and hexadecimal text.
    for (char c : t) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    }
    const std::string copy(t);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // Text that strtod reads only in part fails here, such as "1e" or "1-2", and so does "1e999",
    // which overflows to infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseDateText(std::string_view text) {
    std::string_view s = trimmed(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readInt(s, 4, 4, year) || !expect(s, '-') || !readInt(s, 1, 2, month) || !expect(s, '-') ||
        !readInt(s, 1, 2, day))
        return std::nullopt;
    if (!s.empty()) {
        if (s.front() != ' ' && s.front() != 'T')
            return std::nullopt;
        s.remove_prefix(1);
        if (!readInt(s, 1, 2, hour) || !expect(s, ':') || !readInt(s, 2, 2, minute))
            return std::nullopt;
        if (!s.empty() && (!expect(s, ':') || !readInt(s, 2, 2, second)))
            return std::nullopt;
        if (!s.empty())
            return std::nullopt;
    }
    // The month has to be in range before it indexes the table below.
    if (year < 100 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table gives February 29 days, so common years need the extra test: 2000-02-29 passes,
    // 1900-02-29 does not.
    if (day > kMonthDays[month - 1] || (month == 2 && day == 29 && !leap))
        return std::nullopt;
    return dateValueFromCivil(year, month, day, hour, minute, second);
}

// Relies on raise() not returning; otherwise Null would run on into the String case.
double toDouble(const Variant& v) {
    switch (v.type()) {
        case VariantType::Null:
            raise(ErrorNumber::InvalidUseOfNull);
        case VariantType::String: {
            if (const auto n = parseNumberText(v.rawText()))
                return *n;
            raise(ErrorNumber::TypeMismatch);
        }
        default:
            return v.rawNumber();
    }
}

std::optional<double> comparableNumber(const Variant& v) {
    if (v.isNull())
        return std::nullopt;
    return toDouble(v);
}

double toDateValue(const Variant& v) {
    double value = 0.0;
    switch (v.type()) {
        case VariantType::Null:
            raise(ErrorNumber::InvalidUseOfNull);
        // No text fits both parsers: a date has a '-' right after its four-digit year, where
        // strtod stops.
        case VariantType::String: {
            if (auto d = parseDateText(v.rawText())) {
                value = *d;
            } else if (auto n = parseNumberText(v.rawText())) {
                value = *n;
            } else {
                raise(ErrorNumber::TypeMismatch);
            }
            break;
        }
        default:
            value = v.rawNumber();
    }
    // Written as a negated range test so that NaN, which fails both comparisons, raises Overflow
    // too.
    if (!(value >= kFirstDateValue && value <= kLastDateValue))
        raise(ErrorNumber::Overflow);
    return value;
}

CivilDateTime civilFromDateValue(double dateValue) {
    // Rounding down keeps the fraction positive before 1899-12-30, matching dateValueFromCivil:
    // -1.25 is day -2 plus 0.75, or 1899-12-28 18:00.
    double dayPart = std::floor(dateValue);
    long long seconds = std::llround((dateValue - dayPart) * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes 00:00:00 of day 2
    // instead of hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        dayPart += 1.0;
    }
    CivilDateTime c;
    civilFromDays(static_cast<long long>(dayPart) + kDaysFrom1970To1899, c.year, c.month, c.day);
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return c;
}

// Does not check its fields; parseDateText does so before calling. 1900-01-01 06:00 gives 2 +
// 21600/86400 = 2.25.
double dateValueFromCivil(int year, int month, int day, int hour, int minute, double second) {
    const long long days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysFrom1970To1899;
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace vostra
