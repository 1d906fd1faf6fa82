#include "ondrel/number_text.h"

#include "common/number_text.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace ondrel {

double parseNumber(const QString& text) { return common::val(text); }

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return r;
}

QString numberText(double value) { return common::strText(value); }

QString trimmedNumberText(double value) {
    const QString text = common::strText(value);
    return text.startsWith(u' ') ? text.mid(1) : text;
}

std::optional<std::int64_t> toIntegerInRange(double value, std::int64_t lowest, std::int64_t highest) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(lowest) || r > static_cast<double>(highest)) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

}  // namespace ondrel
