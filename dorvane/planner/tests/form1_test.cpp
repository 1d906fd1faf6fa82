/*
 * Plays the user on the planner's main window, its dialogs and the time zone picker, then checks
 * labels, shared state and files. A test of the main window writes the observer and mode files
 * first, builds the core with make(), constructs Form1 and calls startUp() before touching a
 * widget. Dialogs that would block are passed to a runModal hook, in which the test fills in and
 * closes the dialog. Answers to message and file prompts are queued before the action that raises
 * them. The last two tests check rise and set times, the Sun's against fixed ERFA figures and
 * Jupiter's against a search for the moment it crosses the horizon.
 */
#include "dorvane/planner/ui/form1.h"

#include "common/date_value.h"
#include "common/lat_lng.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/time_zone_bar.h"
#include "dorvane/planner/ui/artwork.h"
#include "dorvane/planner/ui/form_mode_editor.h"
#include "dorvane/planner/ui/form_observer.h"
#include "dorvane/planner/ui/form_observer_log.h"
#include "dorvane/planner/ui/form_time_zones.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/recording_printer.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

TEST(Form1Window, OpensTicksAndShowsTheSite) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    auto* hours = window.findChild<QLineEdit*>(QStringLiteral("txtH"));
    auto* lmst = window.findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_TRUE(hours && lmst);
    // Time comes from the fixture's clock and is moved by hand, while the hour box is filled by a
    // later tick, so the test has to wait for the text instead of reading it at once.
    f.clock.advanceMs(1000);
    ASSERT_TRUE(support::waitUntil([&] { return !hours->text().isEmpty(); }, 3000));
    EXPECT_EQ(hours->text(), QStringLiteral("06"));
    EXPECT_TRUE(lmst->text().startsWith(QStringLiteral(" LMST: ")));
    EXPECT_TRUE(
        window.findChild<QLabel*>(QStringLiteral("LBlCMIII"))->text().startsWith(QStringLiteral("CML: ")));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLOB"))->text(),
              QStringLiteral("Lat : 40:00:00.0\nLong: 75:00:00.0 W"));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Dorvane")));
    EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("cmdObserver"))->toolTip(),
              QStringLiteral("Set your latitude, longitude, and time zone."));
    // This window was built without a chart set, which is why the chart entry is disabled while
    // the ephemeris entry is live.
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuDe"))->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("MnuEphemeris"))->isEnabled());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("MnuRealTime"))->isChecked());

    // Leaving real time brings up the Update button, and from then on the typed date and time
    // count.
    window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->isVisible());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("MnuRealTime"))->isChecked());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLQ"))->text(),
              QStringLiteral("Enter GMT Date and Time  -  Press Update when finished."));
    // 24 is one past the last valid hour. Update pulls it back to 23 instead of refusing it or
    // rolling over to the next day.
    hours->setText(QStringLiteral("24"));
    window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->click();
    EXPECT_EQ(hours->text(), QStringLiteral("23"));
    window.close();
    EXPECT_TRUE(f.state.clock.ShuttingDown);
}

TEST(Form1Window, ObserverWindowAppliesThroughTheMenu) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    // Stands in for the modal loop: it edits the latitude and presses OK from inside the call, so
    // trigger() below returns with the dialog already finished. Any other dialog is answered with
    // 0.
    window.runModal = [&](QDialog& dialog) {
        if (auto* observer = qobject_cast<FormObserver*>(&dialog)) {
            auto* lat = observer->findChild<QLineEdit*>(QStringLiteral("Txtlat"));
            lat->setText(QStringLiteral("-33:52"));
            // QLineEdit emits textEdited for typing but not for setText(), so the signal is sent
            // by hand to let the dialog see an edit.
            Q_EMIT lat->textEdited(lat->text());
            // OK raises a message box, so its answer must be queued before the click.
            f.prompts.expectMessage(platform::MsgResult::Ok);
            observer->CmdOK_Click();
            return static_cast<int>(dialog.result());
        }
        return 0;
    };
    window.findChild<QAction*>(QStringLiteral("mnuObserver"))->trigger();
    // The sign covers the minutes too: -33:52 is -33 - 52/60 = -33.8667, whereas adding the
    // minutes to -33 would give -32.1333.
    EXPECT_NEAR(f.state.observer.ObserverLat, -33.0 - 52.0 / 60.0, 1e-4);
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("LBLOB"))
                    ->text()
                    .startsWith(QStringLiteral("Lat : -33:52")));
}

