/*
 * Builds a data file from three consecutive parts, an encoded header, the notes and raw sweep
 * records, and swaps it in for the target path by an atomic commit. SaveDataFile drives the run:
 * it picks the record source, takes the sweep count and times that belong to that source, writes
 * the parts in order, reports the result and then clears the save request. The SaveState object is
 * shared with the rest of the program; its StartSave, EndSave and source flags are the input here,
 * and they are reset at the end, so they must be set before each call. All records pass through
 * copyFileInChunks, reading the loaded file's own device or a freshly opened live file.
 */
#include "spectrograph/datafiles/sps_writer.h"
#include "spectrograph/state/folder_settings.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/sps_notes.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString str(double value) {
    return common::strText(value);
}

}  // namespace

// Everything is held by reference, so these objects must outlive the writer, and changes made to
// them elsewhere are seen by the next save.
SpsWriter::SpsWriter(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                     const state::RunTimes& times, state::SaveState& save, platform::SettingsStore& settings,
                     state::SessionLog& log, state::BusyPointer& busyPointer, state::ClientLink& clients,
                     SpsNotes& notes, const LoadedSps& loaded, const state::ShellOptions& options,
                     state::LiveRecording& recording, state::SavedFileLog& savedFiles)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_times(times),
      m_save(save),
      m_settings(settings),
      m_log(log),
      m_busyPointer(busyPointer),
      m_clients(clients),
      m_notes(notes),
      m_loaded(loaded),
      m_options(options),
      m_recording(recording),
      m_savedFiles(savedFiles) {}

namespace {

// Refused sends the caller on to copy the full length by itself, so it fits only while the output
// has received nothing from this copy. Failed ends the save, because part of the data may already
// be written.
enum class FileCopy { Done, Refused, Failed };

// From a file into the new data file the atomic writer copies by the file's handle, with its own
// buffer and its own pace of handing the pieces to the disk. Refused when the source is no file
// that can be read at an offset; then the caller copies through the device's reads.
FileCopy copyFromFile(QIODevice& source, int64_t length, QIODevice& out, int64_t& copied, QString& error) {
    auto* from = qobject_cast<QFileDevice*>(&source);
    auto* to = dynamic_cast<platform::AtomicFile*>(&out);
    // Either cast gives null when the device is of another kind, and a negative handle means the
    // file has no descriptor to copy from.
    if (!from || !to || from->handle() < 0)
        return FileCopy::Refused;
    const qint64 start = source.pos();
    const qint64 n = to->appendCopyOf(from->handle(), start, length);
    if (n < 0)
        return FileCopy::Refused;
    copied = n;
    // The source goes on from where the copy left it.
    source.seek(start + n);
    if (n == length)
        return FileCopy::Done;
    // With no error on the output side the text stays empty, which tells the caller that the
    // source was too short. It then words the message itself: length 100 with 60 copied gives 40
    // bytes early.
    if (to->errorNumber() != 0)
        error = to->errorString();
    return FileCopy::Failed;
}

}  // namespace

bool SpsWriter::copyFileInChunks(QIODevice& source, int64_t length, QIODevice& out, QString& error) {
    int64_t copied = 0;
    switch (copyFromFile(source, length, out, copied, error)) {
        case FileCopy::Done:
            return true;
        case FileCopy::Failed:
            if (error.isEmpty())
                error = QStringLiteral("The source ended %1 bytes early.").arg(length - copied);
            m_log.AddtoLog(QStringLiteral("Error in CopyFileInChunks routine.") + kCrLf + error + kCrLf +
                           QStringLiteral("LN = ") + str(copied));
            return false;
        case FileCopy::Refused:
            break;
    }
    QByteArray buffer;
    int64_t left = length;
    while (left > 0) {
        // The last piece is whatever remains: 25,000,000 bytes go as 10,000,000, 10,000,000 and
        // 5,000,000, so memory use is bounded by one piece.
        const int64_t piece = std::min(left, kCopyChunkBytes);
        buffer.resize(static_cast<qsizetype>(piece));
        int64_t got = 0;
        // A device may return fewer bytes than asked without being at its end, so reads are
        // repeated until the piece is full; zero or a negative result ends the attempt.
        while (got < piece) {
            const qint64 r = source.read(buffer.data() + got, piece - got);
            if (r <= 0)
                break;
            got += r;
        }
        if (got < piece || out.write(buffer.constData(), piece) != piece) {
            error = got < piece ? source.errorString() : out.errorString();
            if (error.isEmpty() || got < piece)
                error = QStringLiteral("The source ended %1 bytes early.").arg(left - got);
            // The logged count covers whole pieces only: a failure in the second piece of
            // 25,000,000 bytes logs 10,000,000.
            m_log.AddtoLog(QStringLiteral("Error in CopyFileInChunks routine.") + kCrLf + error + kCrLf +
                           QStringLiteral("LN = ") + str(length - left));
            return false;
        }
        left -= piece;
    }
    return true;
}

