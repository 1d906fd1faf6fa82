/*
 * Checks the two windows that compute a run of positions: the ephemeris grid, opened from the main
 * window's toolbar, and the altitude and azimuth table, which is written to a file. Both are
 * filled in through their text boxes and started with their button. The grid is read back cell by
 * cell, while the file is read as bytes and each line is compared with ERFA reference places for
 * the same moment. Refused input and failed writes must raise a message and leave the earlier
 * result as it was.
 */
#include "dorvane/planner/ui/form2.h"

#include "common/date_value.h"
#include "dorvane/engine/tests/erfa_reference.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/form_alt_az_table.h"
#include "dorvane/planner/ui/planner_outputs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

TEST(EphemerisWindow, CalculatesTheDayFromTheToolbar) {
    PlannerFixture f;
    Form1 main(f.started(), QString());
    main.startUp();
    // The calculation covers a whole day of moments, and the program's own time must come out of
    // it unchanged; this value is compared again after the run.
    const double before = f.state.clock.ProgramTime;
    main.findChild<QToolButton*>(QStringLiteral("cmdEphemeris"))->click();
    Form2* form = main.outputs().ephemerisWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(main.core().plannerClock().Timer1().isActive());  // the clock runs on
    EXPECT_TRUE(main.findChild<QAction*>(QStringLiteral("MnuEphemeris"))->isChecked());
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("txtY"))->text(), QStringLiteral("2017"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Ephemeris     Current GMT Time: ")));

    form->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("60"));
    form->findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
    auto* grid = form->findChild<QTableWidget*>(QStringLiteral("Grid1"));
    // One row of headings, held as ordinary cells in row 0, and 24 rows for a day in steps of 60
    // minutes.
    ASSERT_EQ(grid->rowCount(), 25);
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Jup Alt"));
    EXPECT_EQ(grid->item(24, 0)->text(), QStringLiteral("23:00"));
    // Row 24 is 23:00 in column 0, so row 1 is midnight there. The 19:00 next to it is five hours
    // behind and belongs to the evening before.
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("19:00"));
    EXPECT_TRUE(
        form->findChild<QLabel*>(QStringLiteral("LbLJupRA"))->text().startsWith(QStringLiteral("JUP RA: ")));
    EXPECT_DOUBLE_EQ(f.state.clock.ProgramTime, before);

    // Refused entries leave the table as it was.
    struct Entry {
        const char* interval;
        const char* day;
        const char* message;
    };
    // Each entry has a single fault. An interval of 0 lies below the allowed 1 to 360 and comes
    // with a valid day; 30 minutes is a valid interval, but September has no 31st.
    for (const Entry& e :
         {Entry{"0", "1", "Interval must be 1 to 360 Minutes."}, Entry{"30", "31", "Invalid Date"}}) {
        form->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString::fromLatin1(e.interval));
        form->findChild<QLineEdit*>(QStringLiteral("txtM"))->setText(QStringLiteral("09"));
        form->findChild<QLineEdit*>(QStringLiteral("txtD"))->setText(QString::fromLatin1(e.day));
        f.prompts.expectMessage(platform::MsgResult::Ok);
        form->findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
        EXPECT_EQ(f.prompts.messages().last(), QString::fromLatin1(e.message));
        // Still the 25 rows of the first calculation, so a refusal must come before the grid is
        // cleared.
        EXPECT_EQ(grid->rowCount(), 25);
    }
    form->close();
}

