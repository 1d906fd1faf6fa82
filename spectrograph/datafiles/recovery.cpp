/*
 * Turns a live sweep file and a header into a complete data file that the loader can go on with.
 * recoverLiveFile leads the way: it gets a header from the file beside the sweeps or through
 * askForHeader, lets the user edit it, settles the output name and has writeRecoveredFile join
 * header, notes and sweeps. The header being edited is WorkHeader; it becomes FileHeader only
 * after the editor is accepted. The record length comes from the run's geometry, so the channel
 * count must be settled before any sweeps are copied. Every failure leaves through endLoad.
 */
#include "spectrograph/datafiles/recovery.h"
#include "spectrograph/state/folder_settings.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/datafiles/sps_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBadHeader = QStringLiteral("Not a good header file..");

// The header file beside a sweep file, whatever the letter case of its extension.
QString headerBeside(const QString& sweepPath) {
    // completeBaseName drops only the last extension, so "a.b.spt" looks for "a.b.sph". Comparing
    // names in lower case finds "A.B.SPH" too where the file system tells case apart. The result
    // is empty when nothing matches.
    const QFileInfo info(sweepPath);
    const QString wanted = (info.completeBaseName() + QStringLiteral(".sph")).toLower();
    const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.toLower() == wanted)
            return info.dir().filePath(e);
    }
    return {};
}

// Compares canonical paths, so links and relative spellings of one file count as the same. Both
// must exist, because the canonical path of a missing file is empty and two missing files would
// look equal.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo x(a);
    const QFileInfo y(b);
    return x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath();
}

}  // namespace

// "240315123045.spt" splits into 24, 03, 15, 12, 30 and 45, giving 15 March 2024, 12:30:45.
// Anything after the twelfth character is ignored.
std::optional<double> startTimeFromLiveName(const QString& fileName) {
    const QString name = common::StripPath(common::toSlashPath(fileName));
    if (name.size() < 12)
        return std::nullopt;
    int f[6];
    for (int i = 0; i < 6; ++i) {
        const QString two = name.mid(2 * i, 2);
        // isDigit also accepts digits of other scripts, so characters above 127 are turned away
        // separately.
        if (!two[0].isDigit() || !two[1].isDigit() || two[0].unicode() > 127 || two[1].unicode() > 127)
            return std::nullopt;
        f[i] = two.toInt();
    }
    const int year = 2000 + f[0];
    if (!QDate::isValid(year, f[1], f[2]) || f[3] > 23 || f[4] > 59 || f[5] > 59)
        return std::nullopt;
    // The result counts in days, so the seconds are added as a fraction of 86400: 45 seconds add
    // about 0.00052.
    return common::dateSerial(year, f[1], f[2]) + common::timeSerial(f[3], f[4], 0) + f[5] / 86400.0;
}

// Lays down header, notes and sweeps in that order without gaps. The header is a copy, so setting
// NotesLength here leaves the caller's header alone. The sweep file is opened before the output,
// so an unreadable source fails before anything is written.
common::Result<int64_t> writeRecoveredFile(const QString& outPath, state::SpsHeader header,
                                           const QByteArray& notes, const QString& sweepPath,
                                           int32_t recordBytes) {
    using R = common::Result<int64_t>;
    QFile sweeps(sweepPath);
    if (!sweeps.open(QIODevice::ReadOnly))
        return R::failure(QStringLiteral("Cannot read ") + sweepPath + kCrLf + sweeps.errorString());
    // A record cut off at the end of the recording is not counted and therefore not copied.
    const int64_t records = wholeRecords(sweeps.size(), recordBytes);
    header.NotesLength = static_cast<int32_t>(notes.size());

    platform::AtomicFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(header.encode()) != state::SpsHeader::kBytes ||
        out.write(notes) != notes.size())
        return R::failure(QStringLiteral("Cannot write ") + outPath + kCrLf + out.errorString());
    int64_t left = records * recordBytes;
    QByteArray buffer;
    while (left > 0) {
        // Copies in pieces so a long recording is not held in memory at once: 25,000,000 bytes go
        // as 10, 10 and 5 million.
        const int64_t piece = std::min(left, LiveRecovery::kCopyChunkBytes);
        buffer.resize(static_cast<qsizetype>(piece));
        // The length was fixed beforehand, so a short read means failure, even without a read
        // error. Returning here skips the commit.
        if (sweeps.read(buffer.data(), piece) != piece) {
            return R::failure(QStringLiteral("Cannot read ") + sweepPath + kCrLf + sweeps.errorString());
        }
        if (out.write(buffer.constData(), piece) != piece) {
            return R::failure(QStringLiteral("Cannot write ") + outPath + kCrLf + out.errorString());
        }
        left -= piece;
    }
    if (!out.commit())
        return R::failure(QStringLiteral("Cannot write ") + outPath + kCrLf + out.errorString());
    return records;
}

