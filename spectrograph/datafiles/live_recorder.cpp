/*
 * Runs live saving on top of a LiveFilePair. InitLiveSave() opens a fresh pair, then each accepted
 * sweep goes through appendSweep(), which writes the record and afterwards the header times, and
 * closeLiveSaveFile() ends it. An open pair and the m_liveSaving switch are separate: files can be
 * open while nothing is recorded, and sweeps are written only when both hold. A write error in
 * either file leads to stopOnWriteError(), which turns the switch off and closes the pair.
 */
#include "spectrograph/datafiles/live_recorder.h"

#include "common/date_value.h"
#include "spectrograph/datafiles/datafile_host.h"

#include <QFile>

namespace spectrograph::datafiles {

LiveRecorder::LiveRecorder(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                           const state::RunTimes& times, state::SaveState& save,
                           const state::ShellOptions& options, state::SessionLog& log,
                           state::RunButtons& runButtons, platform::UiWait& wait, Notes notes, Namer namer,
                           const state::UtTime& ut)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_times(times),
      m_save(save),
      m_options(options),
      m_log(log),
      m_runButtons(runButtons),
      m_wait(wait),
      m_notes(std::move(notes)),
      m_namer(std::move(namer)),
      m_ut(ut) {}

bool LiveRecorder::waitForSaveToFinish() {
    if (!m_save.SaveInProgress)
        return true;
    m_log.AddtoLog(QStringLiteral("Live Save Init called while program is busy saving data."));
    m_log.setStatusText(QStringLiteral("Waiting for Save to Finish... Escape cancels"));
    // Drops an Escape pressed earlier, which would otherwise cancel this wait at once.
    m_run.EscPressed = false;
    const platform::WaitEnd end =
        m_wait.wait(kBusyWaitMs, [this] { return !m_save.SaveInProgress || m_run.EscPressed; });
    // Escape is tested before the save flag, so it cancels even if the save ended at the same
    // moment. The flag is cleared again because the key press has been used.
    if (end == platform::WaitEnd::Escape || m_run.EscPressed) {
        m_run.EscPressed = false;
        const QString text = QStringLiteral("Escape pressed waiting for Busy saving to clear.");
        m_log.setStatusText(text);
        m_log.AddtoLog(text);
        return false;
    }
    if (m_save.SaveInProgress) {
        const QString text = QStringLiteral("Timed out waiting for Busy Saving to clear.");
        m_log.setStatusText(text);
        m_log.AddtoLog(text);
        return false;
    }
    return true;
}

void LiveRecorder::InitLiveSave() {
    // Nothing has been changed yet at this point, so a cancelled or timed-out wait leaves the
    // previous recording as it was.
    if (!waitForSaveToFinish())
        return;
    m_save.LoadedHeaderChanged = false;
    // Must come before the new pair is created, since the emptiness check and the removal in it
    // use the old pair's byte count and paths.
    closeLiveSaveFile();
    // A client's recording gets no start of its own before the first sweep: its files are named
    // after the moment the recording starts, not after an empty or earlier run's start.
    const double start = m_run.isClientMode() ? m_ut.correctedNow() : m_times.start;
    // The count of 0 marks this start as provisional; appendSweep() replaces it with the time of
    // the first sweep written.
    m_save.LiveFileTimes = state::RunTimes{start, start, 0};
    m_lastRunSweep = 0;
    if (m_options.SaveImageOnlyWithRawTop)
        m_shell.TopPics = QStringList{QString()};
    if (m_options.SaveImageOnlyWithRawBottom)
        m_shell.BottomPics = QStringList{QString()};

    // Cleared first so that a start that fails for lack of a name does not leave the previous
    // recording's names in the save state.
    m_save.LiveHeaderFile.clear();
    m_save.LiveSaveFile.clear();
    // Calling an empty std::function would throw; without a namer the path stays empty and the
    // start is refused below.
    const QString spsPath = m_namer ? m_namer(start) : QString();
    if (spsPath.isEmpty()) {
        m_log.AddtoLog(QStringLiteral("Live Save not started: no free data file name."));
        m_log.setStatusText(QStringLiteral("Live Save not started: no free data file name."));
        return;
    }
    m_save.LiveSaveFile = liveSweepPath(spsPath);
    m_save.LiveHeaderFile = liveHeaderPath(spsPath);
    m_log.AddtoLog(QStringLiteral("Live Save File Started: ") + m_save.LiveSaveFile);

    const QByteArray notes = m_notes ? m_notes(m_save.LiveFileTimes.sweeps) : QByteArray();
    // The shared header gets the notes length as well, while the times set below go only into the
    // local copy.
    m_data.FileHeader.NotesLength = static_cast<int32_t>(notes.size());
    // The live header's times are the live file's own.
    state::SpsHeader header = m_data.FileHeader;
    header.StartObTime = m_save.LiveFileTimes.start;
    header.EndObTime = m_save.LiveFileTimes.end;
    const common::Status created = m_files.create(spsPath, header, notes);
    if (!created.ok()) {
        m_log.AddtoLog(QStringLiteral("Live Save File not started: ") + created.errorText());
        m_log.setStatusText(created.errorText());
        m_save.LiveSaveFile.clear();
        m_save.LiveHeaderFile.clear();
        return;
    }
    // A copy of the descriptor for the shell state. appendSweep() requires it to be above 0, and
    // closeLiveSaveFile() resets it to -1.
    m_shell.LiveSaveFileNum = m_files.handle();

    // Only ever turns saving on here; otherwise the value set earlier through setLiveSaving()
    // stands. When it is off, the pair stays open and no start is announced.
    if (m_options.SaveOnDemand && m_run.Scanning)
        m_liveSaving = true;
    if (!m_liveSaving)
        return;
    const QString text = QStringLiteral("Saving Started at : ") + common::formatDate(start, u"hh:nn:ss") +
                         QStringLiteral("   ");
    m_log.setStatusText(text);
    m_log.AddtoLog(text);
    m_runButtons.setSaveCaption(QStringLiteral("&Stop Saving"));
}

void LiveRecorder::sweepAccepted(const state::AcceptedSweep& sweep) {
    if (m_liveSaving) {
        // The run's count is remembered only for a sweep that reached the file, because
        // runEndCorrected() relies on it.
        if (appendSweep(sweep.record, sweep.time))
            m_lastRunSweep = sweep.times.sweeps;
        return;
    }
    // A replayed file keeps its own header; a run not saved live is what a later save writes.
    if (sweep.replayed)
        return;
    m_data.FileHeader.NumChannels = static_cast<int16_t>(m_run.geometry.NumChannels);
}

void LiveRecorder::runEndCorrected(const state::RunTimes& times) {
    state::RunTimes& file = m_save.LiveFileTimes;
    // Compares run counts, not file counts: a recording begun at sweep 100 of a 500-sweep run
    // holds 401 records but still ends with sweep 500, so its end is corrected. If sweep 500 was
    // not written, the counts differ and the end stays. The zero test keeps an empty file from
    // matching a run without sweeps.
    if (!m_liveSaving || !m_files.isOpen() || file.sweeps == 0 || m_lastRunSweep != times.sweeps)
        return;
    file.end = times.end;
    writeLiveTimes();
}

bool LiveRecorder::appendSweep(const QByteArray& record, double sweepTime) {
    if (!m_liveSaving || m_shell.LiveSaveFileNum <= 0 || !m_files.isOpen())
        return false;
    // The record is written before the times, so the header does not name a sweep that the file
    // lacks.
    const common::Status appended = m_files.append(record);
    if (!appended.ok()) {
        stopOnWriteError(appended.errorText());
        return false;
    }
    state::RunTimes& file = m_save.LiveFileTimes;
    // Sweeps at times 10, 11 and 12 give start 10, end 12 and a count of 3.
    if (file.sweeps == 0)
        file.start = sweepTime;
    ++file.sweeps;
    file.end = sweepTime;
    writeLiveTimes();
    return true;
}

void LiveRecorder::writeLiveTimes() {
    const common::Status written = m_files.setTimes(m_save.LiveFileTimes.start, m_save.LiveFileTimes.end);
    if (!written.ok())
        stopOnWriteError(written.errorText());
}

// A disk that fails once will fail again: live saving ends, and the sweeps already on disk stay
// in the live files for a save or a recovery.
void LiveRecorder::stopOnWriteError(const QString& reason) {
    const QString text = QStringLiteral("Live Save append failed: ") + reason;
    m_log.AddtoLog(text);
    m_log.setStatusText(text);
    // Switched off before the close, so later sweeps take the not-saving path in sweepAccepted().
    m_liveSaving = false;
    closeLiveSaveFile();
    m_runButtons.setSaveCaption(QStringLiteral("&Start Saving"));
}

void LiveRecorder::closeLiveSaveFile() {
    // A recording that never got a sweep leaves no empty pair behind.
    const bool empty = m_files.isOpen() && m_files.bytesWritten() == 0;
    const QString syncError = m_files.close();
    // A failed last sync is only logged; calling stopOnWriteError() here would lead straight back
    // into this method.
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

void LiveRecorder::takeRunNotes(std::int16_t timeZone, const QString& notes) {
    m_data.FileHeader.TimeZone = timeZone;
    // Latin-1 holds one byte per character, so characters outside it are not preserved in the
    // notes.
    m_data.TempNotesString = notes.toLatin1();
}

}  // namespace spectrograph::datafiles
