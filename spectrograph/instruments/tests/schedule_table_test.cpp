// The schedule-file and planner-report readers, bytes in.

#include <gtest/gtest.h>

#include <QFile>

#include "common/date_value.h"
#include "spectrograph/instruments/schedule_table.h"

using namespace spectrograph::instruments;
using common::dateSerial;
using common::timeSerial;

namespace {

// Serials count days, so a moment is a whole day number plus a fraction: 12:00 adds 0.5. Seconds
// are fixed at zero; a case that needs them adds its own timeSerial.
double at(int y, int mo, int d, int h, int mi) {
    return dateSerial(y, mo, d) + timeSerial(h, mi, 0);
}

}  // namespace

TEST(ScheduleItems, CommasSplitQuotesGroupLeadingBlanksGo) {
    // Commas and line ends split; the quotes are removed and keep the comma after Jupiter. Blanks
    // before an item and after a closing quote vanish, and the blank line yields an empty item. A
    // semicolon does not split: the text behind it stays in the item.
    const QStringList items =
        scheduleItems("  START=05/24/2022 14:30; first, \"BANNERTOP=Jupiter, Io-B storm;\"  ,x\r\n\r\nSTOP");
    EXPECT_EQ(items, (QStringList{"START=05/24/2022 14:30; first", "BANNERTOP=Jupiter, Io-B storm;", "x", "",
                                  "STOP"}));
}

TEST(ScheduleDates, AcceptedAndRefusedForms) {
    struct Case {
        const char* text;
        double expected;  // < 0: refused
    };
    // A time alone is a bare day fraction, 22:30 being 0.9375, and a date alone falls on midnight.
    // Two-digit 22 means 2022. April 31 and hour 25 are refused, not carried over into May 1 or
    // the next day.
    const Case cases[] = {
        {"05/24/2022 14:30", at(2022, 5, 24, 14, 30)},
        {" 5/24/2022 14:30:15 ", at(2022, 5, 24, 14, 30) + timeSerial(0, 0, 15)},
        {"2022-05-24 14:30", at(2022, 5, 24, 14, 30)},
        {"2022/05/24", dateSerial(2022, 5, 24)},
        {"05/24/22", dateSerial(2022, 5, 24)},
        {"22:30", timeSerial(22, 30, 0)},
        {"04/31/2022 10:00", -1},
        {"25:00", -1},
        {"", -1},
        {"tomorrow", -1},
    };
    for (const Case& c : cases) {
        const auto parsed = parseScheduleDate(QString::fromLatin1(c.text));
        if (c.expected < 0) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            // ASSERT leaves the test before the next line dereferences an empty result. The
            // tolerance there, 1e-9 of a day, is about 0.09 ms.
            ASSERT_TRUE(parsed) << c.text << ": " << parsed.errorText().toStdString();
            EXPECT_NEAR(*parsed, c.expected, 1e-9) << c.text;
        }
    }
}

TEST(ScheduleFile, ReadsWindowsWithTheirSettings) {
    // The odd lines check reading rules: keys match in either case, blanks around a value go, and
    // text after its semicolon is dropped. The lines before START, after STOP and with the unknown
    // key "banner top" must not cause a refusal.
    const QByteArray file =
        "Morning and evening windows\r\n"
        "START=05/24/2022 14:30; first window\r\n"
        "hif=28000000;high end\r\n"
        "LOF= 18000000 ;\r\n"
        "OFFSET=12.5;\r\n"
        "COLORGAIN=1.5;\r\n"
        "CHANNELS=300;\r\n"
        "SAVESPS=false;\r\n"
        "\"BANNERTOP=Jupiter, Io-B storm;\"\r\n"
        "BANNERBOTTOM=Jupiter, Io-B storm;\r\n"
        "MODE=Io-B;\r\n"
        "CALIBRATIONDELAY=2160;\r\n"
        "STOP=2022-05-24 15:45;\r\n"
        "a comment after the block\r\n"
        "START=05/25/2022 01:00;\r\n"
        "banner top=ignored;\r\n";
    const auto table = readScheduleFile(file);
    ASSERT_TRUE(table) << table.errorText().toStdString();
    EXPECT_FALSE(table->daily);
    ASSERT_EQ(table->entries.size(), 2u);
    const ScheduleRec& first = table->entries[0];
    EXPECT_NEAR(first.StartTime, at(2022, 5, 24, 14, 30), 1e-9);
    EXPECT_NEAR(first.StopTime, at(2022, 5, 24, 15, 45), 1e-9);
    EXPECT_EQ(first.HiF, 28e6);
    EXPECT_EQ(first.LoF, 18e6);
    EXPECT_EQ(first.ColorOffset, 12);  // half to even
    EXPECT_EQ(first.ColorGain, 1.5);
    EXPECT_EQ(first.Channels, 300);
    EXPECT_FALSE(first.SaveSPS);
    EXPECT_EQ(first.BannerTop, QStringLiteral("Jupiter, Io-B storm"));
    EXPECT_EQ(first.BannerBottom, QString());  // the comma ended the item before its ";"
    EXPECT_EQ(first.Mode, QStringLiteral("Io-B"));
    // The file gives minutes, 1440 to the day, so 2160 is divided before it is rounded.
    EXPECT_EQ(first.CalibrationDelay, 2);  // 1.5 days, half to even
    // The last block has no STOP: it ends with the file, defaults kept.
    const ScheduleRec& last = table->entries[1];
    EXPECT_NEAR(last.StartTime, at(2022, 5, 25, 1, 0), 1e-9);
    // A zero StopTime stands for a block without STOP; the reader neither refuses it nor makes up
    // an end.
    EXPECT_EQ(last.StopTime, 0.0);
    EXPECT_TRUE(last.SaveSPS);
    EXPECT_EQ(last.HiF, 0.0);
}

