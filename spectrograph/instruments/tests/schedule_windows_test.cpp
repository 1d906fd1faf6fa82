// The date-entry window, the report-schedule window, the schedule commands and the loaders.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/instruments/date_entry.h"
#include "spectrograph/instruments/schedule_commands.h"
#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/tests/schedule_fakes.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"

using namespace spectrograph::instruments;
using namespace spectrograph::instruments::testing;
using common::dateSerial;
using common::timeSerial;

namespace {

// Returns true only when the file opened and every byte went out, so a test can assert on its
// setup instead of failing later on a short file. The file is closed when the function returns, so
// the loaders can open it straight away.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray reportFor(int y, int m, int d, const QByteArray& rows) {
    return "JUPITER EVENT PREDICTIONS\r\n\r\n< Year " + QByteArray::number(y) + "   Month " +
           QByteArray::number(m) + "   Day " + QByteArray::number(d) + " >\r\n\r\n" + rows +
           "_______________________________\r\n\r\n";
}

// A schedule world with the loaders and commands over it.
struct Windows : ScheduleWorld {
    // The order of these members matters: they are initialised from top to bottom, and the
    // commands are handed the prompts and the loader, which must therefore be declared above them.
    platform::fakes::ScriptedPrompts prompts;
    ScheduleLoader loader{ScheduleLoaderServices{options, data, store, clock.ut,
                                                 [this](const QString& t) { view.AddtoLog(t); }}};
    // Stands in for the modal date-entry window and does nothing by default. The commands call it
    // through a lambda that looks the member up at each call, so a test can assign a new function
    // after construction and the next command uses it.
    std::function<void()> dateEntry = [] {};
    // The lambda captures this, so a copied Windows would still call the dateEntry of the one it
    // was copied from. Keep one object per test.
    ScheduleCommands commands{ScheduleCommandServices{run, options, data, timer, loader, view, prompts, store,
                                                      [] { return QStringLiteral("/nowhere"); }, clock.ut,
                                                      [this] { dateEntry(); }, view}};
    // Gives a report window the same options, loader, timer, prompts and store as the commands
    // use. That is why a schedule armed in the window can be disarmed from the menu.
    ReportWindowServices reportServices() {
        return ReportWindowServices{options, loader, timer, prompts, store, QDir::tempPath()};
    }
};

}  // namespace

TEST(DateEntry, RowsAreReadOrRefused) {
    struct Case {
        DateEntryBoxes boxes;
        // Tells the loop which branch to take; for a refused row the expected value is not looked
        // at.
        const char* refusal;  // nullptr: accepted
        double expected;
    };
    // The boxes run day, month, year, hour, minute, second. The first row shows that leading
    // blanks are accepted and that empty time boxes mean midnight, while an empty day or month is
    // refused. Days are checked against their month: 31 April fails, and so does 30 February even
    // in the leap year 2024. Hour 24, minute 60 and second 60 are each one past the last value
    // allowed, whereas 59.5 seconds passes.
    const Case cases[] = {
        {{" 2", " 12", " 2024", "", "", ""}, nullptr, dateSerial(2024, 12, 2)},
        {{"2", "12", "2024", "23", "58", "59.5"},
         nullptr,
         dateSerial(2024, 12, 2) + timeSerial(23, 58, 59.5)},
        {{"", "12", "2024", "0", "0", "0"}, "Bad Day Entry", 0},
        {{"2", "", "2024", "0", "0", "0"}, "Bad Month Entry", 0},
        {{"2", "12", "2000", "0", "0", "0"}, "Bad Year Entry", 0},
        {{"31", "4", "2024", "0", "0", "0"}, "Bad Day Entry", 0},
        {{"30", "2", "2024", "0", "0", "0"}, "Bad Day Entry", 0},
        {{"2", "12", "2024", "24", "0", "0"}, "Bad Hour Entry", 0},
        {{"2", "12", "2024", "0", "60", "0"}, "Bad Minute Entry", 0},
        {{"2", "12", "2024", "0", "0", "60"}, "Bad Second Entry", 0},
    };
    for (const Case& c : cases) {
        const auto value = readDateEntryRow(c.boxes);
        if (c.refusal) {
            // Asserted rather than expected, since the error text means something only when there
            // is no value.
            ASSERT_FALSE(value) << c.refusal;
            EXPECT_EQ(value.errorText(), QString::fromLatin1(c.refusal));
        } else {
            ASSERT_TRUE(value) << value.errorText().toStdString();
            // Serials count days, so 1e-9 is a little under a tenth of a millisecond: enough for
            // rounding, far too small to hide a wrong second.
            EXPECT_NEAR(*value, c.expected, 1e-9);
        }
    }
}

