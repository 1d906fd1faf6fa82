// Each window of the programs, in each mode that changes its layout, shows every caption whole
// and over its own box, no control over another or past its holder, its menu bar on one row, and
// fits the 1600 x 1000 screen. Run at scale 1 and 1.5 (QT_SCALE_FACTOR) as separate tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "common/date_value.h"
#include "desktop/ui/form_dir_list.h"
#include "dorvane/automation/planner_automation.h"
#include "dorvane/automation/tests/script_fakes.h"
#include "dorvane/automation/ui/form_date_format.h"
#include "dorvane/automation/ui/form_parameters.h"
#include "dorvane/automation/ui/form_scripter.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/artwork.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/form2.h"
#include "dorvane/planner/ui/form3.h"
#include "dorvane/planner/ui/form_about.h"
#include "dorvane/planner/ui/form_alt_az_table.h"
#include "dorvane/planner/ui/form_calendar.h"
#include "dorvane/planner/ui/form_mode_editor.h"
#include "dorvane/planner/ui/form_observer.h"
#include "dorvane/planner/ui/form_observer_log.h"
#include "dorvane/planner/ui/form_report_options.h"
#include "dorvane/planner/ui/form_server_options.h"
#include "dorvane/planner/ui/form_time_zones.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_altaz.h"
#include "dorvane/skyviews/ui/form_cmio_plane.h"
#include "dorvane/skyviews/ui/form_de.h"
#include "dorvane/skyviews/ui/form_define_ant.h"
#include "dorvane/skyviews/ui/form_find_ant.h"
#include "dorvane/skyviews/ui/form_rise_set.h"
#include "dorvane/skyviews/ui/form_sky_map.h"
#include "ondrel/bridge.h"
#include "ondrel/ui/frm_main.h"
#include "platform/fakes/fake_http_get.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/fake_serial_port.h"
#include "platform/fakes/instant_wait.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_secret_store.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/tcp_socket.h"
#include "platform/ui/qt_user_prompts.h"
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/datafiles/master_web_index.h"
#include "spectrograph/datafiles/ui/form_combine_files.h"
#include "spectrograph/datafiles/ui/form_edit_header.h"
#include "spectrograph/datafiles/ui/form_export_options.h"
#include "spectrograph/datafiles/ui/form_export_to_halvik.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/display/ui/form_annotate.h"
#include "spectrograph/display/ui/form_slope_notepad.h"
#include "spectrograph/display/ui/frm_banner.h"
#include "spectrograph/instruments/com_port_chooser.h"
#include "spectrograph/instruments/icom_receiver.h"
#include "spectrograph/instruments/rtlw_config.h"
#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/tests/schedule_fakes.h"
#include "spectrograph/instruments/ui/form8500.h"
#include "spectrograph/instruments/ui/form_calibrator.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/ui/form_rtlw.h"
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"
#include "spectrograph/instruments/ui/frm_select_com_port.h"
#include "spectrograph/instruments/ui/frm_volt_meter.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/antenna_link.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/server_list.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "spectrograph/network/ui/form_antenna_link.h"
#include "spectrograph/network/ui/form_hvm.h"
#include "spectrograph/network/ui/form_jis_options.h"
#include "spectrograph/network/ui/form_local_connection.h"
#include "spectrograph/network/ui/form_manual_ip.h"
#include "spectrograph/network/ui/uds_form.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/shell/ui/form_about.h"
#include "spectrograph/shell/ui/form_choose_dir.h"
#include "spectrograph/shell/ui/form_identity.h"
#include "spectrograph/shell/ui/form_image_auto_save.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/shell/ui/form_spectrograph_news.h"
#include "spectrograph/shell/ui/station_windows.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/tests/fixed_ut.h"
#include "spectrograph/state/tests/quiet_session_log.h"
#include "tests/readability/readability_check.h"
#include "updater/command_line.h"
#include "updater/ui/form_updater.h"
#include "updater/update_downloader.h"
#include "velisto/publisher_worker.h"
#include "velisto/ui/form1.h"

