/*
 * Checks predictions from minute flags to finished report text. Hand-made flags go through
 * predictionGrid and reportDayBlock to pin window edges and layout, while ReportBuilder runs day
 * by day over a ReportSite and is compared byte for byte with stored golden files. As a second,
 * independent check, parseReport turns report text back into minute windows and
 * expectAgreesWithTheBoxes recomputes those windows from the engine's day tables. That comparison
 * needs the same site and mode table as the report it judges.
 */
#include "dorvane/planner/predictions.h"

#include "common/text_1252.h"
#include "dorvane/engine/mode_activity.h"
#include "dorvane/planner/tests/report_site.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dorvane::planner {
namespace {

using testing::ReportSite;
using testing::weekOf;

// A file that cannot be opened gives the same empty array as an empty file, so callers have to
// reject empty or missing content themselves.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Flags of one mode from runs of [first, last] minute indices (1..1440) with a value.
struct Span {
    // Both ends are inclusive. Index i stands for the minute that starts i - 1 minutes after
    // midnight, so index 1 is 00:00.
    int first;
    int last;
    // 1 marks a minute as active; -1 marks it as excluded, which has to break a window just as an
    // unset minute does.
    std::int16_t value = 1;
};
// Runs are written in order, so a later run overwrites an earlier one; the split-window case
// relies on this to punch an excluded minute into an active run. Modes are numbered from 1 here,
// while ModeNames starts at 0.
engine::ModeMinuteFlags flagsOf(std::vector<Span> runs, int mode = 1) {
    engine::ModeMinuteFlags flags;
    for (const Span& r : runs)
        for (int i = r.first; i <= r.last; ++i)
            flags.at(mode, i) = r.value;
    return flags;
}

engine::ModeTable oneMode(const char* name) {
    engine::ModeTable t;
    t.ModeCount = 1;
    t.ModeNames[0] = name;
    return t;
}

TEST(PredictionGrid, WindowsOfADay) {
    struct Case {
        const char* what;
        std::vector<Span> runs;
        QStringList expected;  // columns 1.. of the mode row
    };
    // Begin is the first index less one and End is the last index itself: {196, 280} gives 195 =
    // 03:15 and 280 = 04:40. With index 110 excluded from {100, 120}, the first window ends at 109
    // = 01:49 and the second begins at 110 = 01:50.
    const Case cases[] = {
        {"none", {}, {"NONE", "", "", "", "", ""}},
        {"one window: End is the first minute after it", {{196, 280}}, {"03:15", "04:40", "", "", "", ""}},
        {"runs to midnight: not cut by a minute", {{1300, 1440}}, {"21:39", "24:00", "", "", "", ""}},
        {"begins at midnight", {{1, 21}}, {"00:00", "00:21", "", "", "", ""}},
        {"an excluded minute splits a window",
         {{100, 120}, {110, 110, -1}},
         {"01:39", "01:49", "01:50", "02:00", "", ""}},
        {"the last minute alone is no window", {{1440, 1440}}, {"NONE", "", "", "", "", ""}},
        {"every window is listed",
         {{11, 20}, {31, 40}, {51, 60}, {71, 80}},
         {"00:10", "00:20", "00:30", "00:40", "00:50", "01:00", "01:10", "01:20"}},
    };
    for (const Case& c : cases) {
        const PredictionGrid grid = predictionGrid(oneMode("Io-A"), flagsOf(c.runs));
        ASSERT_EQ(grid.rows.size(), 2) << c.what;
        // One column holds the mode name. The grid keeps at least three Begin/End pairs and widens
        // when a day has more, so four windows give 1 + 8 = 9 columns.
        EXPECT_EQ(grid.columns, 1 + static_cast<int>(c.expected.size())) << c.what;
        // The comparison takes in the blank cells too, so a stray time after the last window
        // fails.
        EXPECT_EQ(grid.rows[1].mid(1), c.expected) << c.what;
        EXPECT_EQ(grid.rows[1][0], QStringLiteral("Io-A")) << c.what;
        EXPECT_EQ(grid.rows[0].size(), grid.columns) << c.what;
        EXPECT_EQ(grid.rows[0][1], QStringLiteral("Begin")) << c.what;
        EXPECT_EQ(grid.rows[0][2], QStringLiteral(" End")) << c.what;
    }
}

TEST(PredictionReport, DayBlockLayout) {
    engine::ModeTable modes;
    modes.ModeCount = 2;
    modes.ModeNames[0] = "Io-A";
    modes.ModeNames[1] = "B";
    engine::ModeMinuteFlags flags = flagsOf({{196, 280}, {1263, 1330}});
    const PredictionGrid grid = predictionGrid(modes, flags);
    engine::DayTables tables;
    // Hour angles are read at the window's first index and at the index after its last: 196 and
    // 281 for the first window, 1263 and 1331 for the second. The values probe the rounding to one
    // decimal: 3.25 prints as 03.3, 0.04 as 00.0 and 11.96 as 12.0.
    tables.DayJupHA[196] = -1.5f;
    tables.DayJupHA[281] = 3.25f;
    tables.DayJupHA[1263] = 0.04f;
    tables.DayJupHA[1331] = 11.96f;
    const double day = common::dateSerial(2017, 9, 1);

    ReportOptions plain;
    EXPECT_EQ(reportDayBlock(day, grid, tables, plain).toStdString(),
              QByteArray("< Year 2017   Month 9   Day 1 >\r\n\r\n"
                         "           Begin      End      Begin      End      Begin      End     \r\n"
                         " Io-A      03:15     04:40     21:02     22:10                        \r\n"
                         " B         NONE     \r\n"
                         "                                                  \r\n"
                         "_______________________________\r\n\r\n")
                  .toStdString());

    ReportOptions withHa;
    // With hour angles on, a second line under the mode row carries one angle beneath each printed
    // time. ReportNoNONE drops the row of mode B, which has no window.
    withHa.ReportIncludeHA = true;
    withHa.ReportNoNONE = true;
    EXPECT_EQ(reportDayBlock(day, grid, tables, withHa).toStdString(),
              QByteArray("< Year 2017   Month 9   Day 1 >\r\n\r\n"
                         "           Begin      End      Begin      End      Begin      End     \r\n"
                         " Io-A      03:15     04:40     21:02     22:10                        \r\n"
                         " Hr Ang    -01.5     03.3      00.0      12.0      \r\n\r\n"
                         "_______________________________\r\n\r\n")
                  .toStdString());

    // Only rows without a window, or none kept: no block at all.
    ReportOptions ioOnly;
    ioOnly.ReportIoOnly = true;
    engine::ModeTable other = oneMode("A");
    // This mode does have windows in the flags; it is dropped because its name lacks "Io".
    EXPECT_TRUE(reportDayBlock(day, predictionGrid(other, flags), tables, ioOnly).isEmpty());
    // ReportNoNONE is off here, yet rows that all say NONE still do not make a block.
    EXPECT_TRUE(
        reportDayBlock(day, predictionGrid(modes, engine::ModeMinuteFlags{}), tables, plain).isEmpty());
}

TEST(PredictionReport, ProposedNameAndHeader) {
    EXPECT_EQ(proposedReportName(common::dateSerial(2017, 9, 1)), QStringLiteral("20170901JP.TXT"));
    ReportSite site;
    ReportOptions o = weekOf(1, 7);
    o.ReportMinDuration = 10;
    // Bytes are compared, so the CRLF endings, the run of spaces before each value and the closing
    // empty line are all part of the format.
    EXPECT_EQ(reportHeader(o, site.context()),
              QByteArray("JUPITER EVENT PREDICTIONS\r\n\r\n"
                         "Report Period  (GMT) 2024/12/01  to  2024/12/07    ( YYYY/MM/DD )\r\n"
                         "Reference Coordinates:  Longitude 75:00:00.0 W     Latitude 40:00:00.0\r\n"
                         "Exclude times when Jupiter is below 0 deg.\r\n"
                         "Exclude times when Sun is above 0 deg.\r\n"
                         "Include only events that last at least  10 minutes.\r\n"
                         "Dorvane Software Version 3.1.0\r\n\r\n"));
}

// The golden report files for the fixed site, one per filter, and one cancelled after three days.
// How they were made and what checks them: tests/data/prediction_reports/README.md. They are
// never written by a test.
struct GoldenCase {
    const char* file;
    std::function<void(ReportOptions&)> set;
    // A negative count means the report runs to its end, since the day counter starts at 0 and
    // never equals it.
    int daysBeforeCancel = -1;
    // Which of the windows the mode boxes give the file lists.
    std::function<bool(const QString& mode, const ModeWindow&)> kept = [](const QString&, const ModeWindow&) {
        return true;
    };
};

// A case whose option drops windows must repeat that rule in kept, or the minute-by-minute check
// would expect windows the file rightly lacks. The header, NONE and hour angle options change only
// the text, so they use the default that keeps everything.
std::vector<GoldenCase> goldenCases() {
    return {
        {"week_header.TXT", [](ReportOptions&) {}},
        {"week_plain.TXT", [](ReportOptions& o) { o.ReportHeader = false; }},
        {"week_io_only.TXT", [](ReportOptions& o) { o.ReportIoOnly = true; }, -1,
         [](const QString& mode, const ModeWindow&) { return mode.contains(QLatin1String("Io")); }},
        {"week_no_none.TXT", [](ReportOptions& o) { o.ReportNoNONE = true; }},
        {"week_hour_angles.TXT", [](ReportOptions& o) { o.ReportIncludeHA = true; }},
        {"week_min_30.TXT", [](ReportOptions& o) { o.ReportMinDuration = 30; }, -1,
         [](const QString&, const ModeWindow& w) { return w.endMinute - w.beginMinute >= 30; }},
        {"week_cancelled.TXT", [](ReportOptions&) {}, 3},
    };
}

// The build has to define PREDICTION_REPORTS_DIR as a string literal, because it is joined to the
// slash at compile time.
QString goldenPath(const char* file) {
    return QStringLiteral(PREDICTION_REPORTS_DIR "/") + QString::fromLatin1(file);
}

TEST(PredictionReport, GoldenFiles) {
    for (const GoldenCase& c : goldenCases()) {
        // A new site for each case keeps one run's planner state from reaching the next.
        ReportSite site;
        const double before = site.state.clock.ProgramTime;
        ReportOptions o = weekOf(1, 7);
        c.set(o);
        ReportBuilder report(site.astro, o, site.context());
        for (int day = 0; !report.finished() && day != c.daysBeforeCancel; ++day)
            report.step();
        // Building day tables moves the program time, so the builder must put it back, also when
        // it is abandoned after three days.
        EXPECT_DOUBLE_EQ(site.state.clock.ProgramTime, before) << c.file;
        const QByteArray golden = readFile(goldenPath(c.file));
        // Without this a missing golden file would be reported only as a text difference.
        ASSERT_FALSE(golden.isEmpty()) << c.file;
        EXPECT_EQ(report.text(), golden) << c.file;
    }
}

// A parsed report: per day, per mode name, the windows as minute spans [begin, end).
using ParsedDay = QMap<QString, QList<ModeWindow>>;
// Days are keyed year-month-day without padding, as the block heading prints them. Mode names must
// be single words without an underscore, since the first word of a row is taken as the name and an
// underscore ends the day.
QMap<QString, ParsedDay> parseReport(const QByteArray& bytes) {
    QMap<QString, ParsedDay> days;
    QString day;
    // "03:15" becomes 3 * 60 + 15 = 195, and "24:00" becomes 1440, the end of the day.
    const auto minutes = [](const QString& hhmm) { return hhmm.left(2).toInt() * 60 + hhmm.mid(3).toInt(); };
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = common::fromWindows1252(raw).remove(QLatin1Char('\r'));
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (line.contains(QLatin1String("Year"))) {
            // "< Year 2017   Month 9   Day 1 >" splits into words with the numbers at 2, 4 and 6,
            // giving "2017-9-1".
            day = words[2] + QLatin1Char('-') + words[4] + QLatin1Char('-') + words[6];
            // Indexing inserts the day at once, so a day with no rows still counts in the map's
            // size.
            days[day];
            continue;
        }
        // No day is open before the first heading or after a rule of underscores, which is how the
        // report header and the closing lines are skipped.
        if (day.isEmpty() || line.contains(QLatin1Char('_'))) {
            day.clear();
            continue;
        }
        if (words.size() < 2 || words[0] == QLatin1String("Begin") || words[0] == QLatin1String("Hr"))
            continue;
        // The entry is made before the NONE test, so a mode without windows is present with an
        // empty list.
        QList<ModeWindow>& windows = days[day][words[0]];
        if (words[1] == QLatin1String("NONE"))
            continue;
        // Times come in Begin/End pairs, and the bound keeps an unpaired last word from being read
        // past the list.
        for (qsizetype w = 1; w + 1 < words.size(); w += 2)
            windows.append({minutes(words[w]), minutes(words[w + 1])});
    }
    return days;
}