TEST(DateEntryWindow, AppliesValidatesAndCancels) {
    Windows w;
    // Starts as cancelled, so that the refused OK can be seen to leave the flag alone and the
    // accepted one to clear it.
    w.data.DateEntryCanceled = true;
    FormDateEntry form(w.data, w.prompts, w.clock.ut);
    EXPECT_EQ(form.property("tag").toString(), QStringLiteral("DateEntry"));
    // Looks a box up by object name, where the suffix _0 is the start row and _1 the end row. An
    // unknown name gives a null pointer, which the assertion below catches for two of the boxes
    // before they are used.
    auto box = [&](const char* name) { return form.findChild<QLineEdit*>(QLatin1String(name)); };
    ASSERT_TRUE(box("txtHour_0") && box("TxtSec_1"));
    EXPECT_EQ(box("txtHour_0")->text(), QStringLiteral(" 12"));  // now, and an hour later
    EXPECT_EQ(box("txtHour_1")->text(), QStringLiteral(" 13"));

    // Ctrl+Z in a box: the whole day's default times, the dates kept.
    QTest::keyClick(box("txtMin_0"), Qt::Key_Z, Qt::ControlModifier);
    // The default day runs from 00:01:00 to 23:58:00, as the serials checked after the accepted OK
    // show.
    EXPECT_EQ(box("txtMin_0")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("txtHour_1")->text(), QStringLiteral("23"));

    // Only the end row is made impossible, 31 April, so the message has to say which row it
    // refuses: the row's refusal text gets the prefix "End - ".
    box("txtDay_1")->setText(QStringLiteral("31"));
    box("txtMonth_1")->setText(QStringLiteral("4"));
    // The answer must be scripted before the click, because the message is shown and answered
    // while click() is still running.
    w.prompts.expectMessage(platform::MsgResult::Ok);
    form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(w.prompts.messages().last(), QStringLiteral("End - Bad Day Entry"));
    EXPECT_TRUE(w.data.DateEntryCanceled);

    // Makes the end 3 December while the start stays on the 2nd, so the expected serials below
    // also prove that each row keeps its own date.
    box("txtDay_1")->setText(QStringLiteral("3"));
    box("txtMonth_1")->setText(QStringLiteral("12"));
    form.findChild<QCheckBox*>(QStringLiteral("chkDaily"))->setChecked(true);
    form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(w.data.DateEntryCanceled);
    EXPECT_TRUE(w.data.TimedRunDaily);
    EXPECT_NEAR(w.data.skdStartDateTime, dateSerial(2024, 12, 2) + timeSerial(0, 1, 0), 1e-9);
    EXPECT_NEAR(w.data.skdEndDateTime, dateSerial(2024, 12, 3) + timeSerial(23, 58, 0), 1e-9);

    // The close box applies nothing: the command finds it cancelled.
    w.data.skdStartDateTime = 0;
    // The flag is still false from the accepted OK above. If closing the window left it that way,
    // the command would take the earlier entry for a new one and arm a run.
    w.dateEntry = [&] {
        FormDateEntry closed(w.data, w.prompts, w.clock.ut);
        closed.show();
        closed.close();
    };
    w.commands.mnuRunTimedSweep_Click();
    EXPECT_EQ(w.run.ScheduleState, 0);
    EXPECT_FALSE(w.view.timer);
}