bool SpsWriter::copyRecords(QIODevice& out, int64_t firstRecord, int64_t count, QString& error) {
    const int64_t bytes = m_run.geometry.SweepBytes;
    // This test comes first because the device is dereferenced further down.
    if (!m_loaded.isOpen()) {
        error = QStringLiteral("No data file is loaded.");
        return false;
    }
    // Integer division leaves out an incomplete record at the end: 5,250 data bytes with 500-byte
    // sweeps give 10 records, numbered 0 to 9. A range may end exactly at that count, and a count
    // of zero passes and copies nothing.
    const int64_t available = (m_loaded.length - m_loaded.dataStart) / bytes;
    if (firstRecord < 0 || count < 0 || firstRecord + count > available) {
        error = QStringLiteral("Sweeps %1 to %2 are not in the loaded file.")
                    .arg(firstRecord)
                    .arg(firstRecord + count - 1);
        return false;
    }
    // This moves the position of the loaded file's shared device, and the copy leaves it behind
    // the last record read.
    if (!m_loaded.device->seek(m_loaded.dataStart + firstRecord * bytes)) {
        error = m_loaded.device->errorString();
        return false;
    }
    return copyFileInChunks(*m_loaded.device, count * bytes, out, error);
}

void SpsWriter::SaveDataFile(const QString& path) {
    // The flag blocks a second save from starting while this one runs, so each way out below has
    // to clear it.
    if (m_save.SaveInProgress) {
        m_log.AddtoLog(QStringLiteral("Save Data was called while a data save was in progress."));
        return;
    }
    m_log.AddtoLog(QStringLiteral("Saving: ") + path);
    m_save.SaveInProgress = true;
    // The source is settled before the times, since a live file has its own sweep count. The
    // reference taken next is no copy and follows later changes to those times.
    const Source source = sourceFor(path);
    const state::RunTimes& times = timesOf(source);
    // Zero stands for no chosen end and is replaced by the sweep count before the header takes its
    // end time from it.
    if (m_save.EndSave == 0)
        m_save.EndSave = times.sweeps;
    if (times.sweeps <= 1) {
        m_log.setStatusText(QStringLiteral("No sweeps to save."));
        m_log.AddtoLog(QStringLiteral("No sweeps to save."));
        m_save.StartSave = 0;
        m_save.EndSave = 0;
        m_save.SaveInProgress = false;
        return;
    }
    m_busyPointer.setBusyPointer(true);
    m_log.setStatusText(QStringLiteral(" Saving ") + path);
    // The notes are made before the header because the header stores their length in bytes.
    const QByteArray notes = m_notes.GetModifiedNotes(times.sweeps);
    const state::SpsHeader header = headerForSave(static_cast<int32_t>(notes.size()), times);

    // The new file is written beside the old one and replaces it only when it is complete.
    platform::AtomicFile out(path);
    // Tells the failure report how far the save got: 6 for opening, header and notes, 7 for the
    // records, 8 for the commit.
    int step = 6;
    QString error;
    bool written = false;
    bool liveMissing = false;
    if (!out.open(QIODevice::WriteOnly) || out.write(header.encode()) != state::SpsHeader::kBytes ||
        out.write(notes) != notes.size()) {
        error = out.errorString();
    } else {
        m_log.setStatusText(QStringLiteral("Saving...."));
        step = 7;
        const bool ok = writeRecords(out, source, times.sweeps, error, liveMissing);
        if (ok) {
            step = 8;
            if (out.commit())
                written = true;
            else
                error = out.errorString();
        }
    }
    // Covers a failed commit as well as a failed write, so the partial output is dropped in both
    // cases.
    if (!written)
        out.cancel();
    // Must run before the clean-up, because the report still reads OutOfSync.
    reportSave(path, written, liveMissing, out.errorNumber(), error, step);

    // Clean-up
    m_save.RemoteSaveRequest = false;
    m_save.SaveRequested = false;
    m_save.OutOfSync = false;
    m_save.StartSave = 0;
    m_save.EndSave = 0;
    m_save.LoadedHeaderChanged = false;
    // The live file is closed before its size is compared and it is removed; some platforms refuse
    // to delete an open file.
    m_recording.closeLiveSaveFile();
    removeRecoveryFiles(path, written, header.NotesLength);
    m_save.SaveInProgress = false;
    m_busyPointer.setBusyPointer(false);
}

state::SpsHeader SpsWriter::headerForSave(int32_t notesLength, const state::RunTimes& times) const {
    const QString home = m_options.HOME;
    state::SpsHeader header;
    header.NotesLength = notesLength;
    header.NumChannels = static_cast<int16_t>(m_run.geometry.NumChannels);
    // Sweep numbers become times through the times passed in, so a live file's header follows that
    // file's own clock. The fields from Version on are carried over from the current header.
    header.StartObTime = times.sweepTime(m_save.StartSave, home);
    header.EndObTime = times.sweepTime(m_save.EndSave, home);
    header.Version = m_data.FileHeader.Version;
    header.Latitude = m_data.FileHeader.Latitude;
    header.Longitude = m_data.FileHeader.Longitude;
    header.Author = m_data.FileHeader.Author;
    header.Observatory = m_data.FileHeader.Observatory;
    header.Location = m_data.FileHeader.Location;

    return header;
}