TEST(ScheduleFile, DailyMarkAndBlockEnds) {
    struct Case {
        const char* name;
        QByteArray file;
        bool daily;
        size_t windows;
    };
    // The daily mark counts only outside a block, before or after it, and also within a longer
    // line such as "run daily". BANNERTOP=DAILY lies between START and STOP, so it is banner text.
    // A bare "stop", in lower case with blanks around it, closes its block.
    const Case cases[] = {
        {"daily before", "DAILY\r\nSTART=22:00;\r\nSTOP=02:00;\r\n", true, 1},
        {"daily after", "START=22:00;\r\nSTOP\r\nrun daily\r\n", true, 1},
        {"daily inside a block", "START=22:00;\r\nBANNERTOP=DAILY;\r\nSTOP=23:00;\r\n", false, 1},
        {"bare STOP ends", "START=10:00;\r\n stop \r\nSTART=11:00;\r\nSTOP=12:00;\r\n", false, 2},
        {"semicolons, case", "Start=10:00;x;y\r\nStop=11:00;done\r\n", false, 1},
    };
    for (const Case& c : cases) {
        const auto table = readScheduleFile(c.file);
        ASSERT_TRUE(table) << c.name << ": " << table.errorText().toStdString();
        EXPECT_EQ(table->daily, c.daily) << c.name;
        EXPECT_EQ(table->entries.size(), c.windows) << c.name;
    }
    const auto daily = readScheduleFile("DAILY\r\nSTART=22:00;\r\nSTOP=02:00;\r\n");
    // The reader leaves both times as bare day fractions, so the stop, 0.083, is smaller than the
    // start, 0.917. Placing the stop on the next day is left to the timer.
    EXPECT_NEAR(daily->entries[0].StartTime, timeSerial(22, 0, 0), 1e-9);
    EXPECT_NEAR(daily->entries[0].StopTime, timeSerial(2, 0, 0), 1e-9);
}

TEST(ScheduleFile, RefusedFiles) {
    struct Case {
        const char* name;
        QByteArray file;
        bool silent;  // no window at all: nothing to log
    };
    // A START that is missing, or has no item after it, gives kNoScheduleWindows. RESTART is
    // refused with another error, so it is taken for a START whose date cannot be read. 40000
    // fails because a signed 16-bit value ends at 32767.
    const Case cases[] = {
        {"no START", "just a comment\r\nSTOP=10:00;\r\n", true},
        {"START last item", "comment\r\nSTART=10:00;", true},
        {"value without semicolon", "START=10:00;\r\nHIF=28000000\r\nSTOP=11:00;\r\n", false},
        {"RESTART has no date", "RESTART at 10:00\r\nSTOP=11:00;\r\n", false},
        {"bad number", "START=10:00;\r\nCHANNELS=many;\r\n", false},
        {"16-bit range", "START=10:00;\r\nOFFSET=40000;\r\n", false},
        {"bad flag", "START=10:00;\r\nSAVESPS=maybe;\r\n", false},
        {"bad stop", "START=10:00;\r\nSTOP=13/45/2022;\r\n", false},
    };
    for (const Case& c : cases) {
        const auto table = readScheduleFile(c.file);
        ASSERT_FALSE(table) << c.name;
        // The comparison works both ways: a silent case must give this code, and a faulty file
        // must not, or its error would go unlogged.
        EXPECT_EQ(table.error().code == kNoScheduleWindows, c.silent) << c.name;
    }
}

