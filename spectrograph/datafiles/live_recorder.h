#pragma once
// The recording of a run: live saving (InitLiveSave, the append of each accepted sweep, the close
// of the sweep file) and the live file's own count and first and last sweep times
// (SaveState::LiveFileTimes). It listens to the pipeline's announcement of each accepted sweep and
// of the run's corrected end; the save commands stop it. It also fills the station's part of the
// header the recording writes.

#include "platform/ui_wait.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/state/accepted_sweep.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/station_header.h"
#include "spectrograph/state/ut_time.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace spectrograph::datafiles {

class LiveRecorder : public state::SweepListener,
                     public state::RunEndListener,
                     public state::LiveRecording,
                     public state::StationHeader {
public:
    // The notes of the current data for a file of `sweeps` sweeps (GetModifiedNotes).
    using Notes = std::function<QByteArray(int64_t sweeps)>;
    // A new .sps path for data starting at `start` (NameDataFile); empty when none is free.
    using Namer = std::function<QString(double start)>;

    static constexpr int kBusyWaitMs = 90'000;

    // times: the data in hand's, whose start a recording begun before its first sweep is named after.
    LiveRecorder(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                 const state::RunTimes& times, state::SaveState& save, const state::ShellOptions& options,
                 state::SessionLog& log, state::RunButtons& runButtons, platform::UiWait& wait, Notes notes,
                 Namer namer, const state::UtTime& ut);

    void InitLiveSave() override;
    void sweepAccepted(const state::AcceptedSweep& sweep) override;
    // A recording that holds the run's last sweep ends where the run ends.
    void runEndCorrected(const state::RunTimes& times) override;
    // One accepted sweep while live saving: the record goes to the sweep file and the live file's
    // times become those of its first and this sweep. False when nothing was written.
    bool appendSweep(const QByteArray& record, double sweepTime);
    void closeLiveSaveFile() override;
    bool liveFileOpen() const override { return m_files.isOpen(); }
    void takeStationHeader() override;
    void takeRunNotes(std::int16_t timeZone, const QString& notes) override;

    bool LiveSaving() const override { return m_liveSaving; }
    void setLiveSaving(bool on) override { m_liveSaving = on; }
    // Records in the current sweep file.
    int64_t sweepsWritten() const { return m_save.LiveFileTimes.sweeps; }
    LiveFilePair& files() { return m_files; }

private:
    // A save in progress is waited for; false (and said why) when it did not end.
    bool waitForSaveToFinish();
    void stopOnWriteError(const QString& reason);
    void writeLiveTimes();

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    const state::RunTimes& m_times;
    state::SaveState& m_save;
    const state::ShellOptions& m_options;
    state::SessionLog& m_log;
    // cmdXsave's caption: stop while recording, start after.
    state::RunButtons& m_runButtons;
    platform::UiWait& m_wait;
    Notes m_notes;
    Namer m_namer;
    const state::UtTime& m_ut;
    LiveFilePair m_files;
    bool m_liveSaving = false;
    // The run's count at the live file's last sweep: the run's last sweep is the file's while equal.
    std::int32_t m_lastRunSweep = 0;
};

}  // namespace spectrograph::datafiles
