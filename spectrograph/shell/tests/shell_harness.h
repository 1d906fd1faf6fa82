/*
 * Wires recording fakes and real state objects into the services a start-up needs, then runs one
 * start-up over them. A test fills the caller's settings store, builds the harness, adjusts state
 * or scripted prompts where needed, and calls start(). The recorders share one journal, so the
 * order of calls made across them can be checked. Results are read afterwards from the state
 * members, the controls, the journal and the store.
 */
#pragma once
// One start-up's worth of state, fakes and logic objects, on a temporary documents folder.

#include <QDir>
#include <QStandardPaths>

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/tests/shell_fakes.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell::testing {

struct ShellHarness {
    explicit ShellHarness(platform::fakes::MemorySettingsStore& store) : settings(store) {}

    // Held by reference so that stored settings outlive the harness: a second harness on the same
    // store acts as the next program start.
    platform::fakes::MemorySettingsStore& settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC)};
    // Members are built in the order they are declared. The journal must precede the recorders
    // that take it, and run, shell, clock and ut must precede the log that takes them.
    Journal journal;
    RecordingControls controls{journal};
    RecordingAcquisition acquisition{journal};
    RecordingDisplay display{journal};
    RecordingDatafiles datafiles{journal};
    RecordingNetwork network{journal};
    RecordingPublisher publisher{journal};
    RecordingInstruments instruments{journal};
    state::RunState run;
    state::DisplayState displayState;
    state::ShellState shell;
    state::ShellOptions options;
    state::UtTime ut{clock, shell};
    SessionLog log{shell, run, ut, clock};
    // The status line is the recorded LBLCS caption.
    LogAndStatus logAndStatus{log, controls, shell};
    state::RunButtons runButtons;
    // One fake can fill several roles; datafiles, for example, also serves as chunks, recording
    // and saved. The lambda captures this, so a harness must stay where it was built.
    ShellServices services{.run = run,
                           .settings = settings,
                           .prompts = prompts,
                           .clock = clock,
                           .controls = controls,
                           .log = logAndStatus,
                           .acquisition = acquisition,
                           .display = display,
                           .displayState = displayState,
                           .datafiles = datafiles,
                           .network = network,
                           .publisher = publisher,
                           .instruments = instruments,
                           .setPriority = {},
                           .checkForNews = {},
                           .showUDSForm = [this] { journal.add(QStringLiteral("showUDSForm")); },
                           .clients = network,
                           .server = network,
                           .charts = ShellCharts(display),
                           .chartColours = display,
                           .pictures = display,
                           .runCommands = acquisition,
                           .corrections = ShellCorrections(acquisition),
                           .chunks = datafiles,
                           .runButtons = runButtons,
                           .recording = datafiles,
                           .saved = datafiles};
    QString status() const { return controls.caption(ControlId::LBLCS); }

    // Startup and the tests' expected paths both use this lookup, so they agree wherever Qt puts
    // the documents folder.
    QString documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    void start(const QString& commandLine = QString()) {
        // The Startup object ends with this call; what a test checks afterwards lives in the
        // harness.
        Startup startup(services, shell, options, log);
        startup.setDocumentsDir(documents());
        startup.run(commandLine, ProgramVersion{1, 4, 7});
    }
};

}  // namespace spectrograph::shell::testing
