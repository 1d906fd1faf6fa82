/*
 * Adapts the shared number helpers to this namespace and turns a double into an integer only when
 * it is finite and lies within the caller's bounds.
 */
#include "ondrel/number_text.h"

#include "common/number_text.h"

#include <cmath>
#include <limits>

namespace ondrel {

double parseNumber(const QString& text) {
    return common::val(text);
}

QString numberText(double value) {
    return common::strText(value);
}

QString trimmedNumberText(double value) {
    const QString text = common::strText(value);
    return text.startsWith(u' ') ? text.mid(1) : text;
}

std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Rounding comes before the range test, so 10.4 fits a highest of 10.
    const double r = common::roundHalfEven(value);
    if (r < static_cast<double>(lowest) || r > static_cast<double>(highest))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

}  // namespace ondrel