TEST(ScheduleCommands, TimedObservationAndScheduleFileArming) {
    Windows w;
    // With a schedule already running the command only shows a message. The default dateEntry does
    // nothing, so no entry could be accepted here in any case.
    w.run.ScheduleState = 2;
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.commands.mnuRunTimedSweep_Click();
    EXPECT_EQ(w.prompts.messages().last(), QStringLiteral("Schedule Already Running.. Escape Cancels."));

    w.run.ScheduleState = 0;
    // Plays a user who accepts the window. The offsets are fractions of a day: 0.01 is 14.4
    // minutes from now and 0.02 is 28.8 minutes, so the run lies wholly ahead and the state
    // becomes 1, waiting rather than running.
    w.dateEntry = [&] {
        w.data.skdStartDateTime = w.now() + 0.01;
        w.data.skdEndDateTime = w.now() + 0.02;
        w.data.DateEntryCanceled = false;
    };
    w.commands.mnuRunTimedSweep_Click();
    EXPECT_EQ(w.run.ScheduleState, 1);
    EXPECT_TRUE(w.data.TimedObservationSet);

    QTemporaryDir dir;
    const QString bad = dir.path() + QStringLiteral("/bad.skd");
    // The START line is well formed and the fault sits in the second line, where CHANNELS is given
    // a word. The message to the user names only the file; the log line names the keyword.
    ASSERT_TRUE(writeFile(bad, "START=10:00;\r\nCHANNELS=lots;\r\n"));
    w.prompts.expectOpenFile(bad);
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.commands.mnuRunFromScheduleFile_Click();
    EXPECT_EQ(w.prompts.messages().last(),
              QStringLiteral("There was a problem with the Schedule File.\r\n") + bad);
    EXPECT_TRUE(w.view.logLines.last().startsWith(QStringLiteral("Load Schedule File Error: CHANNELS")));
    // A file that fails to load must not arm anything.
    EXPECT_FALSE(w.options.DorvaneDoSchedule);

    const QString good = dir.path() + QStringLiteral("/good.skd");
    ASSERT_TRUE(writeFile(good, "DAILY\r\nSTART=10:00;\r\nSTOP=11:00;\r\n"));
    w.prompts.expectOpenFile(good);
    w.commands.mnuRunFromScheduleFile_Click();
    EXPECT_TRUE(w.options.DorvaneDoSchedule);
    EXPECT_TRUE(w.view.checked);
    EXPECT_TRUE(w.data.table.daily);
    // The chosen path is written to the settings store as well as being loaded.
    EXPECT_EQ(w.store.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                            QStringLiteral("SchedFileName")),
              good);

    // Pressed again: the next tick disarms.
    w.commands.mnuRunFromScheduleFile_Click();
    // The press itself only takes the tick away. The armed flag is cleared by the timer, so it
    // must not be checked until a tick has passed.
    EXPECT_FALSE(w.view.checked);
    w.tickAfter(1);
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
}

// "Run From Schedule File" acts on whether a schedule is armed, whatever its tick shows: an
// armed schedule is disarmed at the next tick, otherwise a schedule file is asked for.
TEST(ScheduleCommands, RunFromScheduleFileActsOnWhetherAScheduleIsArmed) {
    Windows w;
    QTemporaryDir dir;
    const QString table = dir.path() + QStringLiteral("/daily.skd");
    ASSERT_TRUE(writeFile(table, "DAILY\r\nSTART=10:00;\r\nSTOP=11:00;\r\n"));
    w.prompts.expectOpenFile(table);
    w.commands.mnuRunFromScheduleFile_Click();
    // Asserted because the remaining steps all start from an armed table.
    ASSERT_TRUE(w.options.DorvaneDoSchedule);
    EXPECT_TRUE(w.view.checked);

    // A timed observation replaces the armed table: the tick goes, and the entry loads a table.
    w.dateEntry = [&] {
        w.data.skdStartDateTime = w.now() + 0.01;
        w.data.skdEndDateTime = w.now() + 0.02;
        w.data.DateEntryCanceled = false;
    };
    // One call does both halves of the replacement: it sets the timed observation and disarms the
    // table, with no timer tick in between.
    w.commands.mnuRunTimedSweep_Click();
    EXPECT_EQ(w.run.ScheduleState, 1);
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    EXPECT_FALSE(w.view.checked);
    w.prompts.expectOpenFile(table);
    w.commands.mnuRunFromScheduleFile_Click();
    // Proves that the file dialog was really opened. Had the command taken the schedule for armed,
    // it would have asked for a cancel and left the scripted answer unused.
    EXPECT_TRUE(w.prompts.allAnswered());
    EXPECT_TRUE(w.options.DorvaneDoSchedule);
    EXPECT_TRUE(w.view.checked);
    // Loading must not leave a cancel request behind, or the next tick would drop the schedule
    // just armed.
    EXPECT_FALSE(w.run.EscPressed);

    // Armed from the report window, which leaves the entry unticked: pressing it disarms.
    const QString report = dir.path() + QStringLiteral("/20241202JP.TXT");
    ASSERT_TRUE(writeFile(report, reportFor(2024, 12, 2, " A         13:05     14:30\r\n")));
    w.commands.mnuRunFromScheduleFile_Click();  // the table is disarmed first
    w.tickAfter(1);
    ASSERT_FALSE(w.options.DorvaneDoSchedule);
    // The window takes its report from the options when it is built, so the name has to be set
    // before the form is constructed; no browsing is needed.
    w.options.DorvaneFileName = report;
    FormRunFromSchedFile form(w.reportServices());
    form.findChild<QPushButton*>(QStringLiteral("cmdActivate"))->click();
    ASSERT_TRUE(w.options.DorvaneDoSchedule);
    EXPECT_FALSE(w.view.checked);
    w.commands.mnuRunFromScheduleFile_Click();
    // Disarming goes through the Escape flag: the press raises it and the next tick acts on it,
    // clearing the armed flag, the status line and the stored setting together.
    EXPECT_TRUE(w.run.EscPressed);
    w.tickAfter(1);
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    EXPECT_EQ(w.view.statusLine, QStringLiteral(" Schedule CANCELED by lifeform!"));
    EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("False"));
}

