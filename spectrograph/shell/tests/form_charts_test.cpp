// The chart navigation frame, the pointer over the charts, the charts' pop-up menu, the
// frequency boxes' Enter and the colour-scale read-out, driven through the main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/display/ui/image_view.h"
#include "spectrograph/shell/tests/form_window.h"

namespace spectrograph::shell::testing {
namespace {

// A window showing a loaded file of 1000 sweeps of 50 channels from 20 to 30 MHz.
// A pointer event at chart column `column` (one per pixel), height share `down` (0 top, 1 bottom).
void send(QWidget* chart, QEvent::Type type, Qt::MouseButton button, double column, double down = 0.5) {
    // Without a share given, the pointer is at half height, which suits tests that care only about
    // the column.
    const QPointF at(column, down * chart->height());
    // A move names no button as its cause, as Qt requires; the button passed in then counts only
    // as held down.
    QMouseEvent event(type, at, chart->mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(chart, &event);
}

// The tests' numbers rest on this file: 1000 sweeps give the last sweep 999 and the end stop at
// 1000 less the view's width.
struct LoadedWindow : Window {
    LoadedWindow() {
        setUp(50, QStringLiteral("20"), QStringLiteral("30"));
        const QString path = dir.filePath(QStringLiteral("night.sps"));
        // The write comes first and guards the load. The result is kept because a constructor
        // cannot hold a fatal assertion; each test asserts it before going on.
        loaded = datafiles::testing::writeFile(
                     path, datafiles::testing::spsBytes(50, 1000, datafiles::testing::notesFor({}, false))) &&
                 core.spsFile().loadDataFile(path);
        // Needed for the visibility checks: a child widget counts as visible only while its window
        // is shown.
        form.show();
    }
    // Null when the form has no button of that name.
    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(QString::fromLatin1(name)); }
    bool loaded = false;
};

TEST(FormCharts, NavigationButtonsMoveTheViewAndStopAtTheEnds) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded) << w.form.status().toStdString();
    auto* frame = w.form.findChild<QWidget*>(QStringLiteral("FrameView"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(w.form.action(QStringLiteral("mnuChartNavigation"))->isChecked());
    for (const char* name : {"cmdFullLeft", "cmdLeft", "cmdRight", "cmdFullRight", "cmdFullView",
                             "cmdChartView", "cmdSaveView"}) {
        ASSERT_NE(w.button(name), nullptr) << name;
        EXPECT_EQ(w.button(name)->parentWidget(), frame) << name;
        EXPECT_TRUE(w.button(name)->isEnabled()) << name;
    }
    // A reference to the live state, so each check below sees the effect of the click before it.
    const state::DisplayState& d = w.core.display();
    // Read once from the chart, so the expected positions hold for any width under half the file.
    // For 200 columns at one sweep each, the clicks below lead to 200, 799, 800, 800, 600 and 0.
    const int view = d.ChartWidth;
    ASSERT_EQ(d.LeftSweep, 0);

    QTest::mouseClick(w.button("cmdRight"), Qt::LeftButton);
    EXPECT_EQ(d.LeftSweep, view);
    // "> |" shows the view ending at the last sweep but one; ">" then ends it at the last sweep and
    // stops there.
    QTest::mouseClick(w.button("cmdFullRight"), Qt::LeftButton);
    EXPECT_EQ(d.LeftSweep, 999 - view);
    EXPECT_EQ(d.RightSweep, 999);
    QTest::mouseClick(w.button("cmdRight"), Qt::LeftButton);
    // A full step from 799 would start at 999 and run past the file, so the step is cut to the
    // last full view, 1000 - 200 = 800.
    EXPECT_EQ(d.LeftSweep, 1000 - view);
    QTest::mouseClick(w.button("cmdRight"), Qt::LeftButton);
    // At the end a further step changes nothing.
    EXPECT_EQ(d.LeftSweep, 1000 - view);
    QTest::mouseClick(w.button("cmdLeft"), Qt::LeftButton);
    EXPECT_EQ(d.LeftSweep, 1000 - 2 * view);
    QTest::mouseClick(w.button("cmdFullLeft"), Qt::LeftButton);
    EXPECT_EQ(d.LeftSweep, 0);
    QTest::mouseClick(w.button("cmdFullView"), Qt::LeftButton);
    // The whole file is spread over the columns: 1000 sweeps on 200 columns make 5 sweeps in each.
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 1000.0 / view);

    // "Chart Navigation" hides and shows the frame.
    QAction* entry = w.form.action(QStringLiteral("mnuChartNavigation"));
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(frame->isVisible());
}

// The status line shows the latest text whoever gave it: the same read-out again after another
// message replaces that message.
TEST(FormCharts, ReadOutRepeatedAfterAnotherMessageShowsAgain) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    QWidget* top = w.wiring.topChart();
    send(top, QEvent::MouseMove, Qt::NoButton, 20);
    const QString readOut = w.form.status();
    ASSERT_TRUE(readOut.contains(QStringLiteral("  Raw Value = "))) << readOut.toStdString();
    w.core.sessionLog().setStatusText(QStringLiteral("Picture Saved to Clipboard."));
    EXPECT_EQ(w.form.status(), QStringLiteral("Picture Saved to Clipboard."));
    // The same column gives the same text as before. Code that skipped a read-out equal to its own
    // last one would leave the clipboard message standing.
    send(top, QEvent::MouseMove, Qt::NoButton, 20);
    EXPECT_EQ(w.form.status(), readOut);
}