TEST(Form1Window, ObserverWindowShrinksBackAfterACityIsPicked) {
    PlannerFixture f;
    PlannerCore& core = f.started();
    // One region line marked with an asterisk, then a city as three lines: name, latitude and west
    // longitude.
    testing::writeFile(f.path("latlng.txt"), "*USA\r\nBoulder, CO\r\n40.01\r\n105.27\r\n");
    FormObserver observer(core, QString());
    observer.show();
    ASSERT_TRUE(support::waitUntil([&] { return observer.isVisible(); }));
    // Taken before the lists open, as the height the window must come back to. It is read after
    // the window is visible, so that the first layout does not count as a change.
    const int closedHeight = observer.height();
    auto* regions = observer.findChild<QListWidget*>(QStringLiteral("ListRegions"));
    auto* cities = observer.findChild<QListWidget*>(QStringLiteral("ListCities"));
    observer.findChild<QPushButton*>(QStringLiteral("CmdCities"))->click();
    // itemClicked is emitted directly, which spares the test from working out where the row lies
    // on the screen.
    Q_EMIT regions->itemClicked(regions->item(0));
    ASSERT_TRUE(support::waitUntil([&] { return observer.height() > closedHeight; }));
    // The file holds a single city, and it is expected at row 1, not row 0.
    Q_EMIT cities->itemClicked(cities->item(1));
    EXPECT_EQ(observer.findChild<QLineEdit*>(QStringLiteral("Txtlat"))->text(), common::LatToDMS(40.01));
    // The window may need several passes of the event loop to settle, so the height is polled, not
    // compared once.
    EXPECT_TRUE(support::waitUntil([&] { return observer.height() == closedHeight; }))
        << observer.height() << " after, " << closedHeight << " before";
}

TEST(TimeZonePicker, PointerColumnsGiveTheTablesZones) {
    // Pairs on both sides of a border show that a column owns its left edge: 16.9 is still -11 and
    // 17 is already -10, 267.9 is -1 and 268 is 0. At the right end the zones wrap, with 593
    // giving 11 and 593.5 giving -11 again.
    const struct {
        float x;
        int zone;
    } cases[] = {{0, -11},     {16.9f, -11}, {17, -10},     {42.9f, -10}, {43, -9},  {218, -2}, {248, -1},
                 {267.9f, -1}, {268, 0},     {293, 1},      {340.9f, 2},  {341, 3},  {369, 4},  {542.9f, 10},
                 {543, 11},    {593, 11},    {593.5f, -11}, {594, -11},   {599, -11}};
    for (const auto& c : cases)
        EXPECT_EQ(zoneForPointerX(c.x), c.zone) << c.x;
}

TEST(TimeZonePicker, ClicksPickTheLastColumnCrossedAndCancelGives99) {
    FormTimeZones picker(timeZoneMap(QString()));
    EXPECT_EQ(picker.PickedTimeZone(), kNoZonePicked);
    picker.Form_Click();  // the pointer never reached the bar
    EXPECT_EQ(picker.PickedTimeZone(), -11);
    // x 341 is the first position of zone 3, and y 330 lies on the bar, so this column is
    // remembered until a later move on the bar replaces it.
    picker.pointerMoved(341, 330);
    picker.pointerMoved(17, 120);  // above the bar: ignored
    picker.Form_Click();
    EXPECT_EQ(picker.PickedTimeZone(), 3);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Time Zone  3"));
    picker.pointerMoved(17, 310);
    picker.Form_Click();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Time Zone  -10"));
    // Escape and the frame keep the choice; Cancel drops it.
    QTest::keyClick(&picker, Qt::Key_Escape);
    // The choice is still readable after the dialog has been dismissed, which is how a caller can
    // ask for it once the modal call has returned.
    EXPECT_EQ(picker.PickedTimeZone(), -10);
    picker.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(picker.PickedTimeZone(), kNoZonePicked);
}