TEST(ReportLoader, NoWindowFromTodayDisarms) {
    Windows w;
    QTemporaryDir dir;
    // The test clock stands on 2 December 2024, so a report holding only 1 December has no window
    // left to run.
    const QString old = dir.path() + QStringLiteral("/old.txt");
    ASSERT_TRUE(writeFile(old, reportFor(2024, 12, 1, " A         10:05     11:30\r\n")));
    // Armed by hand beforehand, so that the loader's disarming is visible in both the options and
    // the store.
    w.options.DorvaneDoSchedule = true;
    EXPECT_EQ(w.loader.LoadReportSchedule(old).outcome, ReportSchedule::Outcome::NoWindows);
    EXPECT_EQ(w.view.logLines.last(),
              QStringLiteral("There are no legitimate dates in the Dorvane Report to schedule."));
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("False"));
    EXPECT_EQ(w.loader.LoadReportSchedule(dir.path() + QStringLiteral("/missing.txt")).outcome,
              ReportSchedule::Outcome::Failed);
    // Still the one line from the first load: a file that cannot be read is reported through the
    // outcome alone, and showing it is left to the caller.
    EXPECT_EQ(w.view.logLines.size(), 1);
}

TEST(ReportWindow, ListsArmsAndNeverReplacesAnArmedTable) {
    Windows w;
    QTemporaryDir dir;
    const QString report = dir.path() + QStringLiteral("/20241202JP.TXT");
    ASSERT_TRUE(writeFile(report, reportFor(2024, 12, 2, " A         13:05     14:30\r\n")));
    w.options.DorvaneFileName = report;
    // Offsets are minutes added to the report's times: 13:05 with -10 becomes 12:55, while the
    // stop stays at 14:30 because the end offset is 0.
    w.options.DorvaneStartOffset = -10;
    w.options.SaveOnSchedules = true;
    {
        FormRunFromSchedFile form(w.reportServices());
        EXPECT_EQ(form.property("tag").toString(), QStringLiteral("Dorvane"));
        auto* list = form.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("2024/12/02 12:55:00     12/02 14:30:00     A"));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtStartOffset"))->text(),
                  QStringLiteral("-10"));
        auto* activate = form.findChild<QPushButton*>(QStringLiteral("cmdActivate"));
        EXPECT_EQ(activate->text(), QStringLiteral("Press to Activate."));
        ASSERT_TRUE(activate->isEnabled());
        // The flag is the same one a cancel uses. Activation has to clear it, or the tick a few
        // lines down would cancel the schedule instead of showing it as waiting.
        w.run.EscPressed = true;  // an Escape long before
        activate->click();
        EXPECT_TRUE(w.options.DorvaneDoSchedule);
        EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("True"));
        EXPECT_EQ(w.view.statusLine, QStringLiteral("Schedule Activated"));
        EXPECT_TRUE(w.view.timer);
        w.tickAfter(1);
        EXPECT_TRUE(w.view.statusLine.startsWith(QStringLiteral("Schedule waiting: 12/02/2024 - 12:55:00")));
        EXPECT_EQ(activate->text(), QStringLiteral("Press to Deactivate"));
        // The offsets cannot be edited while armed, since the running table was built from them.
        EXPECT_FALSE(form.findChild<QLineEdit*>(QStringLiteral("txtEndOffset"))->isEnabled());

        // Only a message is scripted and no file, because browsing is refused before the file
        // dialog is reached.
        w.prompts.expectMessage(platform::MsgResult::Ok);
        form.cmdBrowse_Click();
        EXPECT_EQ(w.prompts.messages().last(),
                  QStringLiteral("Deactivate before loading a new schedule file."));

        // "Save as Defaults" stores the boxes, offsets with the blank of a non-negative number.
        form.findChild<QLineEdit*>(QStringLiteral("txtShell"))->setText(QStringLiteral("  /usr/bin/true  "));
        form.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
        auto stored = [&](const char* key) {
            return w.store.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                                 QLatin1String(key));
        };
        EXPECT_EQ(stored("DorvaneStartOffset"), QStringLiteral("-10"));
        // The leading blank stands where a minus sign would be, so 0 is stored as " 0" but -10
        // without a blank. The shell command is trimmed before it is stored.
        EXPECT_EQ(stored("DorvaneEndOffset"), QStringLiteral(" 0"));
        EXPECT_EQ(stored("DorvaneShell"), QStringLiteral("/usr/bin/true"));
        EXPECT_EQ(stored("SaveOnSchedules"), QStringLiteral("True"));
    }
    // The first window is gone by now, yet its table remains: the schedule belongs to the shared
    // data and does not depend on the window staying open.
    ASSERT_EQ(w.data.table.entries.size(), 1u);
    const double armedStart = w.data.table.entries[0].StartTime;

    // Opened again while armed with other offsets: the list shows them, the table being run stays.
    w.options.DorvaneStartOffset = 30;
    // With offset 30 the list shows 13:05 as 13:35, while the armed entry keeps 12:55. Filling the
    // list must therefore not write into the table being run.
    FormRunFromSchedFile again(w.reportServices());
    EXPECT_EQ(again.findChild<QListWidget*>(QStringLiteral("List1"))->item(0)->text(),
              QStringLiteral("2024/12/02 13:35:00     12/02 14:30:00     A"));
    // Compared exactly on purpose: the value should be untouched, not merely recalculated to
    // something close.
    EXPECT_EQ(w.data.table.entries[0].StartTime, armedStart);
    auto* activate = again.findChild<QPushButton*>(QStringLiteral("cmdActivate"));
    // This window did not arm the schedule, but its button follows the shared armed flag, so one
    // click disarms.
    activate->click();
    EXPECT_FALSE(w.options.DorvaneDoSchedule);
    EXPECT_EQ(w.storedDoSchedule(), QStringLiteral("False"));
    EXPECT_EQ(w.view.statusLine, QStringLiteral("Schedule De-Activated"));
    EXPECT_FALSE(w.view.timer);

    // A bad time in the report is shown with its line, not logged.
    ASSERT_TRUE(writeFile(report, reportFor(2024, 12, 2, " A         1305      14:30\r\n")));
    // The file is chosen first and two messages follow. The time error is the first of them, hence
    // the look at the last but one below.
    w.prompts.expectOpenFile(report);
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.prompts.expectMessage(platform::MsgResult::Ok);
    again.cmdBrowse_Click();
    EXPECT_EQ(w.prompts.messages()[w.prompts.messages().size() - 2],
              QStringLiteral("Time incorrect format in ") + report + QStringLiteral(", line 5: \"1305\""));
    EXPECT_FALSE(activate->isEnabled());
}

