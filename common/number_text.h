#pragma once
// Number text conventions, identical in every locale: "." is always the decimal point.
//
//   strText        " 5", "-5", " .5", " 1E+20"   (a blank before a non-negative number, no leading zero)
//   plainText      "5", "-5", "0.5", "1E+20"     (the same without the blank, with the leading zero)
//   leadingNumber  "12abc" -> 12, "&H20" -> 32, " 1 2 . 5" -> 12.5, "abc" -> 0
//   toInt16/32     round half to even, out of range is an error
//   formatNumber   patterns of "0", "#", ".", ",", "%", "E+00", literals, ";" sections

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/result.h"

namespace common {

// 15 significant digits for a double, 7 for a single; E notation from 1E+15 (1E+07 for a single)
// and below 1E-04.
QString strText(double value);
QString strTextSingle(float value);
QString plainText(double value);
QString plainTextSingle(float value);

// The leading number of a text: blanks, tabs and line feeds anywhere are ignored; an optional
// sign, digits with one ".", an optional exponent (E or D); or "&H" hexadecimal, "&O" octal.
// It ends at the first character that cannot continue it; a text without a number reads as 0.
// Fails only when the number does not fit a double.
Result<double> leadingNumber(QStringView text);
Result<double> leadingNumber(const QByteArray& bytes);
// The same, with an overflow reading as 0.
double val(QStringView text);
double val(const QByteArray& bytes);

// The whole text (blanks around allowed) must be one number as above, else an error.
Result<double> parseNumber(QStringView text);

// "True" / "False" in any letter case, or a number (0 is false); anything else is an error.
Result<bool> parseBool(QStringView text);
QString boolText(bool value);  // "True" / "False"

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Inline: per-channel loops of the sweep pipeline round every value.
inline double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double difference = value - lower;
    if (difference > 0.5)
        return lower + 1.0;
    if (difference < 0.5)
        return lower;
    // lower is whole: it is even when its half is whole too.
    const double half = lower * 0.5;
    return std::floor(half) == half ? lower : lower + 1.0;
}
// Rounds to the given number of decimals, a half going to the even neighbour, working on the
// value's 15-digit decimal form (so 0.125 -> 0.12 and 0.135 -> 0.14 at 2 decimals).
double roundToDecimals(double value, int decimals);

// Round half to even, then range-check; NaN and out-of-range values are errors.
Result<std::int16_t> toInt16(double value);
Result<std::int32_t> toInt32(double value);
Result<std::uint8_t> toByte(double value);
// Round half to even when the result lies in [lowest, highest]; nullopt otherwise and for NaN.
std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest);

// Format pattern for numbers (rounding is half away from zero on the 15-digit decimal form):
//   0  a digit, or 0 when there is none        #  a digit, or nothing
//   .  the decimal point ("." always)           ,  thousands grouping between digit placeholders,
//                                                  or divide by 1000 just before "." / the end
//   %  multiply by 100 and show "%"            E+ E- e+ e-  scientific, exponent digits from "0"s
//   \x the literal x;  "text" literal text;  other characters are copied
//   up to three sections "positive;negative;zero"; the negative section shows no minus sign.
// A value that rounds to zero shows no minus sign. An empty pattern gives plainText.
QString formatNumber(double value, QStringView pattern);
// The same with another decimal separator for display (the locale's); literals keep their ".".
QString formatNumber(double value, QStringView pattern, QChar decimalSeparator);

}  // namespace common