namespace {

using readability::Exception;

// Lets posted layout requests (a layout may ask its parent's again) and resizes take effect.
void settle() {
    // Each round first hands out what is already posted, then lets window-system events and timers
    // run, which may post more for the next round. The number of rounds is fixed, so the function
    // ends even if some widget keeps posting to itself.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Shows the window, lets its layouts settle and reports what the check finds.
void expectReadable(QWidget& window, const QString& state, const std::vector<Exception>& exceptions = {}) {
    // A caller that needs a start height, or events handled before the check, has shown its window
    // already; that window keeps the state it was brought to. The others are shown here at the
    // size they open with.
    if (!window.isVisible())
        window.show();
    // ASSERT returns from this helper alone, not from the test that called it. A window that never
    // reaches the screen fails its own state, and the caller goes on to its next one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << state.toStdString();
    // This must come before both the picture and the check: until pending layout requests are
    // handled, controls may still have their old rectangles, and the check would measure those.
    settle();
    // For looking at: READABILITY_SHOTS names a folder to keep a picture of each state checked.
    if (const QString shots = qEnvironmentVariable("READABILITY_SHOTS"); !shots.isEmpty()) {
        // Title and state together make the file name, each run of other characters becoming one
        // underscore: the state "client, receiver 5" ends as "client_receiver_5.png". Two checks
        // with the same title and state write the same file, so give each state of a window its
        // own text. The folder must exist beforehand, since saving does not make it.
        QString name = window.windowTitle() + QLatin1Char(' ') + state;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("_"));
        window.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    // All faults of the state are gathered and printed one to a line, so a single run shows the
    // whole list. EXPECT lets the remaining states be checked after a failure.
    const QStringList found = readability::faults(&window, exceptions);
    EXPECT_TRUE(found.isEmpty()) << state.toStdString() << ":\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// The main window as the program opens it: the height it starts with, not the test window's.
void openAtStartHeight(spectrograph::shell::FormMain& form) {
    // 555 is a floor, not a fixed height: with a minimum height of 500 the form opens at 555, with
    // one of 600 it opens at 600. The size is set before the form is shown, and expectReadable
    // leaves a visible form as it is.
    form.resize(form.width(), std::max(555, form.minimumHeight()));
    form.show();
}

// Controls of the main window whose overlap is how it is drawn.
const std::vector<Exception> kMainWindowLayers = {
    {"List1", "the server list lies over the top chart while it is shown"},
    {"PicColorScale",
     "the colour scale is drawn on the window's surface at the foot of the control panel, in "
     "a part of the panel kept free for it"},
};

// Crosses three modes with nine receiver kinds, 27 windows in all, and checks each again after
// every receiver panel its menu offers. A new mode or kind needs just one more entry in its array.
TEST(Readability, SpectrographMainWindowInEachModeAndReceiver) {
    struct Mode {
        const char* name;
        void (*enter)(spectrograph::shell::testing::Window&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Mode; their
    // `auto&` is settled as Window& by that conversion. One that captured something would no
    // longer fit the member.
    const Mode modes[] = {
        {"stand-alone", [](auto& w) { w.core.modes().mnuStandAloneClick(); }},
        {"client", [](auto& w) { w.core.modes().mnuClientClick(); }},
        {"server", [](auto& w) { w.core.modes().mnuServerClick(); }},
    };
    // Every receiver kind the menu offers: FS200, FS-X, SDR-14, FS-X dual (two speeds), FSX 12 bit,
    // network stream, RTL wide spectrum, SDRPlay.
    const int kinds[] = {0, 1, 2, 5, 6, 7, 8, 9, 10};
    for (const Mode& m : modes) {
        for (int kind : kinds) {
            // A new window for each pair, so that no panel, size or menu state left by one
            // receiver can hide or cause a fault in the next.
            spectrograph::shell::testing::Window w;
            // Put into the options before a mode is entered, so that the mode handlers find the
            // loopback address there and not the address of the machine running the test.
            w.options.LocalIP = QStringLiteral("127.0.0.1");
            openAtStartHeight(w.form);
            m.enter(w);
            w.core.runController().SelectSpecMenu(kind);
            // Mode first, then receiver, then a layout asked for outright: what is measured is the
            // arrangement for both choices together, not the one left by the first of them.
            w.form.relayout();
            expectReadable(w.form, QStringLiteral("%1, receiver %2").arg(QLatin1String(m.name)).arg(kind),
                           kMainWindowLayers);
            // The receiver's own panel, where it has one, opened from its menu entry.
            for (const char* entry : {"mnuShowFS200Controls", "mnuShowSDR14Controls"}) {
                QAction* show = w.form.action(QString::fromLatin1(entry));
                // An entry that is absent or hidden for this receiver is passed over without
                // failing, so receivers with no panel of their own get the first check alone.
                if (!show || !show->isVisible())
                    continue;
                // trigger() runs the connected handlers before it returns, so the layout call
                // after it already counts with whatever the entry opened. Nothing here closes a
                // panel again before the next entry is tried.
                show->trigger();
                w.form.relayout();
                expectReadable(w.form,
                               QStringLiteral("%1, receiver %2, %3")
                                   .arg(QLatin1String(m.name))
                                   .arg(kind)
                                   .arg(QLatin1String(entry)),
                               kMainWindowLayers);
            }
        }
    }
}

// The menu bar keeps one row for every receiver kind, so the charts stay where they are when the
// receiver is changed from its menu.
TEST(Readability, SpectrographChartsKeepTheirPlaceWhenTheReceiverChanges) {
    // Runs once as the form opens and once after the client entry is clicked. Unlike the test
    // above, one window goes through all the receivers, because what matters is what a change from
    // one to the next moves.
    for (const bool client : {false, true}) {
        spectrograph::shell::testing::Window w;
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        openAtStartHeight(w.form);
        if (client)
            w.core.modes().mnuClientClick();
        // The reference position is taken from a settled window; measured sooner, it could be a
        // place the chart holds only until the first layout, and every later comparison would
        // fail.
        settle();
        QWidget* chart = w.form.findChild<QWidget*>(QStringLiteral("picShowTop"));
        ASSERT_NE(chart, nullptr);
        // The position is taken relative to the whole form, not to the chart's parent, so a shift
        // of any container between them counts too. If the menu bar grew and pushed the parent
        // down, the chart's own pos() would stay the same.
        const QPoint first = chart->mapTo(&w.form, QPoint(0, 0));
        // The list ends with 0 again, so the way back to the first receiver is checked as well.
        // Each position is compared with the first one, not the one before, so small shifts in a
        // row cannot go unseen.
        for (int kind : {0, 1, 2, 5, 6, 7, 8, 9, 10, 0}) {
            w.core.runController().SelectSpecMenu(kind);
            settle();
            EXPECT_EQ(chart->mapTo(&w.form, QPoint(0, 0)), first)
                << (client ? "client" : "stand-alone") << ", receiver " << kind;
            // Only lines that speak of the menu bar are kept; other faults are left to the test of
            // each mode and receiver. The filter goes by the words "menu bar" in the fault's text,
            // so if that wording changed in the check, this would pass without testing anything.
            const QStringList bar =
                readability::faults(&w.form, kMainWindowLayers).filter(QStringLiteral("menu bar"));
            EXPECT_TRUE(bar.isEmpty()) << kind << ":\n" << bar.join(u'\n').toStdString();
        }
    }
}

TEST(Readability, SpectrographMainWindowWithALoadedFilesViewButtons) {
    spectrograph::shell::testing::Window w;
    openAtStartHeight(w.form);
    w.setUp(100, QStringLiteral("18"), QStringLiteral("28"));
    // The frame with the view buttons is made visible directly through the form, and the layout is
    // then asked for so that room is made for it before the check.
    w.form.setVisible(spectrograph::ControlId::FrameView, true);
    w.form.relayout();
    expectReadable(w.form, QStringLiteral("file view"), kMainWindowLayers);
}

// The report window needs a real file to list, so one is written first; the date entry window
// works from the same world of data and store.
TEST(Readability, SpectrographScheduleWindows) {
    using namespace spectrograph::instruments;
    spectrograph::instruments::testing::ScheduleWorld world;
    platform::fakes::ScriptedPrompts prompts;
    ScheduleLoader loader{ScheduleLoaderServices{world.options, world.data, world.store, world.clock.ut,
                                                 [](const QString&) {}}};
    // The folder and its files are deleted when this object goes out of scope. It is declared
    // before the report window, so it outlives it.
    QTemporaryDir dir;
    // A report whose windows carry the longest source names.
    const QString report = dir.path() + QStringLiteral("/20241202JP.TXT");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "JUPITER EVENT PREDICTIONS\r\n\r\n< Year 2024   Month 12   Day 2 >\r\n\r\n"
        " Non-Io-A  13:05     14:30\r\n Io-B      15:05     16:30\r\n"
        "_______________________________\r\n\r\n");
    // Closing writes out what QFile still holds in its buffer. Without it the window could read a
    // report that is empty or cut short.
    file.close();
    // The window gets the options when it is built, so the report's name has to be in them by
    // then.
    world.options.DorvaneFileName = report;
    FormRunFromSchedFile reports(
        ReportWindowServices{world.options, loader, world.timer, prompts, world.store, QDir::tempPath()});
    expectReadable(reports, QStringLiteral("report schedule"));

    FormDateEntry dates(world.data, prompts, world.clock.ut);
    expectReadable(dates, QStringLiteral("date entry"));
}

TEST(Readability, SpectrographExportChannelsWindow) {
    using namespace spectrograph::datafiles;
    platform::fakes::ScriptedPrompts prompts;
    // 200 channels give channel numbers of up to three digits, and limits of 20e6 and 30e6 take
    // eight digits when written in full, so number captions get values of some length.
    HvdSource source;
    source.numChannels = 200;
    source.lowFHz = 20e6;
    source.hiFHz = 30e6;
    for (bool dual : {false, true}) {
        // One source serves both rounds; only this flag changes, and it is set before the form is
        // built from it. A dual source is the state named "two receivers".
        source.dual = dual;
        FormExportToHalvik form(
            ExportChoice{},
            QStringLiteral("/home/observer/Documents/Spectrograph/Data/20241202_130500_Export.hvd"), source,
            prompts);
        expectReadable(form, dual ? QStringLiteral("two receivers") : QStringLiteral("one receiver"));
    }
}

TEST(Readability, SpectrographExportOptionsWindow) {
    using namespace spectrograph::datafiles;
    ExportOptions options;
    // The delimiter is given as the word "tab", not as a tab character.
    options.ExpDelimiter = QStringLiteral("tab");
    FormExportOptions form(options);
    expectReadable(form, QStringLiteral("export options"));
}

TEST(Readability, SpectrographCombineFilesWindow) {
    using namespace spectrograph::datafiles;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    // The last service takes any arguments and returns an empty list, so the window can be built
    // without a real combining step behind it. The settings, prompts, clock and launcher are
    // declared first and so outlive the form.
    FormCombineFiles form(CombineServices{
        settings, prompts, clock, launcher, QString(), {}, [](auto&&...) { return QStringList(); }});
    expectReadable(form, QStringLiteral("combine files"));
}

TEST(Readability, SpectrographSessionLogWindow) {
    spectrograph::shell::testing::Window w;
    // The log window works on the log, shell state, settings and prompts of the test window, so
    // `w` has to be declared before it and live longer.
    spectrograph::shell::FormSessionLog window(w.log, w.shell, w.settings, w.prompts, &w.launcher,
                                               &w.clipboard);
    expectReadable(window, QStringLiteral("session log"));
}

TEST(Readability, SpectrographHeaderEditorInEachMode) {
    using namespace spectrograph;
    using namespace spectrograph::datafiles;
    QTemporaryDir dir;
    QFile antennas(dir.filePath(QStringLiteral("antennas.txt")));
    ASSERT_TRUE(antennas.open(QIODevice::WriteOnly));
    antennas.write("Dipole\r\nThree Element Yagi for 20.1 MHz\r\n");
    antennas.close();
    // The run, data, save, banner and shell objects are all made anew inside the loop, so nothing
    // the editor changes in one mode carries over to the other.
    for (const HeaderEditMode mode : {HeaderEditMode::LoadedData, HeaderEditMode::Recovery}) {
        state::RunState run;
        state::CurrentData data;
        state::SaveState save;
        std::array<QString, 2> banners;
        state::ShellState shell;
        shell.SupportDir = dir.path();
        shell.AntennaListPath = dir.filePath(QStringLiteral("antennas.txt"));
        platform::fakes::MemorySettingsStore settings;
        platform::fakes::ScriptedPrompts prompts;
        // Dates here are counted in days, so adding 0.5 to 15 March 2026 gives noon. That agrees
        // with the 20260315_120000 in the file name passed to open().
        data.WorkHeader.StartObTime = common::dateSerial(2026, 3, 15) + 0.5;
        HeaderEditor editor(HeaderEditTargets{run, data, save, banners}, settings, prompts, shell);
        // The answer must be queued before open() is called, because the message comes up during
        // that call. The prompts object is new in each round, so each mode needs its own answer.
        prompts.expectMessage(platform::MsgResult::Ok);  // the end time is unknown
        editor.open(mode, false, QStringLiteral("20260315_120000_Spectrograph_Observation.spt"), 120);
        // The form is built on an editor that has already been opened, so its boxes have a header
        // to show. Checked before open(), it would be measured without that content.
        FormEditHeader form(editor, QString());
        expectReadable(form, mode == HeaderEditMode::Recovery ? QStringLiteral("recovery")
                                                              : QStringLiteral("loaded data"));
    }
}

// Three date formats by two time modes make six windows. Each starts from its own planner fixture,
// so a format set or a button clicked in one case does not reach the next.
TEST(Readability, DorvaneMainWindowInEachDateFormatAndTimeMode) {
    for (int format = 0; format < 3; ++format) {
        for (bool fixedTime : {false, true}) {
            dorvane::planner::testing::PlannerFixture f;
            // The observer and mode files are written before make() is called, so that the planner
            // finds them when it is set up.
            f.writeObserver();
            f.writeModes();
            dorvane::planner::ui::Form1 window(f.make(), QString());
            window.startUp();
            window.show();
            // The fixture's clock is moved on by hand: one second passes without waiting, and the
            // events that follow from it are handled before the format is changed.
            f.clock.advanceMs(1000);
            QApplication::processEvents();
            // The format is changed after start-up, on a window already on screen, so the check
            // covers the layout following a live change and not just the one a window opens with.
            f.core->display().setDFormat(format);
            if (fixedTime)
                window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
            expectReadable(
                window, QStringLiteral("date format %1%2").arg(format).arg(fixedTime ? ", fixed time" : ""));
        }
    }
}

TEST(Readability, DorvaneChartWindows) {
    using namespace dorvane::skyviews::ui;
    dorvane::skyviews::testing::ChartFixture f;
    // Opening a QFile for writing does not create missing folders, so the Antennas folder has to
    // be made first.
    QDir(f.dir.path()).mkpath(QStringLiteral("Antennas"));
    QFile antenna(f.dir.filePath(QStringLiteral("Antennas/yagi.ant")));
    ASSERT_TRUE(antenna.open(QIODevice::WriteOnly));
    antenna.write("ANTENNA FILE\r\nNAME = Three Element Yagi for 20.1 MHz\r\n");
    antenna.close();
    // The rvalue reference lets each form be built right in the call. Such a temporary lives until
    // the end of the statement, so it is destroyed before the next form is made and no two chart
    // windows are open together.
    const auto check = [&](QWidget&& window, const char* name) {
        expectReadable(window, QString::fromLatin1(name));
    };
    check(FormAltAz(f.services), "alt/az chart");
    check(FormCMIoPlane(f.services), "CML/Io plane");
    check(FormDe(f.services), "earth declination");
    check(FormDefineAnt(f.services), "antenna definition");
    check(FormFindAnt(f.services), "antenna finder");
    check(FormRiseSet(f.services), "rise and set");
    check(FormSkyMap(f.services), "sky map");
}

const std::vector<Exception> kQtFileDialogParts = {
    {"QSizeGrip", "Qt's own resize grip sits in the dialog's corner, in the margin beside the buttons"},
};

TEST(Readability, FileDialogsShowWholeNamesSizesAndDates) {
    QTemporaryDir dir;
    // One long name with a small size and one short name with a large size, so that the name and
    // size columns each get a demanding row. The wait below counts on there being exactly these
    // two files.
    for (const auto& [name, bytes] : {std::pair{"20241202_130500_Spectrograph_Observation.sps", 619},
                                      std::pair{"Annotations.txt", 1234567}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QWidget parent;
    platform::QtUserPrompts prompts(&parent);
    for (int kind = 0; kind < 3; ++kind) {
        QStringList found;
        // Without this flag a dialog that was never found would leave `found` empty and look like
        // a pass.
        bool seen = false;
        // The dialog runs its own loop: look at it once its folder is listed, then close it.
        QTimer look;
        // The timer has to be running before the prompt is called, since that call does not return
        // while the dialog is open. The lambda holds `found`, `seen` and `kind` by reference;
        // `look` is declared after them and so is destroyed first.
        QObject::connect(&look, &QTimer::timeout, [&] {
            // Until a file dialog is the active modal window there is nothing to look at; the
            // handler returns and the timer tries again 50 ms later.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* details = dialog->findChild<QTreeView*>();
            // Qt fills the file list in the background, so open and save dialogs are checked only
            // once both files are rows in it; sooner, the columns would be empty. The folder
            // dialog is not held to this: the temporary folder has no subfolders, so a list of
            // folders alone need never reach two rows.
            if (kind < 2 &&
                (!details || !details->model() || details->model()->rowCount(details->rootIndex()) < 2))
                return;
            settle();
            found = readability::faults(dialog, kQtFileDialogParts);
            seen = true;
            // Rejecting ends the dialog's loop and lets the prompt call below return. It has to
            // follow the check, which looks only at visible controls.
            dialog->reject();
        });
        look.start(50);
        // Each of these calls blocks until the timer's handler closes the dialog. Their results
        // are dropped, as the dialog is always cancelled.
        if (kind == 0)
            prompts.openFileName(QStringLiteral("Open"), dir.path(), QStringLiteral("All (*)"));
        else if (kind == 1)
            prompts.saveFileName(QStringLiteral("Save"), dir.path(), QStringLiteral("All (*)"));
        else
            prompts.existingDirectory(QStringLiteral("Folder"), dir.path());
        look.stop();
        EXPECT_TRUE(seen) << kind;
        EXPECT_TRUE(found.isEmpty()) << kind << ":\n" << found.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(Readability, SpectrographStationWindows) {
    using namespace spectrograph;
    QTemporaryDir dir;
    QFile antennas(dir.filePath(shell::kAntennaListName));
    ASSERT_TRUE(antennas.open(QIODevice::WriteOnly));
    antennas.write("Dipole\r\nThree Element Yagi for 20.1 MHz\r\n");
    antennas.close();
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeHttpGet http;
    state::ShellOptions options;
    options.Observer = QStringLiteral("Jo Observer");
    options.LocationName = QStringLiteral("Oakridge Radio Observatory");
    state::ShellState shellState;
    shellState.SupportDir = dir.path();
    state::RunState run;
    shell::FormMain form;
    // The windows need an index object to call, but none of these checks needs an index written,
    // so this one does nothing.
    struct NoIndex : datafiles::MasterWebIndex {
        void CreateMasterWebIndex(const QString&) override {}
    } index;
    spectrograph::state::testing::QuietSessionLog log;
    // The services take the form, options, state and fakes declared above, which therefore have to
    // outlive this object. It is built before the menu entry is triggered, so that the entry has
    // something to answer it.
    shell::StationWindows station{
        shell::StationServices{form, options, shellState, run, settings, prompts, clock, launcher, http,
                               index, dir.filePath(shell::kAntennaListName), QStringLiteral("/bin/updater"),
                               QStringLiteral("news.example.org"), shell::ProgramVersion{1, 4, 7}, log}};
    // The identity window is opened through its menu entry and then looked up by object name among
    // the form's children. The other windows of this test are built directly.
    form.action(QStringLiteral("mnuIdentity"))->trigger();
    auto* identity = form.findChild<shell::FormIdentity*>(QStringLiteral("FormIdentity"));
    ASSERT_NE(identity, nullptr);
    expectReadable(*identity, QStringLiteral("identity"));

    shell::FormAbout about(1, 4, 7, QStringLiteral("http://www.example.org/spectrograph"),
                           [](const QString&) {});
    expectReadable(about, QStringLiteral("about"));
    shell::FormImageAutoSave autoSave(options, settings, prompts, [](bool) {});
    expectReadable(autoSave, QStringLiteral("image auto save"));
    // mkpath makes Data and the folder inside it in one call. The long folder name gives both the
    // folder chooser and the folder list an entry that needs width.
    QDir(dir.path()).mkpath(QStringLiteral("Data/2024_12_02_Jupiter_storm_observations"));
    shell::FormChooseDir chooseDir(dir.filePath(QStringLiteral("Data")), index, prompts,
                                   [](const QString&) {});
    expectReadable(chooseDir, QStringLiteral("choose data folder"));
    QString dirList = dir.filePath(QStringLiteral("Data"));
    desktop::FormDirList folders(dirList, prompts);
    expectReadable(folders, QStringLiteral("folder list"));

    // The text names version 1.4.8, one step above the 1.4.7 given to the services, and carries a
    // long address on its second line.
    shell::FormSpectrographNews news(station.news(),
                                     QStringLiteral("Latest Zidizedaduve version: 1.4.8\r\nGet "
                                                    "http://news.example.org/spec/Setup.exe now\r\n"),
                                     false);
    expectReadable(news, QStringLiteral("news"));

    shell::FormMsg message;
    // One long line without a break, so the message window has to show it by its width or by
    // wrapping.
    message.txt()->setPlainText(QStringLiteral("The spectrograph was started with a long message line."));
    expectReadable(message, QStringLiteral("message"));
}

TEST(Readability, SpectrographInstrumentWindows) {
    using namespace spectrograph;
    using namespace spectrograph::instruments;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    state::ShellOptions options;
    // Fifteen characters, the most an IPv4 address in dotted form can have, so a box that shows
    // this one whole has room for any other.
    options.CAL_IP = QStringLiteral("192.168.100.200");
    options.CAL_PORT = 4711;
    FormCalConnection connection(options, settings);
    expectReadable(connection, QStringLiteral("calibrator connection"));

    // One meter for one receiver, three for two.
    for (int kind : {0, 5}) {
        state::RunState run;
        // The receiver is set before the meter and the window are built, because the window is
        // checked once, in the form it opens with.
        run.Spec = kind;
        bool show = false;
        std::int32_t freq = 0;
        Voltmeter meter(run, show, freq);
        FrmVoltMeter window(meter);
        expectReadable(window, QStringLiteral("voltmeter, receiver %1").arg(kind));
    }

    QTemporaryDir dir;
    RtlwConfig config(settings);
    // Any text the window reports through this callback fails the test, so opening it on an empty
    // folder has to go without a message.
    FormRTLW rtl(config, dir.path(), [](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    expectReadable(rtl, QStringLiteral("RTL wide spectrum"));

    bool useScomm = true;
    // The chooser's test accepts every port number, while the naming function below knows only
    // port 4 and returns an empty string for the rest. The window is thus checked with a device
    // path of some length.
    ComPortChooser chooser([](int) { return true; }, &useScomm, settings, prompts);
    FrmSelectComPort ports(
        chooser, [](int n) { return n == 4 ? QStringLiteral("/dev/ttyUSB4") : QString(); },
        QStringLiteral("Current Com Port = 1"));
    expectReadable(ports, QStringLiteral("com port chooser"));
}

TEST(Readability, SpectrographCalibratorWindow) {
    spectrograph::shell::testing::Window w;
    w.options.CalibrationPoint = 1e8;
    w.form.show();
    // No calibrator on its port: the window opens all the same, after saying so.
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("SerialDevices"),
                        QStringLiteral("COM1"), QStringLiteral("/nonexistent/calibrator"));
    w.prompts.expectMessage(platform::MsgResult::Ok);
    w.form.action(QStringLiteral("mnuViewCalibrator"))->trigger();
    auto* window =
        w.form.findChild<spectrograph::instruments::FormCalibrator*>(QStringLiteral("FormCalibrator"));
    ASSERT_NE(window, nullptr);
    expectReadable(*window, QStringLiteral("calibrator"));

    // The plot's scale: every attenuation step and the zero of the ADC scale shown, no label over
    // another (the ADC values crowd together on a small plot and are thinned).
    auto* plot = window->findChild<spectrograph::instruments::CalibrationPlot*>();
    ASSERT_NE(plot, nullptr);
    const auto labels = plot->axisLabels();
    QStringList texts;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        texts << labels[i].text;
        // Comparing each label only with those before it covers every pair once: three labels give
        // 1 with 0, 2 with 0 and 2 with 1.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                << labels[i].text.toStdString() << " over " << labels[j].text.toStdString();
    }
    // Goes through -42, -36 and so on to 0. Each must appear exactly once, except 0, which is on
    // both the attenuation and the ADC scale and so appears twice. count() compares whole texts,
    // so "0" is not found inside "-30"; an ADC label with the same text as an attenuation step
    // would make the count wrong.
    for (int db = -42; db <= 0; db += 6)
        EXPECT_EQ(texts.count(QString::number(db)), db == 0 ? 2 : 1)
            << db << " in " << texts.join(u' ').toStdString();
}

TEST(Readability, SpectrographDisplayWindows) {
    using namespace spectrograph;
    using namespace spectrograph::display;
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    state::RunState run;
    state::ShellOptions options;
    // The banner times are handed over below as pointers to these two variables, so they must stay
    // alive as long as `banners`. They lie a quarter of a day apart.
    double startObTime = 44481.25;
    double runStartTime = 44481.5;
    state::testing::FixedUt now{46374.75};
    Banners banners{BannerServices{run, options, settings, prompts,
                                   dir.filePath(QStringLiteral("Banners.txt")),
                                   [] {
                                       BannerValues v;
                                       v.location = QStringLiteral("Oakridge Radio Observatory");
                                       return v;
                                   },
                                   [&] {
                                       return BannerTimes{&startObTime, &runStartTime};
                                   },
                                   now.ut, [](int, const QByteArray&) {}, [] {}}};
    prompts.expectMessage(platform::MsgResult::Ok);  // the banner file is made on first use
    // The banner text still has its placeholders; the location for one of them comes from the
    // values function above, with a long observatory name.
    frmBanner banner(banners, QStringLiteral("<DATE> <LOCATION>"), QStringLiteral("Jupiter storm"));
    expectReadable(banner, QStringLiteral("banners"));

    const QString labels = dir.filePath(QStringLiteral("Annotations.txt"));
    QFile file(labels);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Jupiter Io-B L-burst storm\r\nSolar type III burst\r\n");
    file.close();
    QString annotation;
    FormAnnotate annotate(labels, prompts, annotation);
    expectReadable(annotate, QStringLiteral("annotation"));

    // The annotations notepad, over a waterfall with no planner link.
    class NoWait final : public platform::fakes::InstantWait {
    public:
        // Returns at once with Deadline and never calls the condition, so code that waits goes on
        // as if its time had run out. The default arguments are written again because C++ takes
        // them from the type the call is made through, not from the overridden function.
        platform::WaitEnd wait(int, const std::function<bool()>& = {}, int = 10) override {
            return platform::WaitEnd::Deadline;
        }
    } noWait;
    class NoPlanner final : public spectrograph::state::InformationStream {
    public:
        // Reports no connection and gives empty replies, and its connect and write calls do
        // nothing, so the notepad is checked without a planner at the other end.
        bool jisConnected() const override { return false; }
        void closeJis() override {}
        void connectJisAsync(std::function<void()>) override {}
        void ConnectToJISstream() override {}
        void writeJis(const QByteArray&) override {}
        QString JISreply() const override { return {}; }
        void clearJISreply() override {}
    } noPlanner;
    spectrograph::display::testing::DisplayFixture f;
    // The waterfall is fetched through a function at each call, not stored as a pointer, so the
    // notes see whichever one the fixture holds at that moment. Run state, settings and prompts
    // are the fixture's; the options are the test's own.
    Annotations notes{AnnotationServices{f.run, options, f.settings, f.prompts, noWait, noPlanner,
                                         [&f] { return f.waterfall.get(); }, [] { return nullptr; },
                                         f.neighbours, [] { return QString(); }, [] { return QString(); },
                                         [](double) {}, [] {}}};
    FormSlopeNotePad notePad(notes);
    expectReadable(notePad, QStringLiteral("annotations notepad"));
}

TEST(Readability, SpectrographNetworkForms) {
    using namespace spectrograph;
    using namespace spectrograph::network;
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::MemorySecretStore secrets;
    platform::fakes::ScriptedPrompts prompts;
    state::ShellOptions options;

    FormHVM messenger(options, settings);
    expectReadable(messenger, QStringLiteral("messenger link"));
    FormJISoptions jis(options, settings);
    expectReadable(jis, QStringLiteral("planner link options"));
    AntennaLink link{AntennaLink::Services{options, settings, secrets}};
    FormAntennaLink antenna(link, prompts);
    expectReadable(antenna, QStringLiteral("antenna link"));
    state::testing::FixedUt stripNow{46000.5};
    // The service takes a function that makes a listener, not a listener, so no socket exists
    // until the source asks for one.
    StripChartSource stripChart{StripChartSource::Services{options, settings, stripNow.ut,
                                                           [] { return platform::makeTcpListener(); }}};
    UDSForm uds(stripChart, options);
    expectReadable(uds, QStringLiteral("strip chart source"));

    const QString list = dir.filePath(QStringLiteral("specserverlist.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "// Server List for Fenlowe Zidizedaduve\r\n<OBS>192.168.100.200:50000 \"Oakridge Radio "
        "Observatory\"</OBS>\r\n");
    file.close();
    ManualIpModel model(list, prompts);
    // The same address and port as the one entry written to the list above, so the window opens
    // with values the list already holds.
    FormManualIP manual(model, QStringLiteral("192.168.100.200"), 50000);
    expectReadable(manual, QStringLiteral("manual address"));
}

// All dialogs share one planner core, which is started once; each is built and destroyed in turn,
// so whatever one of them changes in the core is there for the next.
TEST(Readability, DorvaneDialogs) {
    using namespace dorvane;
    using namespace dorvane::planner::ui;
    planner::testing::PlannerFixture f;
    f.writeObserver();
    f.writeModes();
    // Called for what it sets up: f.core is used from here on, so this has to come after the files
    // are written and before anything below touches the core.
    f.make();
    automation::testing::FakeDesktop desktop;
    automation::testing::FakeDde dde;
    automation::testing::FakeIoPorts io;
    platform::fakes::FakeSerialPort serial;
    automation::PlannerAutomation automation(*f.core,
                                             automation::AutomationServices{serial, io, desktop, dde, [] {}});
    // The automation is handed to the core before startUp(), so that it is already in place while
    // the core starts.
    f.core->setAutomation(&automation);
    f.core->startUp();
    planner::PlannerCore& core = *f.core;
    // A fixed day instead of today's, so the calendar, report and scripter windows get the same
    // date in every run.
    const double now = common::dateSerial(2027, 1, 3);

    const auto check = [&](QWidget&& window, const char* name) {
        expectReadable(window, QString::fromLatin1(name));
    };
    check(FormObserver(core, QString()), "observer");
    check(Form4(core, nullptr), "mode editor");
    check(Form2(core), "ephemeris");
    check(Form3(core), "prediction planner");
    check(FormAbout(core.display().VersionText()), "about");
    check(FormAltAzTable(core), "alt/az table");
    check(FormCalendar(now), "calendar");
    check(FormObserverLog(core), "observer log");
    check(FormServerOptions(core), "server options");
    check(FormTimeZones(timeZoneMap(QString())), "time zones");
    planner::ReportOptions options;
    // The form is made on the heap because expectReadable takes an ordinary reference, which a
    // temporary form cannot bind to, while what the pointer refers to can. The unique_ptr lives to
    // the end of the statement, so each form is gone before the next format.
    for (int format = 0; format < 3; ++format)
        expectReadable(
            *std::make_unique<FormReportOptions>(core.settings(), core.prompts(), options, now, now, format),
            QStringLiteral("report options, date format %1").arg(format));
    check(automation::ui::FormScripter(core.prompts(), f.dir.path(), [&] { return now; }), "scripter");
    check(automation::ui::FormParameters(automation, core), "automation parameters");
    check(automation::ui::FormDateFormat(core), "date format");
}

TEST(Readability, OndrelMainWindow) {
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    ondrel::BridgeServices services;
    // The services hold plain pointers and own nothing, so the objects above have to outlive the
    // bridge. The sockets and listeners come from functions and are made only when the bridge
    // asks.
    services.settings = &settings;
    services.prompts = &prompts;
    services.clock = &clock;
    services.launcher = &launcher;
    services.makeSocket = [] { return platform::makeTcpSocket(); };
    services.makeListener = [] { return platform::makeTcpListener(); };
    services.dataFolder = dir.path();
    services.spectrumPort = 0;
    ondrel::Bridge bridge(services);
    ondrel::ui::FrmMain window(bridge);
    // Called once the window exists, so the window is there to take up whatever loading the bridge
    // brings, and the check sees it in its loaded state.
    bridge.formLoad();
    expectReadable(window, QStringLiteral("main window"));
}

TEST(Readability, UpdaterWindowIdleAndWithAFile) {
    QTemporaryDir dir;
    platform::fakes::FakeHttpGet http;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    updater::DownloaderConfig config;
    config.updatesDir = dir.filePath(QStringLiteral("Updates"));
    // The first command line has only an |L value, so the window has no file to offer; the second
    // adds a |U address with a long path. Downloader and window are new for each, so nothing
    // carries over from the idle case.
    for (const char* command :
         {"|L 1500.6", "|U http://www.example.org/downloads/spectrograph/setup-2.4.7.sh |L 45012345"}) {
        updater::UpdateDownloader downloader(http, clock, launcher, settings, config);
        updater::FormUpdater window(downloader, prompts, updater::ProcessCmd(QString::fromLatin1(command)));
        expectReadable(window, QString::fromLatin1(command));
    }
}

TEST(Readability, VelistoWindow) {
    platform::fakes::FakeHttpGet http;
    platform::fakes::ManualClock clock;
    // The function given to the worker answers true for any address and does nothing else, so no
    // address is really opened during the check.
    velisto::PublisherWorker worker{http, clock, [](const QUrl&) { return true; }, velisto::WorkerConfig{}};
    velisto::Form1 window(worker);
    expectReadable(window, QStringLiteral("publisher"));
}

TEST(Readability, SpectrographLocalConnectionInClientAndServerMode) {
    using namespace spectrograph;
    using namespace spectrograph::network;
    // The publisher program as the window sees it: not running, never started.
    class NoPublisher final : public PublisherObject {
    public:
        // No program is found, started or created, and reads give empty values, so the connection
        // window is checked in the state it has when the publisher cannot be reached.
        bool programRunning() const override { return false; }
        bool startProgram() override { return false; }
        bool create() override { return false; }
        QString reportHandle() const override { return {}; }
        void set(const QString&, const QVariant&) override {}
        QVariant get(const QString&) override { return {}; }
        void call(const QString&) override {}
        void setReplyHandler(std::function<void(const QString&)>) override {}
    } publisher;
    state::RunState run;
    platform::fakes::ManualClock clock;
    state::ShellOptions options;
    state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    network::testing::RecordingLog log;
    network::testing::LoopWait wait;
    network::testing::RecordingPublisherWindow window;
    BusPublisherLink link{BusPublisherLink::Services{run, options, shell, settings, prompts, log, wait,
                                                     publisher, window, clock}};
    // One LAN link is enough to give the window something to list. The list is fixed, so the
    // result does not depend on the network of the machine running the test.
    const QList<common::NetworkLink> links{{common::LinkKind::Lan, true}};
    // The same link and options serve both rounds; only the flag given to the form tells client
    // from server.
    for (bool server : {false, true}) {
        FormLocalConnection form(options, server, settings, prompts, link, links);
        expectReadable(form, server ? QStringLiteral("server") : QStringLiteral("client"));
    }
}

TEST(Readability, SpectrographReceiverControlPanel) {
    using namespace spectrograph::instruments;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    platform::UiWait wait{clock};
    // The receiver takes ownership of the fake port, so the test keeps no hand on it afterwards.
    // The neighbour functions all do nothing, so the panel's actions reach no other window.
    IcomReceiver icom(
        std::make_unique<platform::fakes::FakeSerialPort>(), settings, prompts, wait, [] { return true; },
        IcomNeighbours{[] {}, [] {}, [](std::int64_t) {}, [](const QString&) {}, [](int) {}});
    Form8500 panel(icom);
    expectReadable(panel, QStringLiteral("receiver control"));
}

}  // namespace