// File > Load of another file: the sweep and frequency of the previous chart's pointer are gone.
TEST(FormCharts, AnotherLoadedFileTakesThePreviousChartsPointerReadOutsAway) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    // Looks the label up afresh at each call. The name must exist on the form, as the result is
    // used without a null check.
    auto text = [&](const char* label) {
        return w.form.findChild<QLabel*>(QString::fromLatin1(label))->text();
    };
    send(w.wiring.topChart(), QEvent::MouseMove, Qt::NoButton, 20);
    // Filled read-outs are asserted first; otherwise finding them empty after the second load
    // would prove nothing.
    ASSERT_EQ(text("LBLSweeps"), QStringLiteral(" 20"));
    ASSERT_FALSE(text("LBLXY").isEmpty());
    const QString next = w.dir.filePath(QStringLiteral("next.sps"));
    ASSERT_TRUE(datafiles::testing::writeFile(
        next, datafiles::testing::spsBytes(50, 300, datafiles::testing::notesFor({}, false))));
    // The answer has to be waiting before the trigger, because the menu command asks for the file
    // while it runs.
    w.prompts.expectOpenFile(next);
    w.form.action(QStringLiteral("mnuLoadDataFile"))->trigger();
    // Makes sure that the second file was really loaded, and not that the command gave up and
    // cleared the labels.
    ASSERT_EQ(w.core.spsFile().LoadedFileName(), next);
    EXPECT_EQ(text("LBLSweeps"), QString());
    EXPECT_EQ(text("LBLXY"), QString());
}

