#include "spectrograph/datafiles/live_recorder.h"

#include "common/date_value.h"
#include "spectrograph/datafiles/datafile_host.h"

#include <QFile>

namespace spectrograph::datafiles {

LiveRecorder::LiveRecorder(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                           state::SaveState& save, const state::ShellOptions& options, state::SessionLog& log,
                           state::RunButtons& runButtons, Wait wait, Notes notes, Namer namer, Now now)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_save(save),
      m_options(options),
      m_log(log),
      m_runButtons(runButtons),
      m_wait(std::move(wait)),
      m_notes(std::move(notes)),
      m_namer(std::move(namer)),
      m_now(std::move(now)) {}

void LiveRecorder::InitLiveSave() {
    if (m_save.SaveInProgress) {
        m_log.AddtoLog(QStringLiteral("Live Save Init called while program is busy saving data."));
        m_log.setStatusText(QStringLiteral("Waiting for Save to Finish... Escape cancels"));
        m_run.EscPressed = false;
        const platform::WaitEnd end =
            m_wait ? m_wait(kBusyWaitMs, [this] { return !m_save.SaveInProgress || m_run.EscPressed; })
                   : platform::WaitEnd::Deadline;
        if (end == platform::WaitEnd::Escape || m_run.EscPressed) {
            m_run.EscPressed = false;
            const QString text = QStringLiteral("Escape pressed waiting for Busy saving to clear.");
            m_log.setStatusText(text);
            m_log.AddtoLog(text);
            return;
        }
        if (m_save.SaveInProgress) {
            const QString text = QStringLiteral("Timed out waiting for Busy Saving to clear.");
            m_log.setStatusText(text);
            m_log.AddtoLog(text);
            return;
        }
    }
    m_save.LoadedHeaderChanged = false;
    closeLiveSaveFile();
    m_data.NumSweeps = 0;
    if (m_options.SaveImageOnlyWithRawTop)
        m_shell.TopPics = QStringList{QString()};
    if (m_options.SaveImageOnlyWithRawBottom)
        m_shell.BottomPics = QStringList{QString()};

    m_save.LiveHeaderFile.clear();
    m_save.LiveSaveFile.clear();
    // A client's header gets no start of its own before the first sweep: the files are named
    // after the moment the recording starts, not after an empty or earlier header.
    if (m_run.isClientMode() && m_now)
        m_data.FileHeader.StartObTime = m_now();
    const QString spsPath = m_namer ? m_namer() : QString();
    if (spsPath.isEmpty()) {
        m_log.AddtoLog(QStringLiteral("Live Save not started: no free data file name."));
        m_log.setStatusText(QStringLiteral("Live Save not started: no free data file name."));
        return;
    }
    m_save.LiveSaveFile = liveSweepPath(spsPath);
    m_save.LiveHeaderFile = liveHeaderPath(spsPath);
    m_log.AddtoLog(QStringLiteral("Live Save File Started: ") + m_save.LiveSaveFile);

    const QByteArray notes = m_notes ? m_notes() : QByteArray();
    m_data.FileHeader.NotesLength = static_cast<int32_t>(notes.size());
    const common::Status created = m_files.create(spsPath, m_data.FileHeader, notes);
    if (!created.ok()) {
        m_log.AddtoLog(QStringLiteral("Live Save File not started: ") + created.errorText());
        m_log.setStatusText(created.errorText());
        m_save.LiveSaveFile.clear();
        m_save.LiveHeaderFile.clear();
        return;
    }
    m_shell.LiveSaveFileNum = m_files.handle();

    if (m_options.SaveOnDemand && m_run.Scanning)
        m_liveSaving = true;
    if (!m_liveSaving)
        return;
    const QString text = QStringLiteral("Saving Started at : ") +
                         common::formatDate(m_data.FileHeader.StartObTime, u"hh:nn:ss") +
                         QStringLiteral("   ");
    m_log.setStatusText(text);
    m_log.AddtoLog(text);
    m_runButtons.setSaveCaption(QStringLiteral("&Stop Saving"));
}

void LiveRecorder::sweepAccepted(const state::AcceptedSweep& sweep) {
    if (m_liveSaving) {
        (void)appendSweep(sweep.record, sweep.time);
        return;
    }
    // A replayed file keeps its own header; a run not saved live is what a later save writes.
    if (sweep.replayed)
        return;
    m_data.NumSweeps = sweep.sweepsInRun;
    m_data.FileHeader.StartObTime = sweep.runStartTime;
    m_data.FileHeader.EndObTime = sweep.time;
    m_data.FileHeader.NumChannels = static_cast<int16_t>(m_run.geometry.NumChannels);
}

bool LiveRecorder::appendSweep(const QByteArray& record, double sweepTime) {
    if (!m_liveSaving || m_shell.LiveSaveFileNum <= 0 || !m_files.isOpen())
        return false;
    const common::Status appended = m_files.append(record);
    if (!appended.ok()) {
        stopOnWriteError(appended.errorText());
        return false;
    }
    state::SpsHeader& header = m_data.FileHeader;
    if (m_data.NumSweeps == 0)
        header.StartObTime = sweepTime;
    ++m_data.NumSweeps;
    header.EndObTime = sweepTime;
    const common::Status times = m_files.setTimes(header.StartObTime, sweepTime);
    if (!times.ok())
        stopOnWriteError(times.errorText());
    return true;
}

// A disk that fails once will fail again: live saving ends, and the sweeps already on disk stay
// in the live files for a save or a recovery.
void LiveRecorder::stopOnWriteError(const QString& reason) {
    const QString text = QStringLiteral("Live Save append failed: ") + reason;
    m_log.AddtoLog(text);
    m_log.setStatusText(text);
    m_liveSaving = false;
    closeLiveSaveFile();
    m_runButtons.setSaveCaption(QStringLiteral("&Start Saving"));
}

void LiveRecorder::closeLiveSaveFile() {
    // A recording that never got a sweep leaves no empty pair behind.
    const bool empty = m_files.isOpen() && m_files.bytesWritten() == 0;
    const QString syncError = m_files.close();
    if (!syncError.isEmpty())
        m_log.AddtoLog(QStringLiteral("Live Save append failed: ") + syncError);
    m_shell.LiveSaveFileNum = -1;
    if (empty) {
        QFile::remove(m_files.sweepPath());
        QFile::remove(m_files.headerPath());
    }
}

void LiveRecorder::takeStationHeader() {
    m_data.takeStation(m_options, m_shell.VersionString, m_run.geometry.NumChannels, m_run.ADCres);
}

}  // namespace spectrograph::datafiles
