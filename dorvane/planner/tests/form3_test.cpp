/*
 * Drives the prediction window as a user would: it is opened from the main window's menu, named
 * fields are typed into, named buttons pressed, and the grid, labels and report file read back.
 * PredictWindow holds the planner fixture, the main window and the prediction window, and its
 * open() must run before the helpers that use the form. Answers to message boxes and file dialogs
 * are queued in the fixture's prompts before the click that raises them. A report goes on after
 * its click has returned, so those tests wait until CmdCancelReport is disabled again. The last
 * test paints the chart images directly, without a window.
 */
#include "dorvane/planner/ui/form3.h"
#include "dorvane/engine/settings_title.h"

#include "common/date_value.h"
#include "dorvane/planner/prediction_planner.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/day_chart.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/form_report_options.h"
#include "dorvane/planner/ui/planner_outputs.h"
#include "platform/document_viewer.h"
#include "platform/fakes/fake_document_viewer.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

// A cell without an item reads as an empty text, so a wrong grid shows up as a failed comparison
// and not as a crash.
QString cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The prediction window opened from the main window's menu, its limits open to the whole day.
struct PredictWindow {
    // Declared before main, so it is destroyed after it: the main window works on the core that
    // this fixture makes.
    PlannerFixture f;
    std::unique_ptr<Form1> main;
    // Not owned here. The main window's outputs hand it out, and it is null until open() has run.
    Form3* form = nullptr;

    // The observer and mode files must be on disk before startUp(), which raises a message when
    // the mode file is missing.
    PredictWindow() {
        f.writeObserver();
        f.writeModes();
        main = std::make_unique<Form1>(f.make(), QString());
        main->startUp();
    }
    // Kept out of the constructor because the ASSERT macros need a function that returns void. A
    // failure here leaves open() only, not the test that called it.
    void open() {
        QAction* predict = main->findChild<QAction*>(QStringLiteral("MnuPrediction"));
        ASSERT_TRUE(predict->isEnabled());
        predict->trigger();
        form = main->outputs().predictionWindow();
        ASSERT_NE(form, nullptr);
        set("txtJupAltMin", "-90");
        set("txtSunAltMax", "90");
        set("txtMinHA", "-12");
        set("txtMaxHA", "12");
        // The limits typed above count from this press on. No altitude lies below -90 or above 90,
        // and hour angles from -12 to 12 go all the way round, so no minute of the day is cut out.
        click("CmdPredict");
    }
    // The name must be that of an existing line edit, since the result of findChild is used
    // without a null check.
    void set(const char* name, const char* text) {
        form->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    }
    QString text(const char* name) { return form->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name) { button(name)->click(); }
    QTableWidget* grid() { return form->findChild<QTableWidget*>(QStringLiteral("Grid1")); }
};