// The X-Scale box names the sweeps per column as a number: "1" after a load, "5" and "2.5" in the
// full view of 1000 and of 500 sweeps on 200 columns.
TEST(FormCharts, XScaleBoxShowsTheSweepsPerColumn) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    auto* box = w.form.findChild<QLineEdit*>(QStringLiteral("txtSFactor"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    w.button("cmdFullView")->click();
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    const QString shorter = w.dir.filePath(QStringLiteral("shorter.sps"));
    ASSERT_TRUE(datafiles::testing::writeFile(
        shorter, datafiles::testing::spsBytes(50, 500, datafiles::testing::notesFor({}, false))));
    w.prompts.expectOpenFile(shorter);
    w.form.action(QStringLiteral("mnuLoadDataFile"))->trigger();
    ASSERT_EQ(w.core.spsFile().LoadedFileName(), shorter);
    // A load puts the scale back to one sweep per column; the 5 of the previous full view is not
    // carried over.
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    w.button("cmdFullView")->click();
    // 500 / 200 = 2.5 can be held exactly in a double, so plain equality is enough.
    EXPECT_EQ(w.core.display().SweepsPerColumn, 2.5);
    EXPECT_EQ(box->text(), QStringLiteral("2.5"));
}

// The first half checks the read-outs of a plain move, the second a drag with the left button,
// which changes the view and leaves a time span for the date entry.
TEST(FormCharts, PointerOverTheTopChartReadsOutAndADragSelectsASpan) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    QWidget* top = w.wiring.topChart();
    send(top, QEvent::MouseMove, Qt::NoButton, 20);
    const QString xy = w.form.findChild<QLabel*>(QStringLiteral("LBLXY"))->text();
    EXPECT_TRUE(xy.endsWith(QStringLiteral(" MHz"))) << xy.toStdString();
    EXPECT_TRUE(w.form.status().contains(QStringLiteral("  Raw Value = "))) << w.form.status().toStdString();
    // After a load each column is one sweep, so column 20 reads as sweep 20.
    EXPECT_EQ(w.form.findChild<QLabel*>(QStringLiteral("LBLSweeps"))->text(), QStringLiteral(" 20"));

    // Dragged from right to left: the span between the two columns, in time order.
    send(top, QEvent::MouseButtonPress, Qt::LeftButton, 150);
    // The move carries no held button, so the drag must go on from the start remembered at the
    // press.
    send(top, QEvent::MouseMove, Qt::NoButton, 100);
    send(top, QEvent::MouseButtonRelease, Qt::LeftButton, 50);
    const state::DisplayState& d = w.core.display();
    // The smaller of the two columns becomes the left edge, although the drag began at 150.
    EXPECT_EQ(d.LeftSweep, 50);
    // Both ends must be set before they are dereferenced for the comparison.
    ASSERT_TRUE(d.DateEntryStart && d.DateEntryEnd);
    EXPECT_LT(*d.DateEntryStart, *d.DateEntryEnd);
    // -1 stands for no drag in progress; a value left over would let a later release select again.
    EXPECT_EQ(d.Click.TopDragStart, -1);
}

// Checks the menu's captions in order, then what its commands do, and last how the place of the
// right press shapes the menu and serves the command chosen from it.
TEST(FormCharts, RightPressOnTheTopChartOpensThePopUpWithItsEntries) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    QMenu* popup = w.form.menu(QStringLiteral("mnuPic1PopUp"));
    ASSERT_NE(popup, nullptr);
    const QStringList entries{QStringLiteral("Annotate"),
                              QStringLiteral("Annotate Region"),
                              QStringLiteral("Find Slope between Points"),
                              QStringLiteral("Get Dorvane charts"),
                              QStringLiteral("Save Image"),
                              QStringLiteral("Normalize to this Scan"),
                              QStringLiteral("Normalize from these 10 scans"),
                              QStringLiteral("Scope View This Sweep"),
                              QStringLiteral("Start Chart View Here"),
                              QStringLiteral("Tune ICOM receiver to This Freq"),
                              QStringLiteral("Set Halvik UDS Channel"),
                              QStringLiteral("Export This Freq to Halvik")};
    QStringList captions;
    for (QAction* a : popup->actions())
        captions << a->text();
    // List equality, so an entry that is added, dropped or moved makes this fail.
    EXPECT_EQ(captions, entries);
    // Every entry acts.
    for (const char* name :
         {"mnuAnnotate", "mnuAnnotateRegion", "mnuSlope", "mnuScopeViewThisSweep", "mnuStartChartViewHere",
          "mnuExportThisFreq", "mnuSaveImage", "mnuOffsetFromSweep", "mnuNormalizeFrom10Scans",
          "mnuGetDorvaneCharts", "mnuSetHalvikUDSchannel"})
        EXPECT_TRUE(w.form.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"mnuGetDorvaneCharts", "mnuSetHalvikUDSchannel"})
        w.form.action(QString::fromLatin1(name))->trigger();
    // Both commands end in the window's chartLinks object, which counts one click for each.
    EXPECT_EQ(w.chartLinks.clicks, 2);

    QWidget* top = w.wiring.topChart();
    // Column 3 lies close to the start of the file, and there the menu opens without the ten-scan
    // entry.
    send(top, QEvent::MouseButtonPress, Qt::RightButton, 3);
    EXPECT_TRUE(popup->isVisible());
    // 0 is the top chart. It tells the menu's commands which chart they are for.
    EXPECT_EQ(w.core.display().Click.PopupChart, 0);
    EXPECT_FALSE(w.form.action(QStringLiteral("mnuNormalizeFrom10Scans"))->isVisible());
    popup->close();
    // The entry was hidden for that one opening only; closing the menu brings it back.
    EXPECT_TRUE(w.form.action(QStringLiteral("mnuNormalizeFrom10Scans"))->isVisible());

    // "Start Chart View Here" at column 30 of a view of 5 sweeps per column.
    QTest::mouseClick(w.form.findChild<QPushButton*>(QStringLiteral("cmdFullView")), Qt::LeftButton);
    const state::DisplayState& d = w.core.display();
    // Copied before the command runs, since the command itself sets the scale back to 1 and the
    // column could no longer be turned into a sweep.
    const double perColumn = d.SweepsPerColumn;
    send(top, QEvent::MouseButtonPress, Qt::RightButton, 30);
    // The column of the right press has to survive the closing of the menu, because the command is
    // triggered afterwards.
    popup->close();
    w.form.action(QStringLiteral("mnuStartChartViewHere"))->trigger();
    // With 5 sweeps per column, column 30 starts at sweep 150. One column's worth of sweeps is
    // allowed either way, as a pixel cannot point more finely.
    EXPECT_NEAR(d.LeftSweep, 30 * perColumn, perColumn);
    EXPECT_DOUBLE_EQ(d.SweepsPerColumn, 1.0);
}

