/*
 * Computes two tables from the astronomy engine and checks the texts typed for them. One is a grid
 * of formatted strings for a single GMT day, with labels for 00:00 above it; the other is a run of
 * CR LF lines, made record by record and joined into one byte array. Dates travel as day numbers
 * and intervals as minutes, which the builders divide by 1440 to get a step in days. The builders
 * do not test the interval themselves, so it has to pass the matching check first.
 */
#include "dorvane/planner/ephemeris_table.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/planner/predictions.h"

#include <QDate>

#include <cmath>

namespace dorvane::planner {

// The order must match the cells that computeEphemerisTable puts in a row, and the count must stay
// equal to kEphemerisColumns.
const QStringList kEphemerisTitles = {
    QStringLiteral("GMT "),     QStringLiteral("Local "),  QStringLiteral("Jup Alt"),
    QStringLiteral("Jup Az"),   QStringLiteral("Jup HA"),  QStringLiteral("CML III"),
    QStringLiteral("Io Phase"), QStringLiteral("Mag Lat"), QStringLiteral("Sun Alt"),
    QStringLiteral("Sun Az"),   QStringLiteral("Sun HA"),
};

namespace {

// Brings the difference into -12 to 12 hours, both ends included. With lst 1 and ra 23 the raw -22
// becomes 2, two hours past the meridian.
float hourAngle(float lst, double ra) {
    float h = static_cast<float>(lst - ra);
    while (h > 12.0f)
        h -= 24.0f;
    while (h < -12.0f)
        h += 24.0f;
    return h;
}

QString hhmm(double moment) {
    const engine::MomentFields f = engine::splitDateValue(moment);
    return QStringLiteral("%1:%2")
        .arg(f.hour, 2, 10, QLatin1Char('0'))
        .arg(f.minute, 2, 10, QLatin1Char('0'));
}

}  // namespace

common::Result<double> ephemerisInterval(const QString& text) {
    const double v = common::val(text);
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(v >= 1.0 && v <= 360.0))
        return common::Result<double>::failure(QStringLiteral("Interval must be 1 to 360 Minutes."));
    return v;
}

common::Result<double> ephemerisDate(const QString& year, const QString& month, const QString& day) {
    const int y = boxNumber(year), m = boxNumber(month), d = boxNumber(day);
    // The tests run left to right, so QDate is asked for the month's length only once year and
    // month are valid. 29 February passes for 2024 and fails for 2023.
    if (y < 1900 || y > 2300 || m < 1 || m > 12 || d < 1 || d > QDate(y, m, 1).daysInMonth())
        return common::Result<double>::failure(QStringLiteral("Invalid Date"));
    return common::dateSerial(y, m, d);
}

EphemerisTable computeEphemerisTable(engine::AstroRoutines& astro, double date, double intervalMinutes,
                                     const QLocale& locale) {
    const engine::PlannerState& state = astro.state();
    const QChar point = locale.decimalPoint().at(0);
    const auto fmt = [point](double value, const char16_t* pattern) {
        return common::formatNumber(value, pattern, point);
    };
    EphemerisTable table;
    // Drops the time of day, so a date value with a fraction still starts the table at 00:00 GMT.
    const double midnight = std::floor(date);
    QString caption;
    // The zone offset is in hours and is added to GMT. With -7 the GMT day begins at 17:00 local
    // time on the day before, and that earlier date is the one shown.
    table.labels.LBLLocalDate = QStringLiteral("Local Date Begins: ") +
                                engine::FormatDateByPreference(midnight + state.observer.ObserverTZ / 24.0,
                                                               state.DFormat, caption, locale);

    const engine::MomentValues day = astro.positionsAt(midnight);
    double separation = 0.0;
    engine::AstroRoutines::AngularSeparation(day.jupiter.raHours, day.jupiter.decDegrees, day.sun.raHours,
                                             day.sun.decDegrees, separation);
    const float earthDec = engine::earthDeclination(day.jupiter.raHours, day.jupiter.decDegrees);
    EphemerisLabels& l = table.labels;
    l.LbLSep =
        QStringLiteral("Jup/Sun Angular Separation = ") + fmt(separation, u"000.0") + QStringLiteral(" deg.");
    l.LbLJupRA = QStringLiteral("JUP RA: ") + day.jupiter.raText;
    l.LbLJupDec = QStringLiteral("JUP DEC: ") + day.jupiter.decText;
    l.LbLSunRA = QStringLiteral("SUN RA: ") + day.sun.raText;
    l.LbLSunDec = QStringLiteral("SUN DEC: ") + day.sun.decText;
    l.LBLDe = QStringLiteral("De =  ") + fmt(earthDec, u"0.0") + QStringLiteral(" deg.");
    l.LbLDist =
        QStringLiteral("Dist: ") + common::strTextSingle(day.jupiterDistanceAu) + QStringLiteral(" A.U.");

    // The titles take row 0, so the loop's r is also the row's index in the table.
    table.rows << kEphemerisTitles;
    // An interval of 60 gives 24 rows, the last at 23:00, and 360 gives 4. The next day's 00:00 is
    // not listed.
    const int rows = static_cast<int>(std::floor(1440.0 / intervalMinutes));
    for (int r = 1; r <= rows; ++r) {
        // Worked out from the row number instead of adding a step each time, so rounding errors do
        // not pile up over a day of one-minute rows.
        const double t = midnight + (r - 1) * intervalMinutes / 1440.0;
        const engine::MomentValues m = astro.positionsAt(t);
        table.rows << QStringList{
            hhmm(t),
            hhmm(t + state.observer.ObserverTZ / 24.0),
            fmt(m.jupiter.altitudeDegrees, u"00.0"),
            fmt(m.jupiter.azimuthDegrees, u"000.0"),
            fmt(hourAngle(m.lstHours, m.jupiter.raHours), u"00.00"),
            common::plainTextSingle(m.cmlIII).replace(QLatin1Char('.'), point),
            fmt(m.ioPhase, u"000.00"),
            fmt(engine::magneticLatitudeTerm(m.cmlIII), u"00.0"),
            fmt(m.sun.altitudeDegrees, u"00.0"),
            fmt(m.sun.azimuthDegrees, u"000.0"),
            fmt(hourAngle(m.lstHours, m.sun.raHours), u"00.00"),
        };
    }
    return table;
}