// Checks every day of a parsed report against the mode boxes applied minute by minute to the
// engine's CML and Io phase, with the default limits; returns the windows seen.
int expectAgreesWithTheBoxes(
    engine::AstroRoutines& astro, const QMap<QString, ParsedDay>& parsed, double start, int days,
    const std::function<bool(const QString&, const ModeWindow&)>& kept =
        [](const QString&, const ModeWindow&) { return true; }) {
    const engine::ModeTable modes = astro.state().modes;
    int windowsSeen = 0;
    for (int d = 0; d < days; ++d) {
        const double date = start + d;
        // BuildDayTable sweeps the selected time through the day, so it has to be saved first for
        // it to come back.
        astro.SaveSelectedTime();
        astro.BuildDayTable(date);
        const engine::DayTables& t = astro.state().day;
        const engine::MomentFields f = engine::splitDateValue(date);
        // Plain integers without padding, to match the keys made by parseReport.
        const QString key = QStringLiteral("%1-%2-%3").arg(f.year).arg(f.month).arg(f.day);
        for (int m = 0; m < modes.ModeCount; ++m) {
            const QString name = common::fromWindows1252(modes.ModeNames[static_cast<std::size_t>(m)]);
            // The observable minutes straight from the box, the CML and Io phase of each minute.
            QList<ModeWindow> expected;
            int begin = -1;
            // The extra pass at 1441 closes a window still open at midnight, giving it the end
            // 1440. The range test comes first in the condition, so the tables are not read at
            // that index.
            for (int i = 1; i <= engine::kMinutesPerDay + 1; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // The default limits include their edges: Jupiter at or above 0 degrees, the Sun
                // at or below 0, and an hour angle from -6 to 6.
                const bool on = i <= engine::kMinutesPerDay &&
                                engine::modeBoxHolds(modes.ModeBounds[static_cast<std::size_t>(m)],
                                                     t.DayCML[k], t.DayIo[k]) &&
                                t.DayJupAlt[k] >= 0 && t.DaySunAlt[k] <= 0 && t.DayJupHA[k] >= -6.0f &&
                                t.DayJupHA[k] <= 6.0f;
                if (on && begin < 0)
                    begin = i - 1;
                if (!on && begin >= 0) {
                    const ModeWindow window{begin, i - 1};
                    // A window that begins at minute 1439, the last of the day, is not reported,
                    // so it is not expected either.
                    if (begin < engine::kMinutesPerDay - 1 && kept(name, window))
                        expected.append(window);
                    begin = -1;
                }
            }
            // A day or mode absent from the report reads as an empty list, which is right for
            // filtered modes and fails the size check for others.
            const QList<ModeWindow> got = parsed.value(key).value(name);
            EXPECT_EQ(got.size(), expected.size()) << key.toStdString() << " " << name.toStdString();
            // A size mismatch does not stop the test, so the shorter list bounds the comparison.
            for (qsizetype w = 0; w < std::min(got.size(), expected.size()); ++w) {
                EXPECT_EQ(got[w].beginMinute, expected[w].beginMinute) << key.toStdString();
                EXPECT_EQ(got[w].endMinute, expected[w].endMinute) << key.toStdString();
            }
            windowsSeen += static_cast<int>(got.size());
        }
    }
    return windowsSeen;
}

