// The variables a script argument may name, replaced by the planner's values of the moment.

#include "dorvane/automation/script_variables.h"

#include "common/date_value.h"
#include "common/number_text.h"

#include <QLocale>

#include <cmath>
#include <functional>

namespace dorvane::automation {

namespace {

// Puts the planner's current values into a script argument wherever one of the fixed names occurs.
// The names are replaced one after another in the same text, so a later name is also looked for in
// what earlier ones inserted. Matching is case-sensitive, and the names are upper case.
QChar decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

}  // namespace

QString replaceScriptVariables(QString text, ScriptHost& host, engine::GmtClock& gmt, bool leadingZeros) {
    // Taken once, so the angles and phases in one argument come from the same moment.
    const ScriptVariables v = host.variables();
    const auto degrees = [leadingZeros](double value) {
        // Rounds down, not to nearest: 7.9 gives 7, or 007 with leading zeros, and -0.5 gives -1.
        const double whole = std::floor(value);
        return leadingZeros ? common::formatNumber(whole, u"000")
                            : QString::number(static_cast<qint64>(whole));
    };
    // The value is computed after the name is found, so clocks and mode names are not queried for
    // arguments without them.
    const auto replace = [&text](const char* name, const std::function<QString()>& value) {
        if (text.contains(QLatin1String(name)))
            text.replace(QLatin1String(name), value());
    };
    replace("JUPAZ", [&] { return degrees(v.jupAzimuth); });
    replace("JUPALT", [&] { return degrees(v.jupAltitude); });
    replace("SUNAZ", [&] { return degrees(v.sunAzimuth); });
    replace("SUNALT", [&] { return degrees(v.sunAltitude); });
    replace("GMTTIME", [&] { return common::formatDate(gmt.currentGmt(), u"hhnn"); });
    replace("GMTLOCAL", [&] { return common::formatDate(host.pcClockNow(), u"hhnn"); });
    replace("CML3", [&] { return common::formatNumber(v.cmlIII, u"000.0", decimalSeparator()); });
    replace("IOPHASE", [&] { return common::formatNumber(v.ioPhase, u"000.0", decimalSeparator()); });
    replace("LMSTTIME", [&] { return v.lmstLabel; });
    replace("ACTIVEMODE", [&] {
        const QString names = host.activeModeNames();
        return names.isEmpty() ? QStringLiteral("NONE") : names;
    });
    return text;
}

}  // namespace dorvane::automation