TEST(TimeZonePicker, TheObserverWindowTakesThePickedZone) {
    PlannerFixture f;
    f.started();
    FormObserver observer(*f.core, QString());
    auto* tz = observer.findChild<QLineEdit*>(QStringLiteral("TxtTZ"));
    // The cases run in order on one observer window. The third points at zone -10 but cancels, so
    // the box must still show the 3 of the second case; the fourth repeats the same x without
    // cancelling and gets -10.
    const struct {
        float x;
        bool cancel;
        const char* shown;
    } cases[] = {{594, false, "-11"}, {341, false, "3"}, {17, true, "3"}, {17, false, "-10"}};
    for (const auto& c : cases) {
        observer.runModal = [&](QDialog& dialog) {
            auto& picker = dynamic_cast<FormTimeZones&>(dialog);
            QTest::mouseMove(picker.findChild<QWidget*>(QStringLiteral("picZones")), QPoint(int(c.x), 330));
            // Called directly with the exact x as well, so the picked column does not depend on
            // how the platform delivers the synthetic mouse move.
            picker.pointerMoved(c.x, 330);
            picker.Form_Click();
            if (c.cancel)
                picker.cmdCancel_Click();
            else
                picker.cmdOK_Click();
            return dialog.result();
        };
        observer.CmdTZ_Click();
        EXPECT_EQ(tz->text(), QString::fromLatin1(c.shown)) << c.x;
    }
}

TEST(TimeZonePicker, EveryBarLabelIsDrawnInsideItsColumn) {
    const QImage map = timeZoneMap(QString());
    // Set ZONE_MAP_OUT to a file path to save the drawn map and look at it; the checks do not
    // depend on it.
    if (qEnvironmentVariableIsSet("ZONE_MAP_OUT"))
        map.save(qEnvironmentVariable("ZONE_MAP_OUT"));
    ASSERT_EQ(map.size(), QSize(kZoneMapWidth, kZoneMapHeight));
    // Near white is the labels' colour: each column holds some, and none touches a column border.
    for (const ZoneBarColumn& c : zoneBarColumns()) {
        int white = 0;
        for (int y = kZoneBarTop + 1; y < kZoneMapHeight; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                const QColor colour = map.pixelColor(x, y);
                // The smallest of the three channels decides, so a strong single colour does not
                // count: pure yellow has blue 0 and is passed over, while a light grey of 210
                // counts as label.
                if (std::min({colour.red(), colour.green(), colour.blue()}) > 200) {
                    ++white;
                    // The right edge is exclusive. In a column from 17 to 43, for instance, label
                    // pixels may lie at x 18 to 41, which leaves 17 and 42 clear. The column that
                    // ends at the map's edge is exempt from this margin.
                    EXPECT_TRUE((x > c.left && x < c.right - 1) || (c.right == kZoneMapWidth && x < c.right))
                        << c.zoneText.toStdString() << " at " << x;
                }
            }
        }
        // A column with no label at all would pass the loop above without a single check, so at
        // least one label pixel is required.
        EXPECT_GT(white, 0) << c.zoneText.toStdString();
    }
}

TEST(Form1Window, OpensTheObserverLogAndKeepsItWhileHidden) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.findChild<QToolButton*>(QStringLiteral("cmdObserverlog"))->click();
    // The log is found as a child of the main window, under the object name it carries.
    FormObserverLog* log = window.findChild<FormObserverLog*>(QStringLiteral("FormObserverLog"));
    ASSERT_TRUE(log && log->isVisible());
    log->findChild<QPushButton*>(QStringLiteral("cmdL_2"))->click();
    auto* text = log->findChild<QPlainTextEdit*>(QStringLiteral("txtEntry"));
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("   Strong  L-Burst\n")));
    log->findChild<QAction*>(QStringLiteral("mnuHide"))->trigger();
    EXPECT_FALSE(log->isVisible());
    window.findChild<QAction*>(QStringLiteral("mnuObserverLog"))->trigger();
    // Getting the same pointer back shows that hiding kept the window, and with it the unsaved
    // text, instead of building a new one.
    EXPECT_EQ(window.showObserverLog(), log);
    EXPECT_TRUE(log->isVisible() && text->toPlainText().endsWith(QStringLiteral("L-Burst\n")));

    // Unsaved: Cancel keeps the window, No lets it go.
    f.prompts.expectMessage(platform::MsgResult::Cancel);
    // close() returns false when the window refuses to close, which is what the Cancel answer
    // leads to.
    EXPECT_FALSE(log->close());
    f.prompts.expectMessage(platform::MsgResult::No);
    QPointer<FormObserverLog> gone(log);
    EXPECT_TRUE(log->close());
    // The log is deleted some time after close() returns, so the test waits for the QPointer to
    // turn null. Asking for the log sooner could find the old window.
    ASSERT_TRUE(support::waitUntil([&] { return gone.isNull(); }));
    // A log opened after the old one was dropped starts empty; the text answered with No is not
    // carried over.
    EXPECT_TRUE(window.showObserverLog()->findChild<QPlainTextEdit*>()->toPlainText().isEmpty());
}