// Goes through the window's life in order: opened on the current view, refusing a reversed span,
// then applying a valid one while staying open.
TEST(FormCharts, ManualViewOpensTheDateEntryWindowOnTheViewAndAppliesASpan) {
    LoadedWindow w;
    ASSERT_TRUE(w.loaded);
    QTest::mouseClick(w.button("cmdChartView"), Qt::LeftButton);
    EXPECT_EQ(w.shell.LastNamedRoutine, QStringLiteral("cmdChartView"));
    QDialog* entry = w.charts.dateEntryWindow();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    // In this use the window has no daily option, and its OK button is captioned as Apply.
    EXPECT_FALSE(entry->findChild<QWidget*>(QStringLiteral("chkDaily"))->isVisible());
    EXPECT_EQ(entry->findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("&Apply"));
    // The file runs from 00:00:00, 0.864 s a sweep: the caption shows the view's two times.
    EXPECT_TRUE(entry->windowTitle().startsWith(QStringLiteral("00:00:00 - ")))
        << entry->windowTitle().toStdString();

    // A start after the end fails and says so; the window stays.
    auto box = [&](const char* name) { return entry->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    // Index 0 is the start and 1 the end. Only the minutes are changed, so the span asked for runs
    // from minute 9 back to minute 5.
    box("txtMin_0")->setText(QStringLiteral("9"));
    box("txtMin_1")->setText(QStringLiteral("5"));
    // The refusal shows a message, and its answer must be queued before the click that brings it
    // up.
    w.prompts.expectMessage(platform::MsgResult::Ok);
    QTest::mouseClick(entry->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_TRUE(entry->isVisible());
    // The refused span has not moved the view.
    EXPECT_EQ(w.core.display().LeftSweep, 0);

    // 00:05 to 00:09 is shown; the window stays open on the span applied.
    box("txtMin_0")->setText(QStringLiteral("5"));
    box("txtMin_1")->setText(QStringLiteral("9"));
    QTest::mouseClick(entry->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_TRUE(entry->isVisible());
    // Minute 5 is 300 s, and 300 / 0.864 is about 347.2, so sweep 347 or 348 is accepted. The
    // whole file lasts 864 s, or 14 min 24 s, so both minutes lie inside it.
    EXPECT_NEAR(w.core.display().LeftSweep, 300 / 0.864, 1.0);
    // The last digit of the seconds is left open because the view starts on a sweep, not exactly
    // at the time typed.
    EXPECT_TRUE(entry->windowTitle().startsWith(QStringLiteral("00:05:0")))
        << entry->windowTitle().toStdString();
}

// Types a value into one box, presses Enter and looks at the run's frequencies: an accepted value
// replaces the old one, a refused one leaves it as it was.
TEST(FormCharts, EnterInTheFrequencyBoxesLaysTheChartsOutAgainWhenAccepted) {
    struct Case {
        const char* box;
        const char* text;
        bool scanning;
        bool accepted;
    };
    // The cases sit on both sides of each limit: 17 is accepted for the low box and 16.9 is not,
    // 3000 for the high box and 3000.1 is not. A low value equal to the high one (30) and a high
    // value below the low one (1) are refused, and so is a good value during a scan.
    const Case cases[] = {
        {"txtLowF", "16.9", false, false}, {"txtLowF", "30", false, false},
        {"txtLowF", "17", false, true},    {"txtLowF", "17", true, false},
        {"txtHiF", "3000", false, true},   {"txtHiF", "3000.1", false, false},
        {"txtHiF", "1", false, false},     {"txtHiF", "28", true, false},
    };
    for (const Case& c : cases) {
        // A new window for each case, so a value accepted in one does not become the starting
        // point of the next.
        Window w;
        w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
        w.form.show();
        // Set after setUp and before the typing, so that Enter finds the scan already running.
        w.run.Scanning = c.scanning;
        auto* box = w.form.findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Typing then replaces the old text; without it "17" would be added to the "20" already in
        // the box.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.text));
        QTest::keyClick(box, Qt::Key_Return);
        const bool high = QLatin1String(c.box) == QLatin1String("txtHiF");
        // The boxes are in MHz and the run in Hz: "17" accepted gives 17e6. A refused value leaves
        // what setUp entered, 20e6 for the low box and 30e6 for the high one.
        const double expected =
            c.accepted ? QString::fromLatin1(c.text).toDouble() * 1e6 : (high ? 30e6 : 20e6);
        EXPECT_DOUBLE_EQ(high ? w.run.HiF : w.run.LowF, expected) << c.box << " " << c.text;
    }
}

// The label serves two purposes: the percentage under the pointer while the scale is in use, and
// the colour table's name otherwise.
TEST(FormCharts, ColourScaleReadOutFollowsThePointerAndEndsWithTheFocus) {
    Window w;
    w.setUp(50, QStringLiteral("20"), QStringLiteral("30"));
    w.form.show();
    w.run.ADCres = 4095;
    // The name to which the label must return at the end of the test.
    w.core.display().ColorTableName = QStringLiteral("Rainbow");
    QWidget* scale = w.wiring.picture(QStringLiteral("PicColorScale"));
    ASSERT_NE(scale, nullptr);
    // On a scale without width, half the width would be 0 and the percentage would mean nothing.
    ASSERT_GT(scale->width(), 0);
    auto* label = w.form.findChild<QLabel*>(QStringLiteral("LBLColorFile"));
    QMouseEvent move(QEvent::MouseMove, QPointF(scale->width() / 2.0, 2), scale->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(scale, &move);
    // The pointer is at half the width. Depending on the width and on rounding this reads as 49 or
    // 50 percent, so both are accepted.
    EXPECT_TRUE(label->text().startsWith(QStringLiteral(" 49%    ")) ||
                label->text().startsWith(QStringLiteral(" 50%    ")))
        << label->text().toStdString();
    // The move also leaves a marker position in the display state, not just the text.
    EXPECT_GT(w.core.display().ColorScaleMarker, 0);
    // Called directly instead of moving the focus, so the result does not depend on whether the
    // test's window is active.
    w.core.colours().PicColorScaleLostFocus();
    EXPECT_EQ(label->text(), QStringLiteral("Rainbow"));
}

}  // namespace
}  // namespace spectrograph::shell::testing