// The planner's own report of 2024-12-01 (tests/data/prediction_reports, written by its report
// builder) gives Non-Io-A three windows that day: chosen in the window, every one is listed and
// each runs as a timed observation in turn.
TEST(ReportWindow, EveryWindowOfAPlannerRowRuns) {
    Windows w;
    // Set to midnight so that the earliest window, 01:09, is still ahead; a later clock could make
    // the loader leave windows out.
    w.setNow(dateSerial(2024, 12, 1));
    QTemporaryDir dir;
    const QString report = dir.path() + QStringLiteral("/20241201JP.TXT");
    // The report is copied into the temporary folder, so the test works on its own file.
    // QFile::copy does not overwrite, which is no hindrance in a fresh folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PREDICTION_REPORTS_DIR "/week_plain.TXT"), report));
    FormRunFromSchedFile form(w.reportServices());
    w.prompts.expectOpenFile(report);
    form.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    ASSERT_EQ(w.options.DorvaneFileName, report);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_GE(list->count(), 3);
    // The day's row as the file holds it: " Non-Io-A  01:09     03:40     11:05     11:20     23:18 23:31".
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("2024/12/01 01:09:00     12/01 03:40:00     Non-Io-A"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2024/12/01 11:05:00     12/01 11:20:00     Non-Io-A"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("2024/12/01 23:18:00     12/01 23:31:00     Non-Io-A"));
    // The report may go on to later days. If a fourth entry exists it must belong to 2 December,
    // which shows that the row gave exactly three.
    if (list->count() > 3) {
        EXPECT_TRUE(list->item(3)->text().startsWith(QStringLiteral("2024/12/02 "))) << list->count();
    }

    form.findChild<QPushButton*>(QStringLiteral("cmdActivate"))->click();
    ASSERT_TRUE(w.options.DorvaneDoSchedule);
    QList<double> starts;
    QList<double> stops;
    const double day = dateSerial(2024, 12, 1);
    // Runs a whole day in 1440 ticks, from 00:01 to the following midnight. Each time is computed
    // from the start of the day rather than added to the last one, so rounding does not build up.
    for (int minute = 1; minute <= 24 * 60; ++minute) {
        // The journal only grows, so the entries from this index on are the ones this tick wrote,
        // and they can be given its time.
        const qsizetype before = w.journal.size();
        w.setNow(day + minute / 1440.0);
        w.timer.Timer1_Timer();
        for (qsizetype i = before; i < w.journal.size(); ++i) {
            if (w.journal[i] == QStringLiteral("start"))
                starts << w.now();
            if (w.journal[i] == QStringLiteral("stop"))
                stops << w.now();
        }
    }
    const double kMinute = 1.0 / 1440;
    // Asserted, because the loop at the end indexes three elements of each list.
    ASSERT_EQ(starts.size(), 3) << w.journal.join(u' ').toStdString();
    ASSERT_EQ(stops.size(), 3) << w.journal.join(u' ').toStdString();
    const double expectedStarts[] = {day + timeSerial(1, 9, 0), day + timeSerial(11, 5, 0),
                                     day + timeSerial(23, 18, 0)};
    const double expectedStops[] = {day + timeSerial(3, 40, 0), day + timeSerial(11, 20, 0),
                                    day + timeSerial(23, 31, 0)};
    for (int k = 0; k < 3; ++k) {
        // Ticks a minute apart: each run begins and ends at the first tick at or after its time.
        EXPECT_GE(starts[k], expectedStarts[k] - 1e-9) << k;
        // The upper bound is one tick, so a run that starts late by a whole extra minute fails.
        // The 1e-9 on both bounds absorbs the difference between a time computed as minute / 1440
        // and one from timeSerial.
        EXPECT_LT(starts[k], expectedStarts[k] + kMinute + 1e-9) << k;
        EXPECT_GE(stops[k], expectedStops[k] - 1e-9) << k;
        EXPECT_LT(stops[k], expectedStops[k] + kMinute + 1e-9) << k;
    }
}

// Offsets that leave a window stopping before it starts: that window is named in the log, the
// others are taken.
TEST(ReportLoader, WindowsTheOffsetsCannotKeepAreNamed) {
    Windows w;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/20241202JP.TXT");
    ASSERT_TRUE(
        writeFile(path, reportFor(2024, 12, 2, " A         13:00     14:20     23:00     01:00\r\n")));
    // For the window from 23:00 to 01:00, 127 minutes later is 01:07 on 3 December, and 128
    // minutes before 01:00 is 22:52 on 2 December. The stop then precedes the start, and the log
    // line shows just these two times.
    w.options.DorvaneStartOffset = 127;
    w.options.DorvaneEndOffset = -128;
    // Dropping one window is not a failure: the outcome stays Read as long as another one is kept.
    EXPECT_EQ(w.loader.LoadReportSchedule(path).outcome, ReportSchedule::Outcome::Read);
    ASSERT_EQ(w.data.table.entries.size(), 1u);
    ASSERT_EQ(w.view.logLines.size(), 1);
    EXPECT_EQ(w.view.logLines[0],
              QStringLiteral("Dorvane window not scheduled, the offsets make it stop before "
                             "it starts: 2024/12/03 01:07:00     12/02 22:52:00     A"));
}