TEST(ScheduleFile, AtMost1001Windows) {
    QByteArray file;
    // The blocks are identical and still all count: the file reader keeps repeated windows, unlike
    // the report reader.
    for (int i = 0; i < kMaxScheduleEntries; ++i)
        file += "START=10:00;\r\nSTOP=11:00;\r\n";
    const auto full = readScheduleFile(file);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->entries.size(), static_cast<size_t>(kMaxScheduleEntries));
    // One block too many refuses the whole file; it is not cut down to the first 1001.
    EXPECT_FALSE(readScheduleFile(file + "START=10:00;\r\nSTOP=11:00;\r\n"));
}

namespace {

// A report as the planner writes it: header, day blocks of padded cells, rule lines.
QByteArray dayBlock(int y, int m, int d, const QByteArray& rows) {
    // The caller's rows must end with their own line break, or the rule line would join the last
    // row. The line numbers expected in the bad-time cases rely on the three lines above the rows.
    return "< Year " + QByteArray::number(y) + "   Month " + QByteArray::number(m) + "   Day " +
           QByteArray::number(d) +
           " >\r\n\r\n"
           "           Begin      End      Begin      End      Begin      End     \r\n" +
           rows + "_______________________________\r\n\r\n";
}

const QByteArray kHeader =
    "JUPITER EVENT PREDICTIONS\r\n\r\n"
    "Report Period  (GMT) 2024/12/01  to  2024/12/03    ( YYYY/MM/DD )\r\n\r\n";

struct ExpectedWindow {
    const char* mode;
    double start, stop;
};

// The first entries of a read report are the expected windows, in order.
void expectWindows(const ReportSchedule& read, std::initializer_list<ExpectedWindow> expected) {
    // Only a prefix is compared, so callers check the exact count themselves where it matters. A
    // failed ASSERT returns from this helper alone, which still prevents reading past the last
    // entry.
    ASSERT_GE(read.table.entries.size(), expected.size());
    size_t k = 0;
    for (const ExpectedWindow& e : expected) {
        EXPECT_EQ(read.table.entries[k].Mode, QString::fromLatin1(e.mode)) << k;
        EXPECT_NEAR(read.table.entries[k].StartTime, e.start, 1e-9) << k;
        EXPECT_NEAR(read.table.entries[k].StopTime, e.stop, 1e-9) << k;
        ++k;
    }
}

}  // namespace

TEST(ReportSchedule, DaysFromTodayOnWithTheirWindows) {
    // Day 1 lies before today and is dropped. On day 2 the A row gives three windows, and 23:40 to
    // 01:10 runs into day 3. Nothing comes of the Hr Ang row or the rows below it, even the
    // lower-case a with two good times. The C row of day 3 makes five.
    const QByteArray report =
        kHeader + dayBlock(2024, 12, 1, " A         10:05     11:30                        \r\n") +
        dayBlock(2024, 12, 2,
                 " A         10:05     11:30     13:00     14:20     16:00     17:00\r\n"
                 " B         NONE     \r\n"
                 " Io B      23:40     01:10                        \r\n"
                 " Hr Ang    -01.5     03.3      \r\n\r\n"
                 " Io-B      NONE      02:10     03:00              \r\n"
                 " a         02:10     03:00                        \r\n"
                 " C         NONE      05:00     06:00              \r\n") +
        dayBlock(2024, 12, 3, " C         00:10     00:50                        \r\n") + "End of Report\r\n";
    const double today = dateSerial(2024, 12, 2);
    const ReportSchedule read = readReportSchedule(report, today, 0, 0);
    ASSERT_EQ(read.outcome, ReportSchedule::Outcome::Read) << read.error.toStdString();
    EXPECT_FALSE(read.table.daily);
    ASSERT_EQ(read.table.entries.size(), 5u);
    expectWindows(read, {
                            {"A", at(2024, 12, 2, 10, 5), at(2024, 12, 2, 11, 30)},
                            {"A", at(2024, 12, 2, 13, 0), at(2024, 12, 2, 14, 20)},
                            {"A", at(2024, 12, 2, 16, 0), at(2024, 12, 2, 17, 0)},
                            {"Io B", at(2024, 12, 2, 23, 40), at(2024, 12, 3, 1, 10)},
                            {"C", at(2024, 12, 3, 0, 10), at(2024, 12, 3, 0, 50)},
                        });
    EXPECT_TRUE(read.notTaken.isEmpty());
    EXPECT_EQ(reportListLine(read.table.entries[3]),
              QStringLiteral("2024/12/02 23:40:00     12/03 01:10:00     Io B"));
}