// The body choice and the three boxes decide the columns and the record form. Each line's date
// and time are the start plus k increments; its values are ERFA's places at that moment seen
// from the fixture's site (40 N, 75 W), within what the planner's positions and the rounding to
// whole degrees allow.
TEST(AltAzTableWindow, BodiesDateTimeAndRandomAccessShapeTheTable) {
    // The record lengths include the line end and fit 11 bytes for the date, 6 for the time, 8 for
    // each body and 2 for the line end: 11 + 6 + 8 + 2 = 27, 11 + 16 + 2 = 29 and 16 + 2 = 18.
    const struct {
        const char* body;  // option button clicked, or null for none
        bool date, time, randomAccess;
        int recordLength;  // fixed length of every record, 0 for plain lines
        QStringList columns;
    } cases[] = {
        {"OptJup", true, true, true, 27, {"date", "time", "jupiter"}},
        {"OptSun", false, true, false, 0, {"time", "sun"}},
        {"OptBoth", true, false, true, 29, {"date", "jupiter", "sun"}},
        {nullptr, false, false, false, 0, {"jupiter", "sun"}},
        {"OptBoth", false, false, true, 18, {"jupiter", "sun"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns.join(' ').toStdString() + (c.randomAccess ? " random" : " lines"));
        PlannerFixture f;
        PlannerCore& core = f.started();
        FormAltAzTable window(core);
        window.show();
        const auto set = [&](const char* name, const char* text) {
            window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
        };
        set("txtYS", "2024");
        set("txtMS", "6");
        set("txtDS", "1");
        set("txtYE", "2024");
        set("txtME", "6");
        set("txtDE", "2");
        window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("90"));
        // With no button clicked the window keeps its starting choice, which has to be both
        // bodies, as the columns of that case show.
        if (c.body)
            window.findChild<QRadioButton*>(QString::fromLatin1(c.body))->click();
        const auto tick = [&](const char* name, bool on) {
            auto* box = window.findChild<QCheckBox*>(QString::fromLatin1(name));
            // A click flips the box, so it is made only when the state differs. Unlike
            // setChecked() it also emits clicked, as a user's click would.
            if (box->isChecked() != on)
                box->click();
        };
        tick("ChkIncludeDate", c.date);
        tick("chkIncludeTime", c.time);
        tick("chkRandomAccess", c.randomAccess);
        const QString path = f.path("table.txt");
        f.prompts.expectSaveFile(path);
        window.findChild<QPushButton*>(QStringLiteral("cmdCreate"))->click();
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        // Splitting at the line feed leaves a carriage return at the end of each line and one
        // empty piece after the last.
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();           // after the last line end
        ASSERT_EQ(lines.size(), 32);  // two days of 16 steps of 90 minutes
        if (c.recordLength) {
            // The file is the records and nothing else, so 32 records of 27 bytes must make 864.
            EXPECT_EQ(bytes.size(), 32 * c.recordLength);
        }
        const QDateTime start(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC);
        for (int k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(k);
            QByteArray line = lines[k];
            ASSERT_TRUE(line.endsWith('\r'));
            line.chop(1);
            if (c.recordLength) {
                // The line feed went with the split and the carriage return was just cut off, so 2
                // is added to get back to the full record.
                EXPECT_EQ(line.size() + 2, c.recordLength);
            } else {
                EXPECT_EQ(line, line.simplified()) << "plain lines carry no padding";
            }
            const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
            const QStringList& columns = c.columns;
            // Date and time fill one field each and a body fills two, altitude and azimuth. Date,
            // time and Jupiter are 3 columns and 3 - 1 + 2 = 4 fields.
            ASSERT_EQ(fields.size(), columns.size() - columns.count("jupiter") - columns.count("sun") +
                                         2 * (columns.count("jupiter") + columns.count("sun")));
            const QDateTime at = start.addSecs(k * 90 * 60);
            const double moment = common::fromQDateTime(at);
            const auto places = engine::reference::sunJupiterPlaces(moment);
            // Local sidereal time at 75 degrees west: at 15 degrees an hour the site is 5 hours
            // behind Greenwich.
            const double lst = engine::reference::gmstHours(moment) - 75.0 / 15.0;
            int i = 0;
            for (const QString& column : columns) {
                if (column == QLatin1String("date")) {
                    EXPECT_EQ(fields[i++], at.toString(QStringLiteral("yyyy/MM/dd")));
                } else if (column == QLatin1String("time")) {
                    EXPECT_EQ(fields[i++], at.toString(QStringLiteral("hh:mm")));
                } else {
                    const bool jupiter = column == QLatin1String("jupiter");
                    const auto expected =
                        engine::reference::altAz(jupiter ? places.jupiter : places.sun, lst, 40.0);
                    // Positions as the engine's reference tests allow, the shift of the J2000 frame
                    // since then, and half a degree of rounding.
                    const double tolerance = (jupiter ? engine::reference::kJupiterDegrees
                                                      : engine::reference::kSunDegrees + 0.5) +
                                             0.4 + 0.5;
                    const double altitude = fields[i++].toDouble();
                    const double azimuth = fields[i++].toDouble();
                    EXPECT_NEAR(altitude, expected.altitudeDegrees, tolerance) << column.toStdString();
                    // The difference is wrapped, so that 359 against 1 counts as 2 degrees and not
                    // 358. It is then scaled by the cosine of the altitude, because azimuth
                    // circles shrink towards the zenith: at altitude 60 those 2 degrees are 1
                    // degree on the sky.
                    EXPECT_LT(std::abs(engine::reference::wrap180(azimuth - expected.azimuthDegrees)) *
                                  std::cos(expected.altitudeDegrees * M_PI / 180.0),
                              tolerance)
                        << column.toStdString();
                }
            }
        }
    }
}