TEST(PredictionWindow, ShowsTheDayAndStepsThroughDays) {
    PredictWindow w;
    // Compared again further down: looking at other days must leave the program's own clock where
    // it was.
    const double before = w.f.state.clock.ProgramTime;
    w.open();
    EXPECT_TRUE(w.main->core().plannerClock().Timer1().isActive());  // the clock runs on
    // The window writes its numbers with a leading space, while the text typed in below has none.
    EXPECT_EQ(w.text("txtYear"), QStringLiteral(" 2017"));
    EXPECT_EQ(w.text("txtDay"), QStringLiteral(" 22"));
    // Mode A holds every CML and Io phase: one window over the whole day; B has none.
    EXPECT_EQ(cell(w.grid(), 1, 0), QStringLiteral("A"));
    // Row 0 holds the headings and each mode has its row below. Columns 1 and 2 are the first
    // window's begin and end, columns 3 and 4 the second's.
    EXPECT_EQ(cell(w.grid(), 1, 1), QStringLiteral("00:00"));
    EXPECT_EQ(cell(w.grid(), 1, 2), QStringLiteral("24:00"));
    EXPECT_EQ(cell(w.grid(), 2, 1), QStringLiteral("NONE"));
    EXPECT_EQ(cell(w.grid(), 0, 1), QStringLiteral("Begin"));

    // The last day of a year, so that one step forward has to carry into the month and the year.
    w.set("txtYear", "2017");
    w.set("txtMonth", "12");
    w.set("txtDay", "31");
    w.click("CmdNextDay");
    EXPECT_EQ(w.text("txtYear"), QStringLiteral(" 2018"));
    EXPECT_EQ(w.text("txtMonth"), QStringLiteral(" 1"));
    EXPECT_EQ(w.text("txtDay"), QStringLiteral(" 1"));
    // Two steps back from 1 January 2018: the first crosses the year again to 31 December, the
    // second gives the 30th.
    w.click("CmdPrevious");
    w.click("CmdPrevious");
    EXPECT_EQ(w.text("txtDay"), QStringLiteral(" 30"));
    // The predicted moment is a whole day number, with no time of day left in it.
    EXPECT_DOUBLE_EQ(w.form->planner().PredictTime(), common::dateSerial(2017, 12, 30));

    // The Sun limit cuts the day into the night's windows.
    w.set("txtSunAltMax", "0");
    w.click("CmdPredict");
    // With the Sun held at or below the horizon, daylight splits the whole-day window: the first
    // part now ends before midnight and the second, in columns 3 and 4, runs to 24:00.
    EXPECT_NE(cell(w.grid(), 1, 2), QStringLiteral("24:00"));
    EXPECT_EQ(cell(w.grid(), 1, 4), QStringLiteral("24:00"));
    EXPECT_DOUBLE_EQ(w.f.state.clock.ProgramTime, before);

    w.set("txtYear", "1899");
    // Queued before the click, because the message is answered while the click is still being
    // handled.
    w.f.prompts.expectMessage(platform::MsgResult::Ok);
    w.click("CmdPredict");
    EXPECT_EQ(w.f.prompts.messages().last(), QStringLiteral("Dates Prior to 1900 are not permitted."));
    // A refused date leaves the window open, so its entry in the main window's menu stays usable
    // until the close below.
    EXPECT_TRUE(w.main->findChild<QAction*>(QStringLiteral("MnuWindowPredict"))->isEnabled());
    w.form->close();
    auto* windowEntry = w.main->findChild<QAction*>(QStringLiteral("MnuWindowPredict"));
    // The entry may be switched off only once events have run after close(), hence the wait of up
    // to three seconds.
    EXPECT_TRUE(support::waitUntil([&] { return !windowEntry->isEnabled(); }, 3000));
}

// The day shown stays the day predicted while the running clock builds its own day's tables:
// the read-out over the chart is the same before and after the clock passes midnight.
TEST(PredictionWindow, TheDayShownStaysWhileTheClockBuildsItsNewDay) {
    PredictWindow w;
    w.open();
    // The tick is called by hand, so the clock has done its work for the 22nd before the window
    // steps to another day.
    w.main->core().plannerClock().Timer1_Timer();
    w.click("CmdPrevious");  // 2017-09-21, while the clock is on the 22nd
    ASSERT_EQ(w.text("txtDay"), QStringLiteral(" 21"));
    auto* picture = w.form->findChild<QLabel*>(QStringLiteral("Picture1"));
    w.form->show();
    // Moves a made-up mouse pointer along the chart, every second pixel at height 5, and collects
    // the Sun and Jupiter altitudes captioned at each stop. Two equal lists mean the same day's
    // tables lie behind the chart.
    const auto readOut = [&] {
        QStringList texts;
        for (int x = 0; x < picture->width(); x += 2) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), picture->mapToGlobal(QPointF(x, 5)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once, so the labels already belong to this x when they are
            // read on the next line.
            QApplication::sendEvent(picture, &move);
            texts << w.form->findChild<QLabel*>(QStringLiteral("LBLSunAlt"))->text() +
                         w.form->findChild<QLabel*>(QStringLiteral("LBLJupAlt"))->text();
        }
        return texts;
    };
    const QStringList before = readOut();
    // Guards the comparison below from passing on two empty or very short lists: more than 50
    // stops need a picture over 100 pixels wide.
    ASSERT_GT(before.size(), 50);
    // 20 hours and 1 minute on from 06:00:30 on the 22nd, which takes the clock past midnight.
    w.f.clock.advanceMs((20LL * 60 + 1) * 60 * 1000);  // 2017-09-23 02:01:30
    // Moving the fake clock runs no tick by itself. This one makes the planner notice the new day
    // before the second read-out.
    w.main->core().plannerClock().Timer1_Timer();
    EXPECT_EQ(readOut(), before);
    EXPECT_EQ(w.text("txtDay"), QStringLiteral(" 21"));
}