TEST(ReportSchedule, OffsetsMoveTheWindows) {
    struct Case {
        double startOffset, endOffset;
        double start, stop;
    };
    const double day = dateSerial(2024, 12, 2);
    // Offsets are in minutes and may be negative. In the second case 11:30 minus 100 minutes is
    // 09:50, which is before the 10:05 start, so the stop moves on by a day.
    const Case cases[] = {
        {-10, 15, at(2024, 12, 2, 9, 55), at(2024, 12, 2, 11, 45)},
        {0, -100, at(2024, 12, 2, 10, 5), at(2024, 12, 3, 9, 50)},  // the stop fell before the start
    };
    const QByteArray report = kHeader + dayBlock(2024, 12, 2, " A         10:05     11:30\r\n");
    for (const Case& c : cases) {
        const ReportSchedule read = readReportSchedule(report, day, c.startOffset, c.endOffset);
        ASSERT_EQ(read.table.entries.size(), 1u);
        EXPECT_NEAR(read.table.entries[0].StartTime, c.start, 1e-9);
        EXPECT_NEAR(read.table.entries[0].StopTime, c.stop, 1e-9);
    }
}

TEST(ReportSchedule, ReportsWithoutUsableWindows) {
    const double today = dateSerial(2024, 12, 2);
    struct Case {
        const char* name;
        QByteArray report;
        ReportSchedule::Outcome outcome;
    };
    // NoWindows means a readable report with nothing to run, BadTime a cell that is no time. April
    // 31 lies before today, yet it fails instead of being skipped as past. A row that opens with
    // NONE is passed over although two good times follow.
    const Case cases[] = {
        {"yesterday only", kHeader + dayBlock(2024, 12, 1, " A         10:05     11:30\r\n"),
         ReportSchedule::Outcome::NoWindows},
        {"no day lines", kHeader + "End of Report\r\n", ReportSchedule::Outcome::NoWindows},
        {"day line last", kHeader + "< Year 2024   Month 12   Day 2 >", ReportSchedule::Outcome::NoWindows},
        {"only NONE rows", kHeader + dayBlock(2024, 12, 2, " A         NONE      10:05     11:30\r\n"),
         ReportSchedule::Outcome::NoWindows},
        {"time without colon", kHeader + dayBlock(2024, 12, 2, " A         1005      11:30\r\n"),
         ReportSchedule::Outcome::BadTime},
        {"colon first", kHeader + dayBlock(2024, 12, 2, " A         :05       11:30\r\n"),
         ReportSchedule::Outcome::BadTime},
        {"impossible day", kHeader + dayBlock(2024, 4, 31, " A         10:05     11:30\r\n"),
         ReportSchedule::Outcome::Failed},
    };
    for (const Case& c : cases) {
        const ReportSchedule read = readReportSchedule(c.report, today, 0, 0);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
    }
}

TEST(ReportSchedule, TimesOutsideADayAreBadTimesNamingTheirLine) {
    // Header lines 1-4, the day line 5, a blank line, the column heads: the first row is line 8.
    const double today = dateSerial(2024, 12, 2);
    struct Case {
        const char* rows;
        const char* error;
    };
    // The error gives the line in the report and the cell as written. One bad cell spoils the
    // whole report, even when a good row or window stands before it, as in the second and last
    // cases. 24:30 is refused although 24:00 is accepted below.
    const Case cases[] = {
        {" A         065:5     11:30\r\n", "line 8: \"065:5\""},
        {" A         10:05     11:30\r\n B         25:00     26:10\r\n", "line 9: \"25:00\""},
        {" A         10:05     24:30\r\n", "line 8: \"24:30\""},
        {" A         10:75     11:30\r\n", "line 8: \"10:75\""},
        {" A         -1:00     01:30\r\n", "line 8: \"-1:00\""},
        {" A         10:05     11:30     13:00     1x:20\r\n", "line 8: \"1x:20\""},
    };
    for (const Case& c : cases) {
        const ReportSchedule read = readReportSchedule(kHeader + dayBlock(2024, 12, 2, c.rows), today, 0, 0);
        EXPECT_EQ(read.outcome, ReportSchedule::Outcome::BadTime) << c.rows;
        EXPECT_EQ(read.error, QString::fromLatin1(c.error)) << c.rows;
    }
    // The planner's own end of day is a time.
    const ReportSchedule midnight =
        readReportSchedule(kHeader + dayBlock(2024, 12, 2, " A         23:40     24:00\r\n"), today, 0, 0);
    ASSERT_EQ(midnight.outcome, ReportSchedule::Outcome::Read);
    // 24:00 on day 2 becomes midnight at the start of day 3, the same serial as 00:00 there.
    expectWindows(midnight, {{"A", at(2024, 12, 2, 23, 40), at(2024, 12, 3, 0, 0)}});
}