// The steps share one window and build on each other: the first table stays on disk as the file
// that the last, failing write must not damage.
TEST(AltAzTableWindow, WritesTheRecordsAndReportsWhatFails) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    FormAltAzTable window(core);
    const auto set = [&](const char* name, const char* text) {
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };
    set("txtYS", "2024");
    set("txtMS", "6");
    set("txtDS", "1");
    set("txtYE", "2024");
    set("txtME", "6");
    set("txtDE", "3");
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("60"));
    window.findChild<QCheckBox*>(QStringLiteral("chkRandomAccess"))->setChecked(true);
    // Started by hand so that the check after the run can tell whether the clock is still going
    // once the table has been written.
    core.plannerClock().Timer1().start();
    const QString path = f.path("table.txt");
    f.prompts.expectSaveFile(path);
    window.cmdCreate_Click();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));
    EXPECT_TRUE(core.plannerClock().Timer1().isActive());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three days of 24 hourly steps make 72 records. With both bodies and neither date nor time
    // each takes 18 bytes, 1296 in all.
    EXPECT_EQ(file.size(), 72 * 18);

    // An increment of zero is refused before the dialog.
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("0"));
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    // The queued message was used up, so the refusal did reach the user. No file name was queued,
    // because the save dialog must not be reached.
    EXPECT_TRUE(f.prompts.allAnswered());

    // A file that cannot be created is reported, never "Done".
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("240"));
    // The folder named missing was not made, so the file cannot be created there.
    const QString bad = f.path("missing/table.txt");
    f.prompts.expectSaveFile(bad);
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    EXPECT_TRUE(
        f.prompts.messages().last().startsWith(QStringLiteral("There was an error trying to save ") + bad));
    // The label already read Done from the first table, so a failed run has to change it and not
    // merely leave it alone.
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));

    // A full disk keeps the table written before, with the system's reason.
    f.fileFault = [](platform::AtomicFile::Step s) {
        // The returned value acts as the system's error number for that step, and 0 lets a step go
        // through, so the failure comes while writing and not on opening.
        return s == platform::AtomicFile::Step::Write ? ENOSPC : 0;
    };
    f.prompts.expectSaveFile(path);
    f.prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdCreate_Click();
    // The second line is the system's own text for ENOSPC, so the user learns why the save failed.
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("There was an error trying to save ") + path +
                                               QStringLiteral("\nNo space left on device"));
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("LBLS"))->text(), QStringLiteral("Done"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The size tells the two tables apart. The increment is now 240 minutes, so a new table would
    // hold 18 records, 324 bytes, while the one kept has 1296.
    EXPECT_EQ(kept.size(), 72 * 18);
}

}  // namespace
}  // namespace dorvane::planner::ui
