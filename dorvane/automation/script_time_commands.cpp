// The commands that wait for the planner's time: WAIT UNTIL a moment or time of day, PAUSE for
// seconds.

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/automation/script_interpreter.h"
#include "dorvane/automation/script_text.h"

#include <QLocale>

#include <cmath>

namespace dorvane::automation {

namespace {

// A date, or a date with a time, as a script writes it: year first, else the locale's order.
std::optional<double> parseScriptDate(const QString& text) {
    auto iso = common::parseIsoLikeDateTime(text);
    if (iso.ok())
        return *iso;
    const QLocale locale;
    for (const QString& format :
         {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat),
          QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm"), QStringLiteral("M/d/yyyy")}) {
        const QDateTime dt = locale.toDateTime(text, format);
        if (dt.isValid())
            return common::fromQDateTime(dt);
    }
    return std::nullopt;
}

}  // namespace

void ScriptInterpreter::waitUntilCommand(const Line& line, const Argument& argument) {
    const bool hasTime = line.upper.contains(QLatin1Char(':'));
    const bool hasDate = line.upper.contains(QLatin1Char('/'));
    if (!hasTime && !hasDate)
        return;
    const std::optional<QString> when = take(line, argument);
    if (!when)
        return;
    const QString waiting = QStringLiteral("Script Waiting for ") + *when;
    const auto showWaiting = [&] {
        if (m_s.host.status() != waiting)
            m_s.host.showStatus(waiting);
    };
    std::function<bool()> reached;
    if (hasDate) {
        const std::optional<double> target = parseScriptDate(*when);
        if (!target)
            return logFailure(failure::kTypeMismatch, QStringLiteral("Type mismatch"));
        // A date with a time waits for that moment; a date alone for the start of its day.
        const double moment = hasTime ? *target : std::floor(*target);
        reached = [this, moment] { return m_s.gmt.currentGmt() >= moment - 0.5 / 86400.0; };
    } else {
        const common::Result<double> target = common::parseTimeOfDay(*when);
        if (!target.ok())
            return logFailure(failure::kTypeMismatch, QStringLiteral("Type mismatch"));
        const long targetSecond = std::lround(*target * 86400.0);
        reached = [this, targetSecond] {
            const common::DateFields f = common::fieldsFromDate(m_s.gmt.currentGmt());
            return f.hour * 3600L + f.minute * 60L + static_cast<long>(f.second) >= targetSecond;
        };
    }
    if (!reached()) {
        showWaiting();
        if (!waitUntil([&] { return reached(); }, 250))
            return;
    }
    showLineStatus();
}

void ScriptInterpreter::pauseCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> value = text ? number(*text) : std::nullopt;
    if (!value)
        return;
    const auto seconds = common::toInt32(*value);
    if (!seconds.ok())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    // Only the script waits: the planner's clock, its replies and pushes run on meanwhile.
    m_pauseCount = *seconds;
    std::int64_t nextTick = m_s.host.monotonicMs() + 1000;
    while (m_pauseCount > 0) {
        if (!waitUntil([&] { return m_s.host.monotonicMs() >= nextTick; }, 100))
            break;
        nextTick += 1000;
        --m_pauseCount;
        m_s.host.showStatus(QStringLiteral("Pause : ") + decimal(m_pauseCount));
    }
    if (m_running)
        showLineStatus();
}

}  // namespace dorvane::automation
