#pragma once
// The recording of a run: live saving (InitLiveSave, the append of each accepted sweep, the close
// of the sweep file) and, without it, the count and times of the run's sweeps that a save writes.
// It listens to the pipeline's announcement of each accepted sweep; the save commands stop it.
// It also fills the station's part of the header the recording writes.

#include "platform/ui_wait.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/state/accepted_sweep.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/station_header.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace spectrograph::datafiles {

class LiveRecorder : public state::SweepListener, public state::LiveRecording, public state::StationHeader {
public:
    using Wait = UiWaitFn;
    // The notes of the current data (GetModifiedNotes).
    using Notes = std::function<QByteArray()>;
    // A new .sps path for the current data (NameDataFile); empty when none is free.
    using Namer = std::function<QString()>;
    // UT now as a date value.
    using Now = std::function<double()>;

    static constexpr int kBusyWaitMs = 90'000;

    LiveRecorder(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                 state::SaveState& save, const state::ShellOptions& options, state::SessionLog& log,
                 state::RunButtons& runButtons, Wait wait, Notes notes, Namer namer, Now now = {});

    void InitLiveSave() override;
    void sweepAccepted(const state::AcceptedSweep& sweep) override;
    // One accepted sweep while live saving: the record goes to the sweep file and the header's
    // times become those of the first and this sweep. False when nothing was written.
    bool appendSweep(const QByteArray& record, double sweepTime);
    void closeLiveSaveFile() override;
    bool liveFileOpen() const override { return m_files.isOpen(); }
    void takeStationHeader() override;

    bool LiveSaving() const override { return m_liveSaving; }
    void setLiveSaving(bool on) override { m_liveSaving = on; }
    // Records in the current sweep file.
    int64_t sweepsWritten() const { return m_data.NumSweeps; }
    LiveFilePair& files() { return m_files; }

private:
    void stopOnWriteError(const QString& reason);

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::CurrentData& m_data;
    state::SaveState& m_save;
    const state::ShellOptions& m_options;
    state::SessionLog& m_log;
    // cmdXsave's caption: stop while recording, start after.
    state::RunButtons& m_runButtons;
    Wait m_wait;
    Notes m_notes;
    Namer m_namer;
    Now m_now;
    LiveFilePair m_files;
    bool m_liveSaving = false;
};

}  // namespace spectrograph::datafiles