TEST(ReportSchedule, NoWindowStopsBeforeItStartsNorIsArmedTwice) {
    const double today = dateSerial(2024, 12, 2);
    const QByteArray block = dayBlock(2024, 12, 2, " A         13:00     14:20     23:00     01:00\r\n");
    // The same day given twice, as a report pasted twice gives it.
    const ReportSchedule twice = readReportSchedule(kHeader + block + block, today, 0, 0);
    ASSERT_EQ(twice.outcome, ReportSchedule::Outcome::Read);
    // Four windows are read and two kept: an entry that repeats an earlier one is dropped and, as
    // the last check shows, not listed in notTaken.
    ASSERT_EQ(twice.table.entries.size(), 2u);
    expectWindows(twice, {{"A", at(2024, 12, 2, 13, 0), at(2024, 12, 2, 14, 20)},
                          {"A", at(2024, 12, 2, 23, 0), at(2024, 12, 3, 1, 0)}});
    // Moving the start 127 minutes later and the stop 128 earlier leaves the window across
    // midnight stopping (12/2 22:52) before it starts (12/3 01:07) even a day later; the other stays.
    const ReportSchedule shifted = readReportSchedule(kHeader + block, today, 127, -128);
    for (const ScheduleRec& e : shifted.table.entries)
        EXPECT_GE(e.StopTime, e.StartTime);
    ASSERT_EQ(shifted.table.entries.size(), 1u);
    // The first window's start moves from 13:00 to 15:07 and its stop from 14:20 back to 12:12.
    // That is before the start, so the stop goes one day on, which is enough here.
    expectWindows(shifted, {{"A", at(2024, 12, 2, 15, 7), at(2024, 12, 3, 12, 12)}});
    EXPECT_EQ(shifted.notTaken, QStringList{QStringLiteral("2024/12/03 01:07:00     12/02 22:52:00     A")});
    EXPECT_TRUE(twice.notTaken.isEmpty());
}

TEST(ReportSchedule, AtMost1001Windows) {
    const double today = dateSerial(2024, 12, 2);
    QByteArray rows;
    // 1000 distinct one-minute windows, two a row.
    auto hm = [](int minutes) {
        return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60).toLatin1();
    };
    // Row 0 holds 00:00-00:01 and 00:01-00:02; row 499 ends at minute 1000, which is 16:40. The
    // windows have to differ because repeated ones are dropped and would not count.
    for (int i = 0; i < 500; ++i)
        rows += " A         " + hm(2 * i) + "     " + hm(2 * i + 1) + "     " + hm(2 * i + 1) + "     " +
                hm(2 * i + 2) + "\r\n";
    const QByteArray full = kHeader + dayBlock(2024, 12, 2, rows + " B         15:00     16:00\r\n");
    EXPECT_EQ(readReportSchedule(full, today, 0, 0).table.entries.size(),
              static_cast<size_t>(kMaxScheduleEntries));
    // Window 1002 falls on another day, so the limit holds for the report as a whole, not for each
    // day.
    const ReportSchedule over =
        readReportSchedule(full + dayBlock(2024, 12, 3, " B         15:00     16:00\r\n"), today, 0, 0);
    EXPECT_EQ(over.outcome, ReportSchedule::Outcome::Failed);
    EXPECT_FALSE(over.error.isEmpty());
}

TEST(ReportSchedule, ThePlannersOwnReports) {
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    QFile file(QStringLiteral(PREDICTION_REPORTS_DIR "/week_plain.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray report = file.readAll();
    const ReportSchedule read = readReportSchedule(report, dateSerial(2024, 12, 2), 0, 0);
    ASSERT_EQ(read.outcome, ReportSchedule::Outcome::Read) << read.error.toStdString();
    // Day 2 in row order, then the first row of day 3, whose window ends at "24:00".
    expectWindows(read, {
                            {"Io-A", at(2024, 12, 2, 6, 55), at(2024, 12, 2, 8, 53)},
                            {"Io-C", at(2024, 12, 2, 9, 8), at(2024, 12, 2, 11, 16)},
                            {"Non-Io-A", at(2024, 12, 2, 6, 55), at(2024, 12, 2, 9, 26)},
                            {"Io-A", at(2024, 12, 3, 23, 40), at(2024, 12, 4, 0, 0)},
                        });
    // After its last day nothing is left.
    EXPECT_EQ(readReportSchedule(report, dateSerial(2024, 12, 8), 0, 0).outcome,
              ReportSchedule::Outcome::NoWindows);
}