LiveRecovery::LiveRecovery(state::RunState& run, state::ShellState& shell, state::CurrentData& data,
                           platform::SettingsStore& settings, platform::UserPrompts& prompts,
                           state::SessionLog& log, RecoveredHeaderEditor& editor,
                           state::RunCommands& commands, SpsFile& file, SaveFileName saveFileName)
    : m_run(run),
      m_shell(shell),
      m_data(data),
      m_settings(settings),
      m_prompts(prompts),
      m_log(log),
      m_editor(editor),
      m_commands(commands),
      m_file(file),
      m_saveFileName(std::move(saveFileName)) {}

// Clears the loading flag and returns false so that each failing exit of recoverLiveFile can
// return it directly. The successful exit leaves the flag as it is, since the load goes on with
// the new file.
bool LiveRecovery::endLoad() {
    m_run.LoadingFile = false;
    return false;
}

// Fills WorkHeader, the notes and the channel layout from a header file found beside the sweeps.
// Nothing in the run is changed until the header has been parsed.
bool LiveRecovery::takeHeaderFile(const QString& headerPath, const QString& sweepPath) {
    QFile file(headerPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.message(QStringLiteral("Cannot read ") + headerPath + kCrLf + file.errorString());
        return false;
    }
    // No real header and notes come near this; a bigger file is not a header file.
    const QByteArray bytes = file.read(state::SpsHeader::kBytes + SpsFile::kMaxNotesBytes);
    auto live = parseLiveHeader(bytes);
    if (!live.ok()) {
        m_prompts.message(kBadHeader);
        return false;
    }
    m_data.WorkHeader = live->header;
    // Both flags go to false before the notes are stripped and the channel count is set, so the
    // state of an earlier file does not decide the layout there.
    m_run.DualSpecFile = false;
    m_run.NetworkRcvrIsDual = false;
    m_data.TempNotesString = m_file.StripNotes(live->notes);
    m_commands.SetNumChannels(live->header.NumChannels);
    return true;
}

// The count is limited to the 32-bit range before the cast, since the file size is 64 bits wide.
int32_t LiveRecovery::wholeSweeps(const QString& sweepPath) const {
    return static_cast<int32_t>(
        std::min<int64_t>(wholeRecords(QFileInfo(sweepPath).size(), m_run.geometry.SweepBytes), INT32_MAX));
}

// Answering No is not a failure: WorkHeader is used as it stands. Answering Yes and then
// cancelling the file dialog, or choosing an unusable file, ends the recovery.
bool LiveRecovery::askForHeader(const QString& sweepPath) {
    const platform::MsgResult answer =
        m_prompts.message(QStringLiteral("No header file found for: ") + kCrLf + sweepPath + kCrLf + kCrLf +
                              QStringLiteral("Do you want to search for one?"),
                          QStringLiteral("Recovering SPS File"), platform::MsgButtons::YesNo);
    if (answer == platform::MsgResult::Yes) {
        const QString lastDir = state::lastLoadDir(m_settings);
        const QString chosen =
            m_prompts.openFileName(QStringLiteral("Load Data File Header"), lastDir,
                                   QStringLiteral("Zidizedaduve Header Recovery file (*.sph);;Any (*)"));
        if (chosen.isEmpty())
            return false;
        state::storeLastLoadDir(m_settings, common::StripFileName(chosen));
        m_run.EscPressed = false;
        QFile file(chosen);
        // A file that cannot be opened gives an empty head and so ends in the same message as one
        // that is too short. Only the header's bytes are read; notes in the chosen file are not
        // taken over.
        const QByteArray head =
            file.open(QIODevice::ReadOnly) ? file.read(state::SpsHeader::kBytes) : QByteArray();
        const auto header = state::SpsHeader::decode(head);
        if (head.size() < state::SpsHeader::kBytes || !header.ok()) {
            m_prompts.message(kBadHeader);
            return false;
        }
        m_data.WorkHeader = *header;
    }
    // The header from a chosen file or the editor's: times from the name, the current layout.
    if (const auto start = startTimeFromLiveName(sweepPath))
        m_data.WorkHeader.StartObTime = *start;
    // The channel count comes from the current geometry even when a header file was chosen, so
    // that file's own count is replaced. The start time is replaced only when the name gives one.
    m_data.WorkHeader.NumChannels = static_cast<int16_t>(m_run.geometry.NumChannels);
    m_data.WorkHeader.Version = m_data.FileHeader.Version;
    return true;
}