// The order of the tests is the priority: a requested view wins over the whole file, and both win
// over an existing live file.
SpsWriter::Source SpsWriter::sourceFor(const QString& path) const {
    if (m_save.SaveView)
        return Source::View;
    if (m_save.SaveWholeFile)
        return Source::WholeFile;
    if (!m_save.LiveSaveFile.isEmpty() && QFileInfo(m_save.LiveSaveFile).isFile())
        return Source::LiveFile;
    // QFileInfo compares the files referred to, so a different spelling of the same path still
    // matches.
    if (m_loaded.isOpen() && QFileInfo(path) == QFileInfo(m_loaded.name))
        return Source::LoadedFile;
    return Source::None;
}

const state::RunTimes& SpsWriter::timesOf(Source source) const {
    return source == Source::LiveFile ? m_save.LiveFileTimes : m_times;
}

// The records of the save: a view, the whole loaded file, the live sweep file or the loaded file
// under a new header; false with error when they could not all be copied.
bool SpsWriter::writeRecords(QIODevice& out, Source source, int64_t sweeps, QString& error,
                             bool& liveMissing) {
    switch (source) {
        case Source::View:
            // Both ends are included: StartSave 10 and EndSave 19 copy 10 records.
            return copyRecords(out, m_save.StartSave, m_save.EndSave - m_save.StartSave + 1, error);
        case Source::WholeFile:
            return copyRecords(out, 0, sweeps, error);
        case Source::LiveFile: {
            QFile live(m_save.LiveSaveFile);
            if (!live.open(QIODevice::ReadOnly)) {
                error = live.errorString();
                return false;
            }
            // Copies the file by its byte size, not by the sweep count.
            return copyFileInChunks(live, live.size(), out, error);
        }
        case Source::LoadedFile:
            // New header and notes for the loaded file itself: its records follow them.
            return copyRecords(out, 0, sweeps, error);
        case Source::None:
            break;
    }
    m_log.AddtoLog(QStringLiteral("Could not find Live Save file: ") + m_save.LiveSaveFile);
    liveMissing = true;
    return true;
}

void SpsWriter::reportSave(const QString& path, bool written, bool liveMissing, int errorCode,
                           const QString& error, int step) {
    if (written && !liveMissing) {
        m_save.DataSaved = true;
        m_log.AddtoLog(QStringLiteral(" Saved ") + path + kCrLf);
        if (m_save.OutOfSync)
            m_log.AddtoLog(QStringLiteral(" Save due to Out of Sync error.") + kCrLf);
        state::storeLastLoadDir(m_settings, common::StripFileName(path));
        m_savedFiles.LogSavedFile(path);
        m_log.setStatusText(QStringLiteral(" Saved ") + common::StripPath(path));
        m_log.AddtoLog(QStringLiteral("Saved: ") + path);
        if (m_run.isServerMode())
            m_clients.SendTextToClients(QStringLiteral("Server saved file."));
    } else if (!written) {
        m_save.DataSaved = false;
        m_log.AddtoLog(QStringLiteral(" Error ") + str(errorCode) + QStringLiteral(" Saving ") + path +
                       kCrLf + kCrLf + error + kCrLf + QStringLiteral("Last Named Routine: ") +
                       m_shell.LastNamedRoutine + kCrLf + QStringLiteral("Line ") + str(step));
        m_log.setStatusText(QStringLiteral(" Save failed: ") + common::StripPath(path) +
                            QStringLiteral("  (the old file is unchanged)"));
    }
}

// The recovery files go only when the new file holds more than they do.
void SpsWriter::removeRecoveryFiles(const QString& path, bool written, int32_t notesLength) {
    if (!m_save.LiveSaveFile.isEmpty()) {
        const QFileInfo live(m_save.LiveSaveFile);
        const QFileInfo saved(path);
        // A copy of the live records with header and notes in front is longer than the live file
        // itself, so a complete save passes. With 500 bytes of notes the saved file must also
        // exceed 666 bytes.
        if (written && live.isFile() && saved.isFile() && saved.size() > live.size() &&
            saved.size() > int64_t(notesLength) + 166) {
            if (QFile::remove(m_save.LiveSaveFile))
                m_log.AddtoLog(QStringLiteral("Deleted: ") + m_save.LiveSaveFile);
            // The name is cleared even if the removal fails, so sourceFor no longer picks this
            // file for a later save.
            m_save.LiveSaveFile.clear();
            if (!m_save.LiveHeaderFile.isEmpty() && QFileInfo(m_save.LiveHeaderFile).isFile()) {
                if (QFile::remove(m_save.LiveHeaderFile))
                    m_log.AddtoLog(QStringLiteral("Deleted: ") + m_save.LiveHeaderFile);
            }
            m_save.LiveHeaderFile.clear();
        }
    }
}

}  // namespace spectrograph::datafiles