// Each golden file on its own, not the code that wrote it: every window it lists, and no other,
// is what the mode boxes give minute by minute from the engine's CML and Io phase (the CML is
// checked against ERFA in the engine's reference tests), less what the file's filter drops.
TEST(PredictionReport, GoldenFilesAgreeWithTheModeBoxesMinuteByMinute) {
    for (const GoldenCase& c : goldenCases()) {
        SCOPED_TRACE(c.file);
        ReportSite site;
        const QMap<QString, ParsedDay> parsed = parseReport(readFile(goldenPath(c.file)));
        const int days = c.daysBeforeCancel < 0 ? 7 : c.daysBeforeCancel;
        // The cancelled file must hold just its three completed days.
        EXPECT_EQ(parsed.size(), days);
        // More windows than days must be found, so a parse that yields nothing cannot pass by
        // comparing empty lists.
        EXPECT_GT(expectAgreesWithTheBoxes(site.astro, parsed, weekOf(1, 7).ReportStartDate, days, c.kept),
                  days);
    }
}

TEST(PredictionReport, ThirtyDaysAgreeWithTheModeBoxesMinuteByMinute) {
    ReportSite site;
    ReportOptions o;
    // Eleven days of November and nineteen of December make the thirty, so the run also crosses a
    // month end.
    o.ReportStartDate = common::dateSerial(2024, 11, 20);
    o.ReportEndDate = common::dateSerial(2024, 12, 19);
    ReportBuilder report(site.astro, o, site.context());
    report.runToEnd();
    // The closing line shows that the report ran through its last day and was not cut short.
    ASSERT_TRUE(report.text().endsWith("End of Report\r\n\r\n"));
    // The comparison loops over ModeCount, so an empty or shortened table would weaken it
    // unnoticed.
    ASSERT_EQ(site.state.modes.ModeCount, 5);
    EXPECT_GT(expectAgreesWithTheBoxes(site.astro, parseReport(report.text()), o.ReportStartDate, 30), 30);
}

}  // namespace
}  // namespace dorvane::planner
