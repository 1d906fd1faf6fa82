#pragma once
// The bridge's number text, on the shared helpers of common/.

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrel {

// The number at the start of text: blanks, tabs and line feeds are ignored anywhere, a sign,
// one "." and an exponent are accepted, "&H" / "&O" mark hexadecimal / octal; 0 when no number.
double parseNumber(const QString& text);

// " 12.5" for non-negative values, "-12.5" for negative ones; integral values without decimals.
QString numberText(double value);
// numberText without the leading blank.
QString trimmedNumberText(double value);

// The value rounded (ties to even, common::roundHalfEven) when it fits the range, else nullopt.
std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest);

}  // namespace ondrel
