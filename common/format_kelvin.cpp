/*
 * Turns a temperature into a short text whose unit and number of decimals follow its size, after
 * replacing 0 by the ambient value in the caller's variable.
 */
#include "common/format_kelvin.h"

#include <cmath>

#include "common/number_text.h"

namespace common {

QString FormatKelvin(double& temperatureK, QChar decimalSeparator) {
    if (temperatureK == 0.0) {
        temperatureK = 290.0;
    }
    const double v = temperatureK;
    // NaN has to leave here: it fails every "<" below and would end up in the MK branch.
    if (v == -1.0 || std::isnan(v)) {
        return QString();
    }
    QString text;
    if (v < 1000.0) {
        text = formatNumber(std::floor(v), u"#0") + QStringLiteral(" K");
    } else if (v < 10000.0) {
        text = formatNumber(v / 1000.0, u"#0.00") + QStringLiteral(" kK");
    } else if (v < 1000000.0) {
        text = formatNumber(v / 1000.0, u"#0") + QStringLiteral(" kK");
    } else {
        text = formatNumber(v / 1000000.0, u"#0.0") + QStringLiteral(" MK");
    }
    // The unit texts hold no ".", so only the decimal point is replaced.
    if (decimalSeparator != u'.') {
        text.replace(u'.', decimalSeparator);
    }
    return text;
}

}  // namespace common
