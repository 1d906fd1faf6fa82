/*
 * Checks the entry rules, row counts, cell texts and labels of the ephemeris table and the
 * fixed-width records of the altitude and azimuth table. Inputs and expected results mostly stand
 * side by side in small local structs. Tests that compute a table make a new Site for each case,
 * so no clock or day table carries over.
 */
#include "dorvane/planner/ephemeris_table.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

// state must stay declared before astro, because members are built in that order and astro is
// initialized with state. The clock stands at 0.4 of a day, or 09:36, and not at the midnight
// where the tables start, so a calculation that failed to restore it would show.
struct Site {
    engine::PlannerState state;
    engine::AstroRoutines astro{state};
    Site(double tz = 0.0) {
        state.observer.ObserverLat = 40.0f;
        state.observer.ObserverLong = 75.0f;
        state.observer.ObserverTZ = tz;
        state.clock.ProgramTime = common::dateSerial(2024, 6, 1) + 0.4;
    }
};

// Both sides of the upper limit are tried: 360 passes and 361 fails. Text that is not a number
// gets the same message as a number out of range.
TEST(EphemerisEntry, IntervalAndDateChecks) {
    struct Interval {
        const char* text;
        double minutes;  // 0: refused
    };
    for (const Interval& c : {Interval{"30", 30}, Interval{"1.5", 1.5}, Interval{"360", 360},
                              Interval{"0", 0}, Interval{"361", 0}, Interval{"abc", 0}, Interval{"", 0}}) {
        const common::Result<double> r = ephemerisInterval(QString::fromLatin1(c.text));
        if (c.minutes > 0) {
            EXPECT_DOUBLE_EQ(r.value(), c.minutes) << c.text;
        } else {
            EXPECT_EQ(r.errorText(), QStringLiteral("Interval must be 1 to 360 Minutes.")) << c.text;
        }
    }
    struct Date {
        const char *y, *m, *d;
        bool ok;
    };
    // Each refused date has a single fault: a year before 1900, month 13, 31 April, 29 February
    // outside a leap year, or a year that is not a number.
    for (const Date& c :
         {Date{"2024", "2", "29", true}, Date{"2300", "12", "31", true}, Date{"1899", "12", "31", false},
          Date{"2024", "13", "1", false}, Date{"2024", "4", "31", false}, Date{"2023", "2", "29", false},
          Date{"x", "1", "1", false}}) {
        const common::Result<double> r = ephemerisDate(c.y, c.m, c.d);
        EXPECT_EQ(r.ok(), c.ok) << c.y << "-" << c.m << "-" << c.d;
        if (!c.ok) {
            EXPECT_EQ(r.errorText(), QStringLiteral("Invalid Date"));
        }
    }
}

TEST(EphemerisTable, RowsRunFromMidnightInSteps) {
    struct Case {
        double interval;
        int rows;
        const char* last;
    };
    // The row count is the number of whole intervals in 1440 minutes: 1440 / 7 = 205.7 gives 205
    // rows, the last at 204 * 7 = 1428 minutes, or 23:48. With 1.5 minutes the last row falls at
    // 1438.5, and its text drops the half minute.
    for (const Case& c :
         {Case{30, 48, "23:30"}, Case{360, 4, "18:00"}, Case{7, 205, "23:48"}, Case{1.5, 960, "23:58"}}) {
        Site site;
        const EphemerisTable t =
            computeEphemerisTable(site.astro, common::dateSerial(2024, 6, 1), c.interval, QLocale::c());
        // The extra row is the titles.
        ASSERT_EQ(t.rows.size(), c.rows + 1) << c.interval;
        EXPECT_EQ(t.rows[0], kEphemerisTitles);
        EXPECT_EQ(t.rows[1][0], QStringLiteral("00:00"));
        EXPECT_EQ(t.rows.last()[0], QString::fromLatin1(c.last)) << c.interval;
        EXPECT_DOUBLE_EQ(site.state.clock.ProgramTime, common::dateSerial(2024, 6, 1) + 0.4);
    }
}