TEST(Form1Window, ModeEditorAppliesSavesAndPrints) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    platform::fakes::RecordingPrinter printer;
    window.setPrinter(&printer);
    window.startUp();
    int opened = 0;
    window.runModal = [&](QDialog& dialog) {
        // The cast to a reference throws if a different dialog arrives, so the test cannot go on
        // with the wrong window.
        auto& editor = dynamic_cast<Form4&>(dialog);
        ++opened;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Mode File: ") + f.path("BRASKMODES.JMF"));
        EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("txtCMLe_0"))->text(), QStringLiteral("360"));
        // The mode file has two modes, in boxes 0 and 1, so box 2 is the first empty one.
        EXPECT_TRUE(editor.findChild<QLineEdit*>(QStringLiteral("txtName_2"))->text().isEmpty());
        editor.findChild<QAction*>(QStringLiteral("MnuPrint"))->trigger();
        // The blanks around the name are deliberate: the saved mode must come out as Io-A,
        // trimmed.
        editor.findChild<QLineEdit*>(QStringLiteral("txtName_1"))->setText(QStringLiteral(" Io-A "));
        f.prompts.expectSaveFile(f.path("edited.jmf"));
        editor.findChild<QPushButton*>(QStringLiteral("CmdSave"))->click();
        EXPECT_TRUE(editor.isVisible() || opened == 1);
        // This edit comes after the save, so Cancel has to drop it and leave both modes in place.
        editor.findChild<QLineEdit*>(QStringLiteral("txtName_0"))->setText(QString());
        editor.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
        return dialog.result();
    };
    window.findChild<QAction*>(QStringLiteral("MnuEditModeFile"))->trigger();
    // The checks inside the hook count for nothing if it is not called, so the call itself is
    // checked.
    EXPECT_EQ(opened, 1);
    // Save applied the boxes; Discard dropped the later blank name.
    EXPECT_EQ(f.state.modes.ModeCount, 2);
    EXPECT_EQ(f.state.modes.ModeNames[1], QByteArray("Io-A"));
    EXPECT_EQ(f.state.ModeFileName, f.path("edited.jmf"));
    // The print action was triggered once inside the dialog, and it must yield a single page that
    // is not a null image.
    ASSERT_EQ(printer.pages.size(), 1);
    EXPECT_FALSE(printer.pages.front().isNull());
}

TEST(Form1Window, ToolbarButtonsWithoutAWindowAreDisabledAndLookIt) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    QStringList live;
    for (auto* b : window.findChildren<QToolButton*>()) {
        if (b->objectName().startsWith(QLatin1String("qt_")))
            continue;  // the menu bar's own
        if (b->isEnabled()) {
            live << b->objectName();
            continue;
        }
        // The picture of a disabled button is drawn much fainter than the live one.
        const auto ink = [](const QImage& image) {
            // Adds up the opacity of the pixels, whatever their colour. A picture that is merely
            // recoloured keeps its sum, and only a fainter one lowers it.
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qAlpha(image.pixel(x, y));
            return sum;
        };
        const QImage normal = b->icon().pixmap(32, QIcon::Normal).toImage();
        const QImage faint = b->icon().pixmap(32, QIcon::Disabled).toImage();
        // The disabled picture must hold less than half the ink of the normal one. A button
        // without an icon fails too, because both sums are then 0 and 0 is not less than 0.
        EXPECT_LT(ink(faint) * 2, ink(normal)) << b->objectName().toStdString();
    }
    // Only the buttons whose windows exist are live.
    live.sort();
    // The list was sorted by character code, where capitals come first, so CmdPredict stands ahead
    // of the names that begin with a small c.
    EXPECT_EQ(live, QStringList({QStringLiteral("CmdPredict"), QStringLiteral("cmdEphemeris"),
                                 QStringLiteral("cmdObserver"), QStringLiteral("cmdObserverlog")}));
}