TEST(PredictionWindow, WithoutAModeFileOnlyTheMessage) {
    PlannerFixture f;
    f.writeObserver();
    Form1 main(f.make(), QString());
    f.prompts.expectMessage(platform::MsgResult::Ok);  // the mode file that is missing
    main.startUp();
    // The second answer is for the click. The first was used up by startUp().
    f.prompts.expectMessage(platform::MsgResult::Ok);
    main.findChild<QToolButton*>(QStringLiteral("CmdPredict"))->click();
    EXPECT_EQ(f.prompts.messages().last(),
              QStringLiteral("No Mode File Has Been Loaded. \n Prediction Not Possible."));
    // No window may be left behind, not even a hidden one, when there are no modes to predict.
    EXPECT_EQ(main.outputs().predictionWindow(), nullptr);
}

// Answers the options window with a date range.
std::function<int(QDialog&)> optionsAnswer(const char* startDay, const char* endDay, bool ok = true) {
    // Stands in for running the dialog: it fills the fields, presses OK or Cancel and returns the
    // result that the press has set, without a nested event loop. The day texts are captured as
    // pointers, so callers pass literals, which outlive the stored function.
    return [=](QDialog& dialog) {
        auto set = [&](const char* name, const char* text) {
            dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
        };
        set("txtSYear", "2017");
        set("txtSMonth", "10");
        set("txtSDay", startDay);
        set("txtEYear", "2017");
        set("txtEMonth", "10");
        set("txtEDay", endDay);
        dialog.findChild<QPushButton*>(QString::fromLatin1(ok ? "cmdOK" : "cmdCancel"))->click();
        return dialog.result();
    };
}