TEST(EphemerisTable, CellsAndLabels) {
    // The site is five hours behind GMT, so the table's first row, 00:00 GMT on 7 December, is
    // 19:00 local time on the 6th.
    Site site(-5.0);
    const double date = common::dateSerial(2024, 12, 7);
    const EphemerisTable t = computeEphemerisTable(site.astro, date, 360, QLocale::c());
    EXPECT_EQ(t.rows[1][1], QStringLiteral("19:00"));
    EXPECT_EQ(t.labels.LBLLocalDate, QStringLiteral("Local Date Begins: 2024/12/06"));
    // Row 3 is 12:00 GMT: the CML there as its general text, hour angles within twelve hours.
    EXPECT_EQ(t.rows[3][5], common::plainTextSingle(engine::cmlSystemIII(date + 0.5)));
    for (int r = 1; r < t.rows.size(); ++r) {
        ASSERT_EQ(t.rows[r].size(), kEphemerisColumns);
        for (int c : {4, 10})
            EXPECT_LE(std::fabs(t.rows[r][c].toDouble()), 12.0) << r;
        EXPECT_EQ(t.rows[r][3].indexOf(QLatin1Char('.')), 3) << t.rows[r][3].toStdString();  // "000.0"
    }
    // Jupiter at opposition: some 180 degrees from the Sun, a little over 4 AU away.
    EXPECT_TRUE(t.labels.LbLSep.startsWith(QStringLiteral("Jup/Sun Angular Separation = 17")))
        << t.labels.LbLSep.toStdString();
    EXPECT_TRUE(t.labels.LbLDist.startsWith(QStringLiteral("Dist:  4."))) << t.labels.LbLDist.toStdString();
    EXPECT_TRUE(t.labels.LbLJupRA.startsWith(QStringLiteral("JUP RA: ")));
    EXPECT_TRUE(t.labels.LBLDe.startsWith(QStringLiteral("De =  ")));
}

TEST(AltAzTable, RecordsAreEighteenBytes) {
    struct Case {
        double ja, jz, sa, sz;
        const char* record;
    };
    // A record is 16 characters, filled up with blanks, and CR LF. Altitudes take two digits plus
    // a minus sign when negative, azimuths three digits. The last case shows 359.6 becoming 360
    // without wrapping to 000, and -0.4 becoming 00 without a sign.
    for (const Case& c : {Case{45.2, 123.4, -12.3, 300.0, "45 123 -12 300  \r\n"},
                          Case{-5.4, 7.6, 61.5, 252.49, "-05 008 62 252  \r\n"},
                          Case{0.4, 359.6, -0.4, 0.2, "00 360 00 000   \r\n"}}) {
        EXPECT_EQ(altAzRecord(c.ja, c.jz, c.sa, c.sz), QByteArray(c.record));
    }
}

TEST(AltAzTable, OneRecordPerStepOverTheDays) {
    struct Case {
        int lastDay;
        double increment;
        int records;
    };
    // Unlike the ephemeris table, this one also counts a shortened last step: at 7 minutes, 205 *
    // 7 = 1435 still lies within the day, which makes 206 records. The last day is included, so
    // three days at 60 minutes give 3 * 24 = 72.
    for (const Case& c : {Case{1, 10, 144}, Case{1, 240, 6}, Case{3, 60, 72}, Case{1, 7, 206}}) {
        Site site;
        const QByteArray table = buildAltAzTable(site.astro, common::dateSerial(2024, 6, 1),
                                                 common::dateSerial(2024, 6, c.lastDay), c.increment);
        ASSERT_EQ(table.size(), 18 * c.records) << c.increment;
        // Finding CR LF at offset 16 of every record shows that each has the right width, which
        // the total size alone would not.
        for (qsizetype k = 0; k < table.size(); k += 18)
            ASSERT_EQ(table.mid(k + 16, 2), QByteArray("\r\n")) << k;
        EXPECT_DOUBLE_EQ(site.state.clock.ProgramTime, common::dateSerial(2024, 6, 1) + 0.4);
    }
    Site site;
    // A first day after the last one gives an empty table and not an error.
    EXPECT_TRUE(
        buildAltAzTable(site.astro, common::dateSerial(2024, 6, 2), common::dateSerial(2024, 6, 1), 10)
            .isEmpty());
}

TEST(AltAzTable, EntryRules) {
    for (const char* refused : {"0", "-5", "abc", ""})
        EXPECT_FALSE(altAzIncrement(QString::fromLatin1(refused)).ok()) << refused;
    EXPECT_DOUBLE_EQ(altAzIncrement(QStringLiteral("7")).value(), 7.0);
    // Parts out of range roll over here and are not refused. Empty boxes act as zeros: year 0
    // means 2000, month 0 steps back to December 1999, and day 0 to the last day of the month
    // before, 30 November.
    EXPECT_DOUBLE_EQ(altAzDate(QString(), QString(), QString()), common::dateSerial(1999, 11, 30));
    // Year 24 is taken as 2024, and month 13 carries over into January 2025.
    EXPECT_DOUBLE_EQ(altAzDate(QStringLiteral("24"), QStringLiteral("13"), QStringLiteral("1")),
                     common::dateSerial(2025, 1, 1));
}

}  // namespace
}  // namespace dorvane::planner