namespace {

// Widest texts of the fields, with the blank that follows each: "-90 360", "yyyy/mm/dd", "hh:nn".
constexpr int kBodyWidth = 8;
constexpr int kDateWidth = 11;
constexpr int kTimeWidth = 6;

QString bodyText(const engine::Horizontal& h) {
    return common::formatNumber(h.altitudeDeg, u"00") + QLatin1Char(' ') +
           common::formatNumber(h.azimuthDeg, u"000");
}

}  // namespace

// Each width counts the blank after its field, the last one included, and 2 is added for CR LF.
// Both bodies with date and time give 11 + 6 + 16 + 2 = 35 bytes. Readers find records by this
// length, so it must change together with the field formats.
int altAzRecordLength(const AltAzLayout& layout) {
    const int bodies = layout.bodies == AltAzBodies::Both ? 2 : 1;
    return (layout.includeDate ? kDateWidth : 0) + (layout.includeTime ? kTimeWidth : 0) +
           bodies * kBodyWidth + 2;
}

QByteArray altAzRecord(const AltAzLayout& layout, double moment, const engine::SunJupiterHorizontal& place) {
    QStringList fields;
    if (layout.includeDate)
        fields << common::formatDate(moment, u"yyyy/mm/dd");
    if (layout.includeTime)
        fields << common::formatDate(moment, u"hh:nn");
    // Testing for the other body lets Both pass this condition and the one for the Sun, giving
    // Jupiter first and the Sun second.
    if (layout.bodies != AltAzBodies::Sun)
        fields << bodyText(place.jupiter);
    if (layout.bodies != AltAzBodies::Jupiter)
        fields << bodyText(place.sun);
    QByteArray text = fields.join(QLatin1Char(' ')).toLatin1();
    // The final true also cuts a text that is too long, so one odd value cannot shift later
    // records. "12 180 -05 090" has 14 characters and gets two blanks to reach 16; CR LF makes 18.
    if (layout.randomAccess)
        text = text.leftJustified(altAzRecordLength(layout) - 2, ' ', true);
    return text + "\r\n";
}

QByteArray altAzRecord(double jupAltitude, double jupAzimuth, double sunAltitude, double sunAzimuth) {
    engine::SunJupiterHorizontal place;
    place.jupiter.altitudeDeg = jupAltitude;
    place.jupiter.azimuthDeg = jupAzimuth;
    place.sun.altitudeDeg = sunAltitude;
    place.sun.azimuthDeg = sunAzimuth;
    // The default layout has neither date nor time, so the moment passed as 0.0 never reaches the
    // record.
    return altAzRecord(AltAzLayout{}, 0.0, place);
}

common::Result<double> altAzIncrement(const QString& text) {
    const double v = common::val(text);
    // A zero increment would keep buildAltAzTable on its first moment without end, so it is
    // refused here together with negative, NaN and infinite values.
    if (!(v > 0.0) || !std::isfinite(v))
        return common::Result<double>::failure(
            QStringLiteral("The time increment must be a number of minutes greater than 0."));
    return v;
}

double altAzDate(const QString& year, const QString& month, const QString& day) {
    int y = boxNumber(year);
    // The window turns at 30: 29 becomes 2029, 30 becomes 1930 and 99 becomes 1999. Negative years
    // and those from 100 up pass unchanged.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    return common::dateSerial(y, boxNumber(month), boxNumber(day));
}

QByteArray buildAltAzTable(engine::AstroRoutines& astro, double start, double end, double incrementMinutes,
                           const AltAzLayout& layout) {
    QByteArray out;
    const double first = std::floor(start);
    const double last = std::floor(end);
    // There is no row count beforehand; the loop ends when a moment's day passes the end day.
    // Multiplying k by the increment avoids the drift of repeated adding.
    for (long long k = 0;; ++k) {
        const double t = first + static_cast<double>(k) * incrementMinutes / 1440.0;
        // The end day counts in full: equal start and end dates with 60 minutes give the 24
        // records from 00:00 to 23:00. An end before the start gives an empty result.
        if (engine::splitDateValue(t).dayValue > last)
            break;
        const engine::SunJupiterHorizontal h = astro.horizontalAt(t);
        out += altAzRecord(layout, t, h);
    }
    return out;
}

}  // namespace dorvane::planner
