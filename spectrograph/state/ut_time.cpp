/*
 * Turns clock readings into UT stamps and formats or rounds the resulting numbers. UtTime reads
 * the clock and the shell state anew at each call, so a changed DetectTZ or UTCorrection takes
 * effect at the next stamp.
 */
#include "spectrograph/state/ut_time.h"

#include <QLocale>

#include <cmath>

#include "common/date_value.h"
#include "platform/clock.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::state {

namespace {
const QDate kDateZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double timeOfDayMs(const QTime& t) {
    // The result is in days, not milliseconds: 06:30 gives 30/1440 + 6/24 = 0.27083.
    return t.minute() / 1440.0 + t.hour() / 24.0 + t.second() / 86400.0 + t.msec() / kMsPerDay;
}

double dateValueOf(const QDateTime& dt) {
    return common::fromQDateTime(dt);
}

QString durationText(double value) {
    // Floor keeps the fraction non-negative, so -0.25 becomes 0.75 and shows as 18:00:00.000.
    const double fraction = value - std::floor(value);
    const double s = fraction * 86400.0;
    const double h = std::floor(s / 3600.0);
    const double m = std::floor((s - 3600.0 * h) / 60.0);
    const double rest = s - 3600.0 * h - 60.0 * m;
    const QLocale locale;
    QString restText = locale.toString(rest, 'f', 3);
    // "00.000": at least two digits before the separator.
    const int sep = restText.indexOf(locale.decimalPoint());
    // A separator at index 1, as in 5.250, gets one zero in front.
    if (sep >= 0 && sep < 2)
        restText.prepend(QString(2 - sep, QLatin1Char('0')));
    return QStringLiteral("%1:%2:%3")
        .arg(static_cast<int>(h), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(m), 2, 10, QLatin1Char('0'))
        .arg(restText);
}

double roundToPlaces(double value, double places) {
    const double scale = std::pow(10.0, places);
    const double sum = value * scale + 0.5;
    // A very negative places value makes scale 0, which must not reach the division below.
    if (!std::isfinite(scale) || !std::isfinite(sum) || scale == 0)
        return 0;
    // Decimal rounding to 15 significant digits first, so 2.25 * 10 + 0.5 floors to 23.
    const double decimal = QLocale::c().toDouble(QLocale::c().toString(sum, 'g', 15));
    const double result = std::floor(decimal) / scale;
    return std::isfinite(result) ? result : 0;
}

double UtTime::correctedNow() const {
    if (m_state.DetectTZ)
        return dateValueOf(m_clock.utcNow());
    const QDateTime local = m_clock.localNow();
    // UTCorrection is a fraction of a day. The sum may leave 0..1 and so move the date: 01:00 with
    // -2/24 lands on 23:00 of the day before.
    return static_cast<double>(kDateZero.daysTo(local.date())) +
           (m_state.UTCorrection + timeOfDayMs(local.time()));
}

QDateTime UtTime::utNow() const {
    if (m_state.DetectTZ) {
        const QDateTime utc = m_clock.utcNow();
        return QDateTime(utc.date(), utc.time(), Qt::UTC);
    }
    const QDateTime local = m_clock.localNow();
    // Labelling the local fields as UTC keeps daylight saving rules out of the addition that
    // follows.
    const QDateTime fields(local.date(), local.time(), Qt::UTC);
    return fields.addMSecs(std::llround(m_state.UTCorrection * kMsPerDay));
}

double UtTime::timeOfDayMsNow() const {
    return timeOfDayMs(m_clock.localNow().time());
}

}  // namespace spectrograph::state
