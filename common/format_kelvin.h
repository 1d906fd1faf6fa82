#pragma once
// Display text of a noise temperature.

#include <QChar>
#include <QString>

namespace common {

// 0 is taken as 290 K (ambient) and written back into temperatureK; -1 gives "".
// Below 1000: whole kelvin rounded down, " K"; below 10000: "#0.00 kK"; below 1e6: "#0 kK";
// else "#0.0 MK". decimalSeparator replaces "." (pass the locale's for display).
QString FormatKelvin(double& temperatureK, QChar decimalSeparator = u'.');

}  // namespace common
