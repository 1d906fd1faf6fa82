/*
 * Builds the live-saving objects over plain state structs and fakes for clock, settings and
 * prompts, so that tests drive them without a window or real waiting. A test adjusts the state,
 * calls live.InitLiveSave() and then sweep(), which updates the run's times before it passes the
 * record on. The objects share that state by reference, so a change made by one is seen by the
 * others. Outcomes are read from the lists and maps in LiveHost and, through the file helpers at
 * the end, from disk.
 */
#pragma once
// One test's program state with live saving, naming, save commands and recovery wired as the
// main window wires them, over a host that records what reaches the window.

#include "common/date_value.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/recovery.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/quiet_host.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/ut_time.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <functional>
#include "spectrograph/state/control_registry.h"

namespace spectrograph::datafiles::testing {

// Lists keep every call in order, so a test can ask for the first or last message; the maps keep
// only the latest value for each control.
class LiveHost : public QuietSaveHost {
public:
    // The live-save button's caption is kept as it changes.
    explicit LiveHost(state::RunState& run) : QuietSaveHost(run) {
        // The listener holds this, so the host has to stay where it was built.
        runButtons.setListener(
            [this](const state::RunButtonsView& view) { saveButtonTag = view.saveCaption; });
    }
    void AddtoLog(const QString& text) override { log << text; }
    void showStatusText(const QString& text) override { status << text; }
    void setVisible(ControlId control, bool visible) override { visibility[control] = visible; }
    void setChecked(ControlId control, bool checked) override { checks[control] = checked; }
    void setCaption(ControlId control, const QString& caption) override { captions[control] = caption; }
    // Without a recover function the answer is false and the path stays as it was.
    bool recoverLiveFile(QString& path) override { return recover ? recover(path) : false; }
    void SaveAPicture(int& chart, std::optional<int>, std::optional<int>) override { pictures << chart; }
    void ExportDataFile(const QString& path) override { exports << path; }
    bool editRecoveredHeader(const QString& fileLabel, int32_t& sweeps) override {
        editedLabels << fileLabel;
        editedSweeps << sweeps;
        // Accepts the header unless the test supplies onEdit. The sweep count is recorded but
        // never changed.
        editedHeaders << (onEdit ? onEdit() : true);
        return editedHeaders.back();
    }

    QStringList log;
    QStringList status;
    QMap<ControlId, bool> visibility;
    QMap<ControlId, bool> checks;
    QMap<ControlId, QString> captions;
    QString saveButtonTag;
    QList<int> pictures;
    QStringList exports;
    QStringList editedLabels;
    QList<int32_t> editedSweeps;
    QList<bool> editedHeaders;
    std::function<bool()> onEdit;
    std::function<bool(QString&)> recover;
};

// 2026-03-15 12:00:00 UT as a date value.
inline double march15Noon() {
    // Date values count days, so noon adds 0.5 and one second is 1/86400.
    return common::dateSerial(2026, 3, 15) + common::timeSerial(12, 0, 0);
}

struct LiveWorld {
    // The body runs once all members below exist. They hold references to the state, so values set
    // here are what they find when first used.
    explicit LiveWorld(const QString& dataDirectory) {
        shell.DataDirectory = dataDirectory;
        options.AppendLocal = false;
        options.SaveOnDemand = true;
        data.FileHeader.Version = QByteArrayLiteral("0000209063");
        times.start = march15Noon();
        data.FileHeader.Observatory = state::blankPadded("North Field", 20);
        data.FileHeader.NumChannels = 50;
        // Fifty values and two sync bytes make the 102-byte records that the tests count with.
        run.geometry = state::SweepGeometry::make(50, false);
        run.RCVR = 6;
        run.Spec = 6;
        // The host is built before recovery, which itself needs the host, so this link can be made
        // only here.
        host.recover = [this](QString& path) { return recovery.recoverLiveFile(path); };
    }