TEST(Form1Window, ResizingKeepsThePanelRowsAlignedAndTogether) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    const QSize natural = window.sizeHint();
    // The natural size is the tightest case; 700 by 500 pixels more gives the layout spare room
    // that could pull the rows apart.
    for (const QSize size : {natural, natural + QSize(700, 500)}) {
        window.resize(size);
        // A resize may take effect late, and positions read before then would belong to the old
        // size.
        ASSERT_TRUE(support::waitUntil([&] { return window.size() == size; }, 3000));
        // Jupiter's and the Sun's rows side by side: rise with rise, set with set, hour angle with hour
        // angle.
        for (const auto& [jupiter, sun] :
             {std::pair{"LbLJupRise", "LbLSunRise"}, std::pair{"LbLJupSet", "LbLSunSet"},
              std::pair{"LBLJupHA", "LBLSunHA"}}) {
            auto* j = window.findChild<QLabel*>(QString::fromLatin1(jupiter));
            auto* s = window.findChild<QLabel*>(QString::fromLatin1(sun));
            ASSERT_TRUE(j && s) << jupiter;
            // A label's own y() counts from its parent, and the two labels may sit in different
            // panels, so both are mapped to the window before they are compared.
            EXPECT_EQ(j->mapTo(&window, QPoint()).y(), s->mapTo(&window, QPoint()).y())
                << jupiter << size.height();
        }
        // Rows follow each other at the labels' own pitch, whatever the window's height.
        auto* rise = window.findChild<QLabel*>(QStringLiteral("LbLSunRise"));
        auto* set = window.findChild<QLabel*>(QStringLiteral("LbLSunSet"));
        // The distance from row to row may exceed the label's preferred height by 8 pixels at
        // most: with a height of 16 the next row starts no more than 24 below.
        EXPECT_LE(set->y() - rise->y(), rise->sizeHint().height() + 8) << size.height();
    }
}