TEST(PredictionWindow, ReportIsWrittenDayByDayWithTheOtherButtonsWaiting) {
    PredictWindow w;
    w.open();
    w.main->runModal = optionsAnswer("1", "30");
    const QString path = w.f.path("october.TXT");
    // Queued in the order the report needs them: first the file name, then No to the question
    // whether to view the finished report.
    w.f.prompts.expectSaveFile(path);
    w.f.prompts.expectMessage(platform::MsgResult::No);
    w.click("CmdReport");
    // The click has returned with the report still under way. Until it ends, cancelling is the one
    // of these three buttons that can be pressed.
    EXPECT_TRUE(w.button("CmdCancelReport")->isEnabled());
    EXPECT_FALSE(w.button("CmdPredict")->isEnabled());
    EXPECT_FALSE(w.button("CmdReport")->isEnabled());
    // The days are written while events are processed during this wait. The Cancel button going
    // grey marks the end.
    ASSERT_TRUE(support::waitUntil([&] { return !w.button("CmdCancelReport")->isEnabled(); }, 20000));
    EXPECT_TRUE(w.button("CmdPredict")->isEnabled());
    EXPECT_EQ(w.f.prompts.messages().last(),
              QStringLiteral(" View Event Report ") + path + QStringLiteral(" ?"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is read without text translation, so the carriage returns are checked as well.
    EXPECT_TRUE(bytes.startsWith("JUPITER EVENT PREDICTIONS\r\n")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.endsWith("End of Report\r\n\r\n"));
    // Both ends of the range count: 1 to 30 October is 30 days. Mode A fills each of them because
    // open() took all limits away.
    EXPECT_EQ(bytes.count("< Year 2017   Month 10   Day "), 30);
    EXPECT_EQ(bytes.count(" A         00:00     24:00 "), 30);
    // The window follows the report and is left on the last day written.
    EXPECT_EQ(w.text("txtDay"), QStringLiteral(" 30"));
    EXPECT_DOUBLE_EQ(w.form->planner().PredictTime(), common::dateSerial(2017, 10, 30));
    // The folder of the chosen file is remembered, with a closing slash.
    EXPECT_EQ(
        w.f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("ReportDir")),
        w.f.folder() + '/');
}

// Answering Yes to viewing the report hands it to the desktop's viewer, and says so when the
// viewer cannot be had, or starts and then fails (a viewer program that exits with code 4).
TEST(PredictionWindow, ViewingTheReportSaysWhenTheViewerFails) {
    // None is the case in which setServices is not called, so the outputs keep what they had from
    // the start.
    enum class Viewer { Opens, Refuses, None, ExitsWith4 };
    const struct {
        Viewer viewer;
        const char* name;
        const char* reason;  // in the message, or null when nothing is said
    } cases[] = {
        {Viewer::Opens, "opens", nullptr},
        {Viewer::Refuses, "refuses", "no handler"},
        {Viewer::None, "no viewer", "No viewer"},
        {Viewer::ExitsWith4, "exits 4", "exited with code 4"},
    };
    // Each case has its own window and fixture, so messages, queued answers and files do not carry
    // over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PredictWindow w;
        platform::fakes::FakeDocumentViewer fake;
        if (c.viewer == Viewer::Refuses)
            fake.outcome = common::Status::failure(QStringLiteral("no handler"));
        const QString script = w.f.path("viewer.sh");
        // The script writes its first argument to a file named viewed in its own folder and then
        // exits with 4. One run thus shows both that the path was handed over and that the exit
        // code is noticed.
        testing::writeFile(script, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/viewed\"\nexit 4\n");
        QFile::setPermissions(script,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const std::unique_ptr<platform::DocumentViewer> program = platform::makeDocumentViewer(script);
        if (c.viewer == Viewer::Opens || c.viewer == Viewer::Refuses)
            w.main->outputs().setServices(nullptr, &fake);
        if (c.viewer == Viewer::ExitsWith4)
            w.main->outputs().setServices(nullptr, program.get());
        w.open();
        w.main->runModal = optionsAnswer("1", "2");
        const QString path = w.f.path("view.TXT");
        w.f.prompts.expectSaveFile(path);
        // Yes to viewing. The cases that fail raise one more message, and that needs its own
        // answer.
        w.f.prompts.expectMessage(platform::MsgResult::Yes);
        if (c.reason)
            w.f.prompts.expectMessage(platform::MsgResult::Ok);
        w.click("CmdReport");
        ASSERT_TRUE(support::waitUntil([&] { return !w.button("CmdCancelReport")->isEnabled(); }, 20000));
        // The report's end is not enough here: a started program fails later, when it exits, and
        // its message comes only then.
        ASSERT_TRUE(support::waitUntil([&] { return w.f.prompts.allAnswered(); }, 20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the ended viewer process
        if (c.viewer == Viewer::ExitsWith4) {
            QFile viewed(w.f.path("viewed"));
            ASSERT_TRUE(viewed.open(QIODevice::ReadOnly));
            // The trim takes off the line end that echo adds.
            EXPECT_EQ(viewed.readAll().trimmed(), path.toUtf8());
        } else {
            // A refused opening is recorded by the fake too, so the path is expected in that case
            // as well.
            EXPECT_EQ(fake.opened(), c.viewer == Viewer::None ? QStringList{} : QStringList{path});
        }
        const QStringList messages = w.f.prompts.messages();
        ASSERT_FALSE(messages.isEmpty());
        if (c.reason) {
            EXPECT_TRUE(messages.last().contains(QStringLiteral("problem opening ") + path))
                << messages.last().toStdString();
            EXPECT_TRUE(messages.last().contains(QString::fromLatin1(c.reason)))
                << messages.last().toStdString();
        } else {
            // When the viewer opens, the question itself stays the last message.
            EXPECT_EQ(messages.last(), QStringLiteral(" View Event Report ") + path + QStringLiteral(" ?"));
        }
    }
}

TEST(PredictionWindow, ReportCancelledAndRefusedWrites) {
    PredictWindow w;
    w.open();
    // Cancelling the options writes nothing and asks nothing more.
    w.main->runModal = optionsAnswer("1", "30", false);
    w.click("CmdReport");
    EXPECT_TRUE(w.f.prompts.allAnswered());

    // Cancelling between days: the days so far, no closing line.
    w.main->runModal = optionsAnswer("1", "30");
    const QString path = w.f.path("cut.TXT");
    // Three answers in order: the file name, the notice that the report was cancelled, and No to
    // viewing what there is.
    w.f.prompts.expectSaveFile(path);
    w.f.prompts.expectMessage(platform::MsgResult::Ok);
    w.f.prompts.expectMessage(platform::MsgResult::No);
    w.click("CmdReport");
    // Pressed before the test lets events run again, so the report is caught with days still to
    // write.
    w.click("CmdCancelReport");
    ASSERT_TRUE(support::waitUntil([&] { return !w.button("CmdCancelReport")->isEnabled(); }, 20000));
    EXPECT_TRUE(w.f.prompts.messages().contains(QStringLiteral("Report ") + path +
                                                QStringLiteral(" Canceled by User.")));
    QFile file(path);
    // That the file opens at all shows that a cancelled report is kept.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("End of Report"));

    // A file that cannot be written is reported, never offered for viewing.
    const QString bad = w.f.path("no-such-folder/x.TXT");
    // The folder does not exist, so the file cannot be created. Only the error message has an
    // answer queued, and being the last message it shows that no question about viewing followed.
    w.f.prompts.expectSaveFile(bad);
    w.f.prompts.expectMessage(platform::MsgResult::Ok);
    w.main->runModal = optionsAnswer("1", "2");
    w.click("CmdReport");
    ASSERT_TRUE(support::waitUntil([&] { return !w.button("CmdCancelReport")->isEnabled(); }, 20000));
    EXPECT_TRUE(
        w.f.prompts.messages().last().startsWith(QStringLiteral("There was an error trying to save ") + bad));
    EXPECT_TRUE(w.f.prompts.allAnswered());
}

TEST(PredictionWindow, AFullDiskKeepsTheOldReportAndSaysWhy) {
    PredictWindow w;
    w.open();
    const QString path = w.f.path("week.TXT");
    const QByteArray old(10000, 'o');
    {
        // The inner block closes the file, which puts the old report on disk before the planner
        // writes to the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    // The disk fills up once while the data is written and once when it is synced. The second
    // round relies on the first having left the old report whole.
    for (const auto step : {platform::AtomicFile::Step::Write, platform::AtomicFile::Step::Sync}) {
        // The function returns an error number for the chosen step and 0, meaning no fault, for
        // the others. ENOSPC is what gives the message its closing words.
        w.f.fileFault = [step](platform::AtomicFile::Step s) { return s == step ? ENOSPC : 0; };
        w.main->runModal = optionsAnswer("1", "7");
        w.f.prompts.expectSaveFile(path);
        w.f.prompts.expectMessage(platform::MsgResult::Ok);
        w.click("CmdReport");
        ASSERT_TRUE(support::waitUntil([&] { return !w.button("CmdCancelReport")->isEnabled(); }, 20000));
        EXPECT_EQ(w.f.prompts.messages().last(), QStringLiteral("There was an error trying to save ") + path +
                                                     QStringLiteral("\r\nNo space left on device"));
        EXPECT_TRUE(w.f.prompts.allAnswered());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        // Nothing else whose name begins with week may remain beside the report after a failed
        // save.
        EXPECT_EQ(QDir(w.f.folder()).entryList({QStringLiteral("week*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("week.TXT")});
    }
}

TEST(DayChart, ColoursAndBarsAtTheirMinute) {
    // Minutes are counted from 1 to kMinutesPerDay in these tables, so index 0 is not filled here.
    engine::DayTables day;
    for (int i = 1; i <= engine::kMinutesPerDay; ++i)
        day.DayJupAlt[static_cast<std::size_t>(i)] = i <= 720 ? -3 : 45;
    engine::ModeMinuteFlags flags;
    for (int i = 361; i <= 420; ++i)  // 06:00 to 07:00, mode 1
        flags.at(1, i) = 1;
    flags.at(2, 1000) = -1;  // excluded minutes are drawn too
    // At this size a minute is one pixel wide, so the columns sampled below can be read as times.
    const QImage chart = renderDayChart(day, flags, -5.0, QSize(1440, 190));
    // x is the minute of the day, y 20 units per chart unit: mode rows from m + 0.5 to m + 2.
    EXPECT_EQ(chart.pixelColor(310, 100), QColor(0, 0, 255));  // Jupiter below the horizon
    EXPECT_EQ(chart.pixelColor(1310, 100), QColor(255, 227, 126));
    // Samples on both sides of the bar's edges: 361 and 419 lie inside it, 359 and 421 outside,
    // where the blue of Jupiter at -3 degrees shows through.
    EXPECT_EQ(chart.pixelColor(361, 35), kModeColours[0]);
    EXPECT_EQ(chart.pixelColor(419, 35), kModeColours[0]);
    EXPECT_EQ(chart.pixelColor(359, 35), QColor(0, 0, 255));
    EXPECT_EQ(chart.pixelColor(421, 35), QColor(0, 0, 255));
    // Minute 1000 carries the flag -1 and is one pixel wide, at x 999.
    EXPECT_EQ(chart.pixelColor(999, 55), kModeColours[1]);
    EXPECT_EQ(chart.pixelColor(700, 5), QColor(0, 128, 0));        // GMT band
    EXPECT_EQ(chart.pixelColor(700, 185), QColor(128, 128, 128));  // local band

    // One lit minute in an otherwise dark day: minute 800 must land on x 799, and altitudes below
    // zero are painted black.
    day.DaySunAlt.fill(-1);
    day.DaySunAlt[800] = 10;
    const QImage sun = renderSunBar(day, QSize(1440, 10));
    EXPECT_EQ(sun.pixelColor(799, 5), altitudeColour(10));
    EXPECT_EQ(sun.pixelColor(10, 5), QColor(Qt::black));
}

}  // namespace
}  // namespace dorvane::planner::ui
