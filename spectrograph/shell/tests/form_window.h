/*
 * Builds a complete main window for a test: the constructor fills in a few options and picks the
 * first spectrum menu, then the test drives the form or the core directly and reads results from
 * the public members. Settings, prompts, clipboard, processes and the time of day are fakes held
 * beside the core, so a test can script an answer before a command and inspect the effect after
 * it. The form, the core and the wiring share these objects, and member order decides which exist
 * when the next is built. Serial ports and sockets come from real factories.
 */
#pragma once
// The main window composed as main.cpp does (core, form and wiring) over fakes, on a
// temporary folder.

#include <QTemporaryDir>

#include "common/window_search.h"
#include "platform/clock.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_clipboard.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/serial_settings.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/tests/feature_stand_ins.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/window_controls.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell::testing {

// Members are built from top to bottom and destroyed in reverse. Keep a member below those its
// initialiser names: core takes run through clipboard, wiring takes form and core, and charts
// takes wiring. Moving one up would hand out an object that is not constructed yet.
struct Window {
    Window() {
        // The slash is part of the value, because QTemporaryDir::path() returns the folder without
        // one.
        shell.ColorFilesDir = dir.path() + QStringLiteral("/");
        options.HOME = QStringLiteral("TEST");
        options.SW = 200;
        // The display has its own SW field, so the 200 set in the options is assigned to it as
        // well; later changes to options.SW need the same step.
        core.display().SW = options.SW;
        form.resize(form.width(), 800);
        core.runController().SelectSpecMenu(0);
    }
    // Channel count and band, charts set up for them.
    void setUp(int channels, const QString& lowMHz, const QString& hiMHz) {
        // The band captions go in before the channel count, and the screen buffer is cleared
        // before the charts are set up, so the charts are laid out from the new values.
        core.controls().setCaption(ControlId::txtLowF, lowMHz);
        core.controls().setCaption(ControlId::txtHiF, hiMHz);
        core.runController().SetNumChannels(channels);
        core.waterfall().ClearScreenBuffer();
        core.waterfall().SetUpCharts();
    }
    // grab() renders the widget even when the form was never shown. The name must match an
    // existing child, since the result of findChild is used without a null check.
    QImage shown(const QString& name) { return form.findChild<QWidget*>(name)->grab().toImage(); }

    QTemporaryDir dir;
    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // Starts at 14:07:09 UTC on 5 March 2024, so text built from the time is the same on each run.
    platform::fakes::ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC)};
    platform::SystemClock waitClock;  // waits end by real time
    platform::UiWait uiWait{waitClock};
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeProcessFinder finder;
    common::NoWindowTitles windows;
    display::ControlModel controlState;
    FormMain form;
    WindowControls controls{controlState, form};
    state::UtTime ut{clock, shell};
    SessionLog log{shell, run, ut, clock};
    LogAndStatus logAndStatus{log, controls, shell};
    FeatureStandIns standIns;
    platform::fakes::MemoryClipboard clipboard;
    // The port and socket entries are lambdas, so nothing is opened while the core is being built.
    // The serial one reads the settings member at the moment it is called.
    SpectrographCore core{CoreServices{run,
                                       shell,
                                       options,
                                       settings,
                                       prompts,
                                       clock,
                                       uiWait,
                                       controls,
                                       logAndStatus,
                                       ut,
                                       launcher,
                                       finder,
                                       windows,
                                       [this] { return acquisition::makeStoredSerialPort(&settings); },
                                       [] { return platform::makeTcpSocket(); },
                                       [] { return platform::makeTcpListener(); },
                                       {},
                                       standIns.features(),
                                       clipboard}};
    FormWiring wiring{form, core};
    NoPlanner planner;
    // These lambdas look up the waterfall, the charts and the file names when called. That matters
    // for charts, which is declared further down: its pointer() must not be requested until
    // construction has finished.
    display::Annotations chartAnnotations{display::AnnotationServices{
        run, options, settings, prompts, uiWait, planner, [this] { return &core.waterfall(); },
        [this] { return &charts.pointer(); }, core.sessionLog(), [this] { return core.save().LiveSaveFile; },
        [this] { return core.spsFile().LoadedFileName(); },
        [this](double start) { (void)core.waterfall().SetChartTimes(start); },
        [this] { core.chartsChanged(); }}};
    // The planner-chart and strip-chart channel entries, counted.
    struct : display::ChartLinkCommands {
        // Both entries add to the same counter, so a test that needs to tell them apart must
        // trigger one at a time.
        void mnuGetDorvaneCharts_Click() override { ++clicks; }
        void mnuSetHalvikUDSchannel_Click() override { ++clicks; }
        int clicks = 0;
    } chartLinks;
    ChartWiring charts{form, core, wiring,
                       ChartOwners{chartAnnotations, core.corrections(), core.corrections(), chartLinks,
                                   core.icom(), standIns.messenger}};

    // The services start-up and the frame are given, as main.cpp gives them.
    ShellServices shellServices() { return testing::shellServicesOf(core, clock, standIns); }
};

}  // namespace spectrograph::shell::testing