TEST(Form1Window, HelpOpensTheInstalledPageWithF1) {
    PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    QTemporaryDir share;
    ASSERT_TRUE(QDir(share.path()).mkpath(QStringLiteral("help")));
    const QString page = share.path() + QStringLiteral("/help/dorvane.html");
    // The page may be empty, since the launcher records what it is asked to open and shows
    // nothing.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Form1 window(f.make(), share.path());
    platform::fakes::RecordingProcessLauncher launcher;
    window.setLauncher(launcher);
    window.startUp();
    QAction* help = window.findChild<QAction*>(QStringLiteral("mnuHTMLHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    // The whole list is compared, so a second page or a repeated opening would fail as well.
    EXPECT_EQ(launcher.opened(), QStringList{page});
    // Nothing to open it with: the user is told.
    launcher.openUrlResult = false;
    f.prompts.expectMessage(platform::MsgResult::Ok);
    help->trigger();
    // A count of 1 covers both triggers, so the first one, which succeeded, must not have raised a
    // message.
    EXPECT_EQ(f.prompts.messages().size(), 1);
}

// At Greenwich on 2026-12-19 ERFA's geometric Sun (centre on the horizon, no refraction) rises at
// 08:08:48 and sets at 15:45:18 GMT. The date typed in fixed time, at any time of that day, gives
// the same within a minute on the main window's rise and set labels.
TEST(Form1Window, SunriseAndSunsetAtGreenwichAgreeWithErfa) {
    constexpr double kRiseHours = 8.0 + 8.0 / 60.0 + 48.0 / 3600.0;
    constexpr double kSetHours = 15.0 + 45.0 / 60.0 + 18.0 / 3600.0;
    PlannerFixture f;
    f.writeObserver("51:28:38.0", "0:00:00.0", "0");
    f.writeModes();
    Form1 window(f.make(), QString());
    window.startUp();
    window.show();
    // Switches to fixed time, so that the date and time typed below are the ones used.
    window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
    // The start, the middle and the last second of the same day: rise and set belong to the date,
    // so the time of day must not move them to a neighbouring day.
    const std::array<const char*, 3> times[] = {{"00", "00", "00"}, {"10", "03", "38"}, {"23", "59", "59"}};
    for (const auto& time : times) {
        SCOPED_TRACE(time[0]);
        const std::pair<const char*, const char*> entries[] = {{"txtY", "2026"},  {"txtM", "12"},
                                                               {"txtD", "19"},    {"txtH", time[0]},
                                                               {"txtN", time[1]}, {"txtS", time[2]}};
        for (const auto& [name, text] : entries)
            window.findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
        window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->click();
        // Makes sure the typed date was accepted before the times are judged. The whole part of
        // the value is the day and the fraction is the time of day.
        ASSERT_EQ(std::floor(f.state.clock.FixedTime), common::dateSerial(2026, 12, 19));

        const engine::BodyPlace& sun = f.state.moment.sun;
        // The values are in hours, so 1/60 is a tolerance of one minute.
        EXPECT_NEAR(sun.riseHours, kRiseHours, 1.0 / 60.0);
        EXPECT_NEAR(sun.setHours, kSetHours, 1.0 / 60.0);
        const QString rise = window.findChild<QLabel*>(QStringLiteral("LbLSunRise"))->text();
        const QString set = window.findChild<QLabel*>(QStringLiteral("LbLSunSet"))->text();
        // The label cuts the seconds, and both reference times lie close to a change of minute.
        // 08:08:48 reads 08:08 but twelve seconds later 08:09; 15:45:18 reads 15:45 but nineteen
        // seconds earlier 15:44.
        EXPECT_TRUE(rise == QStringLiteral("Rise: 08:08") || rise == QStringLiteral("Rise: 08:09"))
            << rise.toStdString();
        EXPECT_TRUE(set == QStringLiteral("Set: 15:45") || set == QStringLiteral("Set: 15:44"))
            << set.toStdString();
    }
}

// Jupiter's altitude at a moment (days of the planner's calendar, GMT) for a site given by
// latitude and west longitude: the planner's own place of Jupiter for that moment, and ERFA's
// mean sidereal time.
double jupiterAltitude(double moment, double latitude, double longWest) {
    const engine::EquatorialPosition p =
        engine::sunJupiterPositions(engine::julianDaysFor(moment).days1900).jupiter;
    // ERFA takes the Julian Date in two parts: 2415018.5 is the date at which the planner's day
    // count is 0, and moment adds the days since. The result is in radians. West longitude is
    // subtracted, as a western site lags behind Greenwich.
    const double lst = eraGmst82(2415018.5, moment) - longWest * ERFA_DD2R;
    const double hourAngle = lst - p.raHours * 15.0 * ERFA_DD2R;
    const double dec = p.decDegrees * ERFA_DD2R;
    const double phi = latitude * ERFA_DD2R;
    // The standard altitude formula. On the meridian the hour angle is 0, so latitude 40 and
    // declination 20 give the arcsine of cos(20), an altitude of 70 degrees.
    return std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(hourAngle)) *
           ERFA_DR2D;
}

// The hour of the day (GMT) at which the altitude crosses 0 upwards (rising) or downwards, found
// by stepping through the day and halving the step that holds the crossing.
std::optional<double> horizonCrossing(double day, double latitude, double longWest, bool rising) {
    constexpr double kStep = 1.0 / 144.0;  // ten minutes
    for (double t = 0.0; t < 1.0; t += kStep) {
        double a = day + t;
        // Adding the step over and over gathers rounding error, so the end is capped at midnight
        // to keep the search inside the day.
        double b = day + std::min(t + kStep, 1.0);
        const double altA = jupiterAltitude(a, latitude, longWest);
        const double altB = jupiterAltitude(b, latitude, longWest);
        // An altitude of exactly 0 counts as up at both ends of a step, so a crossing that falls
        // on the border between two steps is neither missed nor found twice.
        if (!(rising ? altA < 0.0 && altB >= 0.0 : altA >= 0.0 && altB < 0.0))
            continue;
        // The crossing stays between a and b throughout. When rising, a middle that is up becomes
        // the new end; when setting, it becomes the new start. Forty halvings shrink ten minutes
        // to far below a millisecond.
        for (int i = 0; i < 40; ++i) {
            const double mid = (a + b) / 2.0;
            const bool up = jupiterAltitude(mid, latitude, longWest) >= 0.0;
            ((up == rising) ? b : a) = mid;
        }
        // The first crossing of the wanted kind ends the search, so a second one on the same day
        // would not be reported.
        return (a - day) * 24.0;
    }
    // Reached when the altitude does not cross 0 in the wanted direction during this day, for
    // example when the body stays up or down throughout.
    return std::nullopt;
}

// Jupiter's rise and set on the main window, at sites and dates where they fall at all hours of
// the day, lie within a minute of where the planner's own place of Jupiter crosses the
// horizon (centre at altitude 0, no refraction) by an independent search through the day.
TEST(Form1Window, JupiterRiseAndSetAgreeWithItsPlaceOnTheHorizon) {
    // Each site is given twice and the two forms must agree: the text goes into the observer file
    // and the degrees go to the search. For example -33:27:00 is -33.45 and 70:40:00 is 70.6667.
    const struct {
        const char *lat, *lng;
        double latitude, longWest;
        int year, month, day;
    } cases[] = {
        {"51:28:38.0", "0:00:00.0", 51.0 + 28.0 / 60.0 + 38.0 / 3600.0, 0.0, 2026, 12, 19},
        {"40:00:00.0", "75:00:00.0", 40.0, 75.0, 2030, 6, 1},
        {"-33:27:00.0", "70:40:00.0", -33.45, 70.0 + 40.0 / 60.0, 2021, 3, 10},
        {"40:00:00.0", "75:00:00.0", 40.0, 75.0, 2017, 9, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lat << " " << c.year << "-" << c.month << "-" << c.day);
        PlannerFixture f;
        f.writeObserver(c.lat, c.lng, "0");
        f.writeModes();
        Form1 window(f.make(), QString());
        window.startUp();
        window.show();
        window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
        const std::pair<const char*, QString> entries[] = {
            {"txtY", QString::number(c.year)}, {"txtM", QString::number(c.month)},
            {"txtD", QString::number(c.day)},  {"txtH", QStringLiteral("12")},
            {"txtN", QStringLiteral("00")},    {"txtS", QStringLiteral("00")}};
        for (const auto& [name, text] : entries)
            window.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
        window.findChild<QPushButton*>(QStringLiteral("cmdUpdateTime"))->click();
        const double day = common::dateSerial(c.year, c.month, c.day);
        ASSERT_EQ(std::floor(f.state.clock.FixedTime), day);

        const std::optional<double> rise = horizonCrossing(day, c.latitude, c.longWest, true);
        const std::optional<double> set = horizonCrossing(day, c.latitude, c.longWest, false);
        // Both optionals are dereferenced below, so a day without a rise or a set has to stop the
        // test here.
        ASSERT_TRUE(rise && set);
        const engine::BodyPlace& jupiter = f.state.moment.jupiter;
        EXPECT_NEAR(jupiter.riseHours, *rise, 1.0 / 60.0);
        EXPECT_NEAR(jupiter.setHours, *set, 1.0 / 60.0);
        // The labels show the hour and minute, cut.
        const auto shownMinutes = [&](const char* name, const QString& prefix) {
            // Turns a label into minutes of the day: "Rise: 08:09" gives 8 * 60 + 9 = 489. Text
            // that does not split into two parts gives -1000, which is far from any real time and
            // fails the comparison.
            const QString text = window.findChild<QLabel*>(QLatin1String(name))->text();
            EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
            const QStringList parts = text.mid(prefix.size()).split(QLatin1Char(':'));
            return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1000;
        };
        // A cut label stands for a whole minute, so half a minute is added to reach its middle.
        // The allowed minute plus that half make 1.5: if the search gives 500.2 and the window
        // holds 501.1, the label says 501 and the difference is 1.3.
        EXPECT_NEAR(shownMinutes("LbLJupRise", QStringLiteral("Rise: ")) + 0.5, *rise * 60.0, 1.5);
        EXPECT_NEAR(shownMinutes("LbLJupSet", QStringLiteral("Set: ")) + 0.5, *set * 60.0, 1.5);
    }
}

}  // namespace
}  // namespace dorvane::planner::ui
