#pragma once
// Variant conversions with the automation run time's rules, and the calendar of date values
// (days since 1899-12-30 00:00, proleptic Gregorian; the fraction is the time of day).

#include "vostra/variant.h"

#include <optional>
#include <string_view>

namespace vostra {

// Number of a value: Empty 0, True -1, numeric text; Null -> InvalidUseOfNull, other text ->
// TypeMismatch.
double toDouble(const Variant& v);
// Number for a range test: nullopt for Null (fails every comparison); text that is no number
// raises TypeMismatch.
std::optional<double> comparableNumber(const Variant& v);
// Date value of a value: numbers as they are, date texts ("yyyy-mm-dd[ hh:nn[:ss]]") parsed.
double toDateValue(const Variant& v);
std::optional<double> parseNumberText(std::string_view text);
std::optional<double> parseDateText(std::string_view text);

struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Fields of a date value, the time rounded to the nearest second.
CivilDateTime civilFromDateValue(double dateValue);
double dateValueFromCivil(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0);

}  // namespace vostra