bool LiveRecovery::recoverLiveFile(QString& path) {
    m_shell.LastNamedRoutine = QStringLiteral("RecoverLiveFile");
    // The original path is kept because the parameter is overwritten at the end, and messages and
    // the same-file check need the live name.
    const QString sweepPath = path;
    const QString headerPath = headerBeside(sweepPath);
    const bool ok = headerPath.isEmpty() ? askForHeader(sweepPath) : takeHeaderFile(headerPath, sweepPath);
    if (!ok)
        return endLoad();

    // The count the editor shows and the notes of the new file carry.
    int32_t sweeps = wholeSweeps(sweepPath);
    if (!m_editor.editRecoveredHeader(common::StripPath(sweepPath), sweeps))
        return endLoad();
    // The editor may have set another channel count or dual flag: the records follow them.
    const state::SweepGeometry& g = m_run.geometry;
    // g is a reference and shows the current layout. Steps differing from channels mark a
    // two-receiver layout; when that disagrees with the run's receivers, or the count was edited,
    // the geometry is set again before the copy uses SweepBytes.
    if (m_data.WorkHeader.NumChannels != g.NumChannels ||
        (g.NumSteps != g.NumChannels) != m_run.twoReceivers())
        m_commands.SetNumChannels(m_data.WorkHeader.NumChannels);

    m_data.FileHeader = m_data.WorkHeader;
    const QByteArray notes = m_file.GetModifiedNotes(sweeps);
    m_data.TempNotesString = notes;
    // The length can only be known once the notes are built. FileHeader and the notes in memory
    // are already replaced here, even if the user gives up at a later question.
    m_data.FileHeader.NotesLength = static_cast<int32_t>(notes.size());

    QString newPath = spsPathFor(sweepPath);
    if (QFileInfo::exists(newPath)) {
        const platform::MsgResult answer =
            m_prompts.message(QStringLiteral("The Data File ") + kCrLf + kCrLf + newPath + kCrLf + kCrLf +
                                  QStringLiteral("Already exists. Do you want to overwrite ?"),
                              QString(), platform::MsgButtons::YesNo);
        if (answer == platform::MsgResult::Yes) {
            QFile::remove(newPath);
            // Tests the file itself after the removal; if it is still there, another name is asked
            // for. Without a name callback, or when it returns an empty name, the load ends.
            if (QFileInfo::exists(newPath)) {
                m_prompts.message(QStringLiteral("Could not delete ") + newPath);
                newPath = m_saveFileName ? m_saveFileName(newPath) : QString();
            }
        } else {
            newPath = m_saveFileName ? m_saveFileName(newPath) : QString();
        }
        if (newPath.isEmpty())
            return endLoad();
    }
    // The live files are the only copy of the sweeps: never written over.
    if (sameFile(newPath, sweepPath) || (!headerPath.isEmpty() && sameFile(newPath, headerPath))) {
        m_prompts.message(QStringLiteral("The live files cannot be replaced: ") + newPath);
        return endLoad();
    }

    const auto written =
        writeRecoveredFile(newPath, m_data.FileHeader, notes, sweepPath, m_run.geometry.SweepBytes);
    if (!written.ok()) {
        m_prompts.message(QStringLiteral("There was an error loading ") + sweepPath + kCrLf +
                          written.errorText());
        return endLoad();
    }
    m_log.AddtoLog(QStringLiteral("Recovered ") + QString::number(*written) +
                   QStringLiteral(" sweeps into ") + newPath);
    // Handing back the new name is what makes the loader continue with the finished data file
    // instead of the sweep file.
    path = newPath;
    return true;
}

}  // namespace spectrograph::datafiles