    // One sweep as the pipeline announces it: the run's first starts it, each one ends it.
    void sweep(const QByteArray& record, double t) {
        // Count and times are brought up to date before the recorder is told, so it sees totals
        // that include this sweep. Sweeps made before InitLiveSave count for the run but reach no
        // file, which is how a test starts a recording part-way.
        if (times.sweeps == 0)
            times.start = t;
        ++times.sweeps;
        times.end = t;
        live.sweepAccepted(state::AcceptedSweep{record, t, times, false});
    }

    // The order of the members is the order of construction: state and fakes first, then the
    // objects that refer to them.
    state::RunState run;
    state::ShellState shell;
    state::CurrentData data;
    state::RunTimes times;  // the data in hand's: a run begun at noon
    state::SaveState save;
    state::ShellOptions options;
    state::DisplayState display;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // Stands still unless a test moves it, so names and status texts built from the time can be
    // compared literally.
    platform::fakes::ManualClock clock{QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC)};
    LiveHost host{run};
    state::UtTime ut{clock, shell};
    // The live recorder's wait: the test's, or one that ends at its deadline at once.
    std::function<platform::WaitEnd(int, const std::function<bool()>&)> wait;
    class ScriptedWait final : public platform::fakes::InstantWait {
    public:
        explicit ScriptedWait(LiveWorld& world) : m_world(world) {}
        platform::WaitEnd wait(int ms, const std::function<bool()>& done = {}, int = 10) override {
            // The done condition is not polled here; it goes to the test's function, which decides
            // how the wait ends.
            return m_world.wait ? m_world.wait(ms, done) : platform::WaitEnd::Deadline;
        }

    private:
        LiveWorld& m_world;
    } liveWait{*this};
    SpsFile file{run,      shell,   options,       display, data, times, save,
                 settings, prompts, host.uiWait(), host,    host, host};
    DataFileNames names{shell, options, display, data, times, save, settings, clock, ut, host, host};
    LiveRecorder live{run,
                      shell,
                      data,
                      times,
                      save,
                      options,
                      host,
                      host.runButtons,
                      liveWait,
                      [this](int64_t sweeps) { return file.GetModifiedNotes(sweeps); },
                      [this](double start) { return names.nameDataFileAt(start); },
                      ut};
    SaveCommands commands{run,     shell, data, save, options, display,         settings,
                          prompts, clock, host, host, host,    host.runButtons, host,
                          host,    file,  live, names};
    // Comes last because its save-name callback goes through commands.
    LiveRecovery recovery{
        run,  shell, data, settings, prompts,
        host, host,  host, file,     [this](const QString& p) { return commands.GetSaveFileName(p); }};
};

// A sweep record of `values` values: value v of sweep n is (n * 7 + v) % 4096, then FE FE.
inline QByteArray liveRecord(int values, int n) {
    QByteArray r(2 * values + 2, '\0');
    for (int v = 0; v < values; ++v) {
        // Each sweep is shifted by 7 against the one before: sweep 0 starts 0, 1, 2 and sweep 1
        // starts 7, 8, 9, so a lost or swapped sweep changes the bytes. The remainder keeps the
        // high byte at 0F or less, so no value can equal the FE FE mark.
        const int x = (n * 7 + v) % 4096;
        r[2 * v] = static_cast<char>(x >> 8);
        r[2 * v + 1] = static_cast<char>(x & 0xFF);
    }
    r[2 * values] = '\xFE';
    r[2 * values + 1] = '\xFE';
    return r;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Opening this way empties a file that is already there.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Files under a folder whose names end with the suffix, sorted.
inline QStringList filesEndingWith(const QString& folder, const QString& suffix) {
    QStringList out;
    // Looks through subfolders too, since recordings are stored in folders by station and date.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(suffix))
            out << p;
    }
    // The iterator promises no order, so sorting makes the result the same on each run.
    out.sort();
    return out;
}

using support::FileSizeLimit;

}  // namespace spectrograph::datafiles::testing
