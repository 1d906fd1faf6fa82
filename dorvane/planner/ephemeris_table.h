#pragma once
// The ephemeris window's table: one GMT day at a chosen interval, with Jupiter's and the Sun's
// positions at 00:00 above it; and the alt/az table file of fixed-length records.

#include "common/result.h"
#include "dorvane/engine/astro_routines.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace dorvane::planner {

inline constexpr int kEphemerisColumns = 11;
extern const QStringList kEphemerisTitles;

struct EphemerisLabels {
    QString LbLJupRA = QStringLiteral("Jup RA:");
    QString LbLJupDec = QStringLiteral("Jup Dec:");
    QString LbLSunRA = QStringLiteral("Sun RA:");
    QString LbLSunDec = QStringLiteral("Sun Dec:");
    QString LBLDe = QStringLiteral("De:");
    QString LbLDist = QStringLiteral("Distance:");
    QString LbLSep = QStringLiteral("Sep:");
    QString LBLLocalDate;
};

struct EphemerisTable {
    EphemerisLabels labels;
    QList<QStringList> rows;  // row 0 the titles, then one row per moment
};

// The interval box: 1 to 360 minutes, fractions allowed.
common::Result<double> ephemerisInterval(const QString& text);
// The date boxes: years 1900 to 2300, a day the month has.
common::Result<double> ephemerisDate(const QString& year, const QString& month, const QString& day);

// The table from 00:00 GMT of date in steps of intervalMinutes up to the next 00:00.
EphemerisTable computeEphemerisTable(engine::AstroRoutines& astro, double date, double intervalMinutes,
                                     const QLocale& locale = QLocale());

// What an alt/az table holds: the bodies' columns, the moment's GMT date ("yyyy/mm/dd") and time
// ("hh:nn") before them, and either fixed-length records (every line padded to one width, so a
// reader finds record k at k times the record length) or plain lines of single-blank fields.
enum class AltAzBodies { Jupiter, Sun, Both };
struct AltAzLayout {
    AltAzBodies bodies = AltAzBodies::Both;
    bool includeDate = false;
    bool includeTime = false;
    bool randomAccess = true;
};
// Bytes of one fixed-length record, CR LF included (18 for both bodies without date or time).
int altAzRecordLength(const AltAzLayout& layout);

// One line of the table for the moment (a date value, GMT), whole degrees, ended by CR LF.
QByteArray altAzRecord(const AltAzLayout& layout, double moment, const engine::SunJupiterHorizontal& place);
// One 18-byte record: the four whole-degree values left-aligned in 16 characters, CR LF.
QByteArray altAzRecord(double jupAltitude, double jupAzimuth, double sunAltitude, double sunAzimuth);

// The alt/az increment box: a positive number of minutes.
common::Result<double> altAzIncrement(const QString& text);
// A date of the alt/az boxes: months and days roll over, years below 100 by the two-digit window.
double altAzDate(const QString& year, const QString& month, const QString& day);

// Records from 00:00 GMT of start while the moment's date is on or before end.
QByteArray buildAltAzTable(engine::AstroRoutines& astro, double start, double end, double incrementMinutes,
                           const AltAzLayout& layout = {});

}  // namespace dorvane::planner
