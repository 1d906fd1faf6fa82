/*
 * Runs the combine window's long jobs as step routines: adding files, combining the table,
 * combining or deleting through a folder tree, and splitting files at midnight. The click handlers
 * that begin a job refuse while one is running and hand a routine to start(); a timer then calls
 * step(), which resumes it piece by piece so the window stays responsive. LoadHeader() fills
 * m_table, CombineFiles() plans and writes from it, and finishCombine() renames the files and
 * empties it. The jobs share the table, counters, log and cancel flag, so they cannot overlap.
 */
#include "spectrograph/datafiles/combine_tool.h"
#include "spectrograph/state/folder_settings.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/files/atomic_file.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/combine_settings.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/sweep_geometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoExtension = QStringLiteral(
    "You have chosen to rename processed files but you did not provide the new file extension.");
// Null sweeps written per step; it bounds how long the window waits while a long gap is filled.
constexpr int64_t kNullsPerPiece = 20000;
constexpr int32_t kMaxNotesBytes = 16 * 1024 * 1024;

QString str(double value) {
    return common::strText(value);
}

QString hhnnss(double dateValue) {
    return common::formatDate(dateValue, u"hh:nn:ss");
}

// The opening of a data file as the split and delete runs need it. length is the size of the whole
// file, from which the number of sweeps can be worked out.
struct FileStart {
    state::SpsHeader header;
    QByteArray notes;
    int64_t length = 0;
};

// Header and notes of a data file, sizes checked before anything is read.
common::Result<FileStart> readFileStart(QFile& file) {
    using R = common::Result<FileStart>;
    FileStart out;
    out.length = file.size();
    auto header = state::SpsHeader::decode(file.read(state::SpsHeader::kBytes));
    if (!header.ok())
        return R::failure(header.errorText());
    out.header = *header;
    const int64_t notesLength = out.header.NotesLength;
    // The notes must fit both the fixed limit and the bytes that follow the header, so a wild
    // length in the header is refused before memory is taken for it.
    if (notesLength < 0 || notesLength > kMaxNotesBytes ||
        notesLength > out.length - state::SpsHeader::kBytes)
        return R::failure(QStringLiteral("Is corrupted or not a valid data file."));
    out.notes = file.read(notesLength);
    if (out.notes.size() != notesLength)
        return R::failure(file.errorString());
    return out;
}

// A data file made of a header, notes and a run of the source's bytes, written under tempPath.
common::Status writePart(QFile& source, const QByteArray& header, const QByteArray& notes, int64_t firstByte,
                         int64_t bytes, const QString& tempPath) {
    QFile out(tempPath);
    // A part left by an earlier, interrupted run would make NewOnly fail, so it is removed first.
    QFile::remove(tempPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return common::Status::failure(out.errorString());
    bool ok =
        out.write(header) == header.size() && out.write(notes) == notes.size() && source.seek(firstByte);
    QByteArray buffer;
    // Copies block by block to keep memory use flat. A short read or write clears ok, which ends
    // the loop and leads to the temporary file being removed.
    for (int64_t left = bytes; ok && left > 0;) {
        const int64_t n = std::min(left, CombineWriter::kBlockBytes);
        buffer.resize(n);
        ok = source.read(buffer.data(), n) == n && out.write(buffer.constData(), n) == n;
        left -= n;
    }
    // The bytes are forced to disk before the caller gives the file its real name, so that name
    // does not come to stand for data still waiting to be written.
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    // Taken before close(), which may change the error text.
    const QString why = out.errorString();
    out.close();
    if (!ok || out.error() != QFile::NoError) {
        QFile::remove(tempPath);
        return common::Status::failure(why);
    }
    return {};
}

// "/a/x.sps" becomes "/a/.x.sps.part". The same folder keeps link() and rename() within one file
// system, and the ending keeps the runs, which look for .sps, from picking a part up.
QString hiddenTemp(const QString& path) {
    return folderOf(path) + u'.' + fileNameOf(path) + QStringLiteral(".part");
}

}  // namespace

// openFolderRun() asks this before a delete run. Case and outer blanks do not count, so " SPS" is
// found as well.
bool isOwnExtension(const QString& extension) {
    static const QStringList own{QStringLiteral("sps"), QStringLiteral("spt"), QStringLiteral("sph"),
                                 QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("hvd"),
                                 QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")};
    return own.contains(extension.trimmed().toLower());
}

// Reads the source names back out of a combined file's notes. They open with "The following N
// files were combined to produce this file:", followed by one line per source that ends in three
// blanks. Reading stops after N lines or at the first line without the blanks; notes with another
// opening give an empty list.
QStringList combinedSourceNames(const QByteArray& notes) {
    static const QByteArray kHead = "The following ";
    static const QByteArray kTail = " files were combined to produce this file:\r\n";
    if (!notes.startsWith(kHead))
        return {};
    const qsizetype tail = notes.indexOf(kTail);
    if (tail < 0)
        return {};
    const double count = common::val(notes.mid(kHead.size(), tail - kHead.size()));
    QStringList names;
    qsizetype at = tail + kTail.size();
    for (int i = 0; i < count; ++i) {
        const qsizetype end = notes.indexOf("\r\n", at);
        if (end < 0)
            break;
        QByteArray line = notes.mid(at, end - at);
        if (!line.endsWith("   "))
            break;
        line.chop(3);
        const QString name = common::fromWindows1252(line);
        // Names only: a source lies beside its combined file.
        if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..")
            names << name;
        at = end + 2;
    }
    return names;
}

// Walks the tree breadth first with a work list, giving each folder's files by name before those
// of its subfolders. Symbolic links are skipped, so a link back up the tree cannot make the walk
// endless and files outside the folder are not reached through one.
QStringList listDataTree(const QString& folder) {
    QStringList files;
    QStringList work{QDir::cleanPath(common::toSlashPath(folder))};
    while (!work.isEmpty()) {
        const QDir dir(work.takeFirst());
        const auto filters = QDir::NoDotAndDotDot | QDir::NoSymLinks;
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | filters, QDir::Name))
            files << f.filePath();
        for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | filters, QDir::Name))
            work << d.filePath();
    }
    return files;
}

CombineTool::CombineTool(CombineServices services, CombineView& view, QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_view(view) {
    // An interval of 0 fires whenever the event loop has nothing else waiting, so a job goes on at
    // full speed between user events.
    m_driver.setInterval(0);
    connect(&m_driver, &QTimer::timeout, this, &CombineTool::step);
}

// The routine works on this object's members, so it is dropped while they all still exist.
CombineTool::~CombineTool() {
    m_routine.reset();
}

QString CombineTool::storedMinDuration() const {
    return datafiles::storedMinDuration(m_s.settings);
}

bool CombineTool::storedRename() const {
    return datafiles::storedRename(m_s.settings);
}

// Saves the rename box, then ends a running job. The minutes box needs no saving here because
// txtMinDuration_Change() stores each change.
void CombineTool::Form_Unload(bool renameChecked) {
    storeRename(m_s.settings, renameChecked);
    abort();
}

void CombineTool::txtMinDuration_Change(const QString& text) {
    storeMinDuration(m_s.settings, text);
}

// Ends the job at once when it is paused between steps. When the call arrives from inside a step,
// for example while a dialog of the routine is open, the routine is still executing and must not
// be destroyed, so the wish is noted and step() ends the job once the routine gives control back.
void CombineTool::abort() {
    m_cancelRequested = true;
    if (m_inStep) {
        m_abortPending = true;
        return;
    }
    if (running()) {
        m_routine.reset();
        m_driver.stop();
        m_view.setProgress(false, 0, 0);
        m_view.setBusy(false);
        m_view.setRunning(false);
        Q_EMIT runFinished();
    }
}

// The routine does not run here; its first piece comes with the first timer event, after the click
// handler has returned. The pending abort is cleared so that one meant for an earlier job cannot
// end this one.
void CombineTool::start(StepRoutine routine) {
    if (running())
        return;
    m_routine = std::move(routine);
    m_abortPending = false;
    m_view.setRunning(true);
    m_driver.start();
}

// Runs one piece of the job. The timer is started again only when the routine has more to do and
// no abort came in meanwhile. Otherwise the job ends here with the same resets and the same signal
// as in abort(), and the two have to stay alike.
void CombineTool::step() {
    // A dialog shown by the routine runs its own loop: the timer must not re-enter the routine.
    if (m_inStep)
        return;
    // Paused while the piece runs, so a dialog it shows does not spin the timer.
    m_driver.stop();
    m_inStep = true;
    const bool more = m_routine.resume();
    m_inStep = false;
    if (more && !m_abortPending) {
        m_driver.start();
        return;
    }
    m_routine.reset();
    m_abortPending = false;
    m_view.setProgress(false, 0, 0);
    m_view.setBusy(false);
    m_view.setRunning(false);
    Q_EMIT runFinished();
}

// Shows the line and keeps it in m_combineLog, which cmdSaveLog_Click() writes out. Lines sent
// straight to addListLine() are shown but do not reach the saved log.
void CombineTool::Add2Log(const QString& message) {
    m_view.addListLine(message);
    m_combineLog += kCrLf + message;
}

void CombineTool::status(const QString& text) {
    m_view.setStatus(text);
    Add2Log(text);
}

// Removes every dot and the outer blanks, so ".scc " becomes "scc", and writes the result back to
// the box. Later reads of the box in the same run, such as the one in cmdDeleteFiles_Click(),
// depend on that.
QString CombineTool::cleanedExtension() {
    const QString ext = m_view.extensionText().remove(u'.').trimmed();
    m_view.setExtensionText(ext);
    return ext;
}

double CombineTool::localNow() const {
    return common::fromQDateTime(m_s.clock.localNow());
}

void CombineTool::showProcessTime() {
    // Zero means no run has set a start time yet. The difference is held at zero or more in case
    // the clock was set back during the run.
    if (m_processStart != 0) {
        m_view.setProcessTime(QStringLiteral("Processing Time: ") +
                              hhnnss(std::max(0.0, localNow() - m_processStart)));
    }
}

QString CombineTool::lastLoadDir() const {
    return state::lastLoadDir(m_s.settings, m_s.dataDirectory + u'/');
}

// Takes just the name from newPath and reports a failure itself, so callers need the result only
// when they go on to use the new path, as finishCombine() does.
bool CombineTool::RenameFile(const QString& oldPath, const QString& newPath) {
    // The file keeps its folder; only its name changes, never over another file.
    const QString target = folderOf(oldPath) + fileNameOf(newPath);
    QFile file(oldPath);
    if (!file.rename(target)) {
        m_s.prompts.message(QStringLiteral(" Error renaming: ") + kCrLf + oldPath + kCrLf +
                            QStringLiteral("to:") + kCrLf + newPath + kCrLf + kCrLf + file.errorString());
        return false;
    }
    Add2Log(QStringLiteral("Renamed: ") + fileNameOf(oldPath) + QStringLiteral("  to ") + fileNameOf(target));
    return true;
}

// Checks one file and puts it into the table. It returns true only when the file is in the table
// afterwards: a refused file, one that clashes with a taken one and one rejected as a snippet all
// give false.
bool CombineTool::LoadHeader(const QString& path) {
    const HeaderCheck check = readHeaderEntry(path, common::val(m_view.minDurationText()));
    bool taken = false;
    switch (check.outcome) {
        case HeaderOutcome::Accepted: {
            // Must come before add(), which would reject a file with the same times as a snippet
            // and give the user a less fitting message.
            if (const QString clash = m_table.conflict(check.entry); !clash.isEmpty()) {
                status(clash);
                break;
            }
            const HeaderEntry& e = check.entry;
            const QStringList snippets = m_table.add(e);
            // add() names either the new file or the older entries it replaced; the new file is in
            // the table unless its own path is among them.
            taken = !snippets.contains(e.FilePath);
            m_view.addListLine(fileNameOf(path) + QStringLiteral(" Start: ") + hhnnss(e.FileStart) +
                               QStringLiteral(" End: ") + hhnnss(e.FileEnd));
            for (const QString& s : snippets)
                Add2Log(QStringLiteral("Rejected Snippet: ") + s);
            break;
        }
        case HeaderOutcome::Corrupted:
            Add2Log(check.message);
            break;
        case HeaderOutcome::TooShort:
            status(check.message);
            break;
        case HeaderOutcome::TooSmall:
            break;
        default:
            m_s.prompts.message(check.message);
            break;
    }
    // Refused files are moved out of the way of later searches only when the user asked for renames.
    if (check.renameable() && m_view.renameChecked()) {
        const QString ext = m_view.extensionText().remove(u'.').trimmed();
        // An empty extension would turn "x.sps" into "x.", so nothing is renamed then.
        if (!ext.isEmpty())
            RenameFile(path, renamedPath(path, ext));
    }
    showProcessTime();
    return taken;
}

void CombineTool::cmdAdd_Click() {
    if (running())
        return;
    m_view.setStopText(QString());
    const QStringList paths = m_s.chooseFiles(QStringLiteral("Load Data File"), lastLoadDir(),
                                              QStringLiteral("Zidizedaduve data (*.sps);;Any (*.*)"));
    if (paths.isEmpty())
        return;
    state::storeLastLoadDir(m_s.settings, folderOf(paths.first()));
    m_cancelRequested = false;
    start(addFiles(paths));
}

// The list is taken by value because the routine goes on after cmdAdd_Click() has returned. It
// yields after each file taken; refused files are passed over within the same step.
StepRoutine CombineTool::addFiles(QStringList paths) {
    for (const QString& path : std::as_const(paths)) {
        if (m_cancelRequested)
            co_return;
        if (LoadHeader(path))
            co_yield 0;
    }
}

void CombineTool::cmdCombine_Click() {
    if (running())
        return;
    start(combineRun());
}

// Resets the counters and log, runs CombineFiles() to its end and reports the result.
// m_combineSucceeded starts false and is set by finishCombine() alone, so each early exit, a
// cancel included, is reported as failed.
StepRoutine CombineTool::combineRun() {
    m_combineSucceeded = false;
    m_cancelRequested = false;
    m_combineLog.clear();
    m_filesCreated = 0;
    m_filesCombined = 0;
    m_view.setCreated(QString());
    m_view.setCombined(QString());
    m_processStart = localNow();
    const QString ext = cleanedExtension();
    if (m_view.renameChecked() && ext.isEmpty()) {
        m_s.prompts.message(kNoExtension);
        co_return;
    }
    StepRoutine combine = CombineFiles();
    // The inner routine is resumed by hand and each of its yields is passed on, so the timer still
    // sees one piece of work per step.
    while (combine.resume())
        co_yield 0;
    m_s.prompts.message(m_combineSucceeded ? QStringLiteral("Success!!") : QStringLiteral("Combine failed."));
    m_view.setBusy(false);
}

// Reports the failure but does not stop the routine; each caller has to leave with co_return right
// after. The step number tells the failing stage in the message: 6 planning, 10 opening the
// output, 11 copying or null sweeps, 12 committing.
void CombineTool::errorCombining(const QString& description, int step) {
    const QString text = QStringLiteral("Error Combining SPS Files: ") + kCrLf + description + kCrLf + kCrLf +
                         QStringLiteral("Debug Line: ") + str(step);
    Add2Log(text);
    m_s.prompts.message(text);
    m_view.setBusy(false);
}

// Plans the output from the table, copies each source in start order with null sweeps in the gaps,
// and commits at the end. Plan and writer live in the routine's frame, so they last across the
// yields and go when the routine ends, on whichever path.
StepRoutine CombineTool::CombineFiles() {
    m_combineSucceeded = false;
    // Nested entries have to go before planning, because the plan lays the files one after another
    // in time.
    for (const QString& s : m_table.sortHeaders())
        Add2Log(QStringLiteral("Rejected Snippet: ") + s);
    auto planned = planCombine(m_table.entries());
    if (!planned.ok()) {
        // Input and output failures are logged as well as shown; other reasons for refusing the
        // plan are shown in a message box only.
        if (planned.error().code == kCombineIoFailure)
            errorCombining(planned.errorText(), 6);
        else
            m_s.prompts.message(planned.errorText());
        co_return;
    }
    const CombinePlan plan = std::move(planned).value();
    Add2Log(plan.logText);
    m_view.setBusy(true);
    if (QFileInfo::exists(plan.outputPath)) {
        status(QStringLiteral("Overwriting: ") + plan.outputPath);
        co_yield 0;
    }
    CombineWriter writer(plan);
    if (const auto opened = writer.open(); !opened.ok()) {
        errorCombining(opened.errorText(), 10);
        co_return;
    }
    // Sweeps finished so far, from sources and gaps together; it moves on by whole sources here
    // and by pieces of a gap below.
    int64_t progress = 0;
    m_view.setProgress(true, 0, plan.totalSweeps);
    for (int i = 0; i < plan.entries.size(); ++i) {
        if (const auto opened = writer.openSource(i); !opened.ok()) {
            errorCombining(opened.errorText(), 11);
            co_return;
        }
        for (;;) {
            // Looked at before each block, so a cancel noticed here leaves before commit() is
            // reached and the table keeps its entries.
            if (m_cancelRequested) {
                m_view.setBusy(false);
                status(QStringLiteral("Lifeform Canceled Combine Process"));
                co_return;
            }
            const auto copied = writer.copyBlock();
            if (!copied.ok()) {
                errorCombining(copied.errorText(), 11);
                co_return;
            }
            // A true result means this source is used up; otherwise another block is waiting.
            if (*copied)
                break;
            const HeaderEntry& e = plan.entries[i];
            // Sweeps of this source already copied are its total less what is left: with 1000
            // sweeps of 602 bytes and 301000 bytes to go, 500 are left and 500 are added to
            // progress.
            m_view.setProgress(true, progress + e.SweepCount - writer.sourceBytesLeft() / e.RecordLength,
                               plan.totalSweeps);
            co_yield 0;
        }
        ++m_filesCombined;
        progress += plan.entries[i].SweepCount;
        m_view.setProgress(true, progress, plan.totalSweeps);
        // gapSweeps[i] belongs to the space between source i and the next, so the last source has
        // none to fill.
        if (i + 1 < plan.entries.size() && plan.gapSweeps[i] > 0) {
            const int64_t gap = plan.gapSweeps[i];
            status(QStringLiteral("Adding ") + str(double(gap)) + QStringLiteral(" Null Sweeps...."));
            for (int64_t left = gap; left > 0;) {
                // A gap of 45000 is written as 20000, 20000 and 5000, with a yield after each
                // piece.
                const int64_t n = std::min(left, kNullsPerPiece);
                if (const auto written = writer.writeNulls(n); !written.ok()) {
                    errorCombining(written.errorText(), 11);
                    co_return;
                }
                left -= n;
                progress += n;
                m_view.setProgress(true, progress, plan.totalSweeps);
                co_yield 0;
            }
        }
        co_yield 0;
    }
    // Comes after the last source, and no yield lies between it and finishCombine(), so the timer
    // cannot end the job with the output committed but the renames and counts not done.
    if (const auto committed = writer.commit(); !committed.ok()) {
        errorCombining(committed.errorText(), 12);
        co_return;
    }
    finishCombine(plan);
}

// The combined file is written: renames, the counts and the time taken.
void CombineTool::finishCombine(const CombinePlan& plan) {
    ++m_filesCreated;
    m_view.setProgress(false, 0, 0);

    QString finalPath = plan.outputPath;
    if (m_view.renameChecked()) {
        // Only the files that went into the combined file are renamed.
        const QString ext = m_view.extensionText().remove(u'.').trimmed();
        for (const HeaderEntry& e : plan.entries)
            RenameFile(e.FilePath, renamedPath(e.FilePath, ext));
        // The new path is reported only when the rename worked; otherwise the file is still at
        // outputPath and the status names that.
        if (RenameFile(plan.outputPath, plan.finalPath))
            finalPath = plan.finalPath;
    }
    showProcessTime();
    const QString created = QStringLiteral("Files created: ") + str(m_filesCreated);
    const QString combined = QStringLiteral("Total files combined: ") + str(m_filesCombined);
    m_view.setCreated(created);
    m_view.setCombined(combined);
    Add2Log(created);
    Add2Log(combined);
    if (m_processStart != 0)
        Add2Log(QStringLiteral("Processing Time: ") + hhnnss(std::max(0.0, localNow() - m_processStart)));
    m_combineSucceeded = true;
    // The sources are used up and may have new names, so their entries must not go into another
    // combine.
    m_table.clear();
    status(QStringLiteral("Created: ") + finalPath);
    m_view.setBusy(false);
}

bool CombineTool::confirm(const QString& title, const QString& text) {
    return m_s.prompts.message(text, title, platform::MsgButtons::OkCancel) == platform::MsgResult::Ok;
}

// Common opening of the three folder jobs: starts a new log, resets the counters, checks the
// extension and asks for the folder. An empty result means the job must not start, whether because
// of the extension or because no folder was chosen. The extension is checked first so the user
// does not pick a folder in vain.
QString CombineTool::openFolderRun(RunKind kind) {
    const QString now = common::formatDate(localNow(), u"yyyy-mm-dd") + QStringLiteral("   ") +
                        common::formatDate(localNow(), u"hh:nn:ss");
    m_combineLog = (kind == RunKind::Split ? QStringLiteral("SPS file splitting log ")
                                           : QStringLiteral("SPS file consolidation log ")) +
                   now + kCrLf;
    m_cancelRequested = false;
    m_filesCreated = 0;
    m_filesCombined = 0;
    m_view.setCreated(QString());
    m_view.setCombined(QString());
    m_view.setProcessTime(QString());
    const QString ext = cleanedExtension();
    // The clean-up needs the extension whatever the box says: it names the files to delete.
    if (kind != RunKind::Split && (m_view.renameChecked() || kind == RunKind::CleanUp) && ext.isEmpty()) {
        m_s.prompts.message(kNoExtension);
        return {};
    }
    // The delete run removes files by this ending, so an extension the program itself uses is
    // refused before a folder is even asked for.
    if (kind == RunKind::CleanUp && isOwnExtension(ext)) {
        m_s.prompts.message(QStringLiteral("Files ending .") + ext.toUpper() +
                            QStringLiteral(" belong to the program and are never deleted here."));
        return {};
    }
    QString folder = m_s.prompts.existingDirectory(QStringLiteral("Select Directory"), lastLoadDir());
    if (folder.isEmpty())
        return {};
    folder = common::toSlashPath(folder);
    Add2Log(QStringLiteral("Selected Directory: ") + folder);
    state::storeLastLoadDir(m_s.settings, folder);
    return folder;
}

void CombineTool::cmdAddDirectory_Click() {
    if (running())
        return;
    const QString folder = openFolderRun(RunKind::Auto);
    if (folder.isEmpty())
        return;
    const QString text =
        QStringLiteral(
            "You are about to automatically combine all SPS files occuring in the same folders/subfolders "
            "for:") +
        kCrLf + kCrLf + folder + kCrLf + kCrLf +
        (m_view.renameChecked() ? QStringLiteral("You HAVE elected to rename combined files.")
                                : QStringLiteral("You have elected NOT to rename combined files."));
    if (!confirm(QStringLiteral("Auto-combine SPS files"), text))
        return;
    start(autoRun(folder));
}

// Works in two passes. The first loads every .sps file of the tree into the table, which checks
// the files and sorts them by start time. The second takes groups of matching neighbours from a
// copy of that table and combines each group by itself. Afterwards the log is saved without being
// asked for.
StepRoutine CombineTool::autoRun(QString folder) {
    status(QStringLiteral("Reading Directory ") + folder);
    m_processStart = localNow();
    m_view.setBusy(true);
    co_yield 0;
    const QStringList files = listDataTree(folder);
    m_table.clear();
    m_filesCreated = 0;
    m_filesCombined = 0;
    status(QStringLiteral("Looking for sps files..."));
    int read = 0;
    for (const QString& path : files) {
        if (m_cancelRequested)
            break;
        const QString lower = path.toLower();
        // Skips earlier results so they are not combined again. The test looks at the whole path,
        // so a folder with "-combined" in its name is skipped with all it holds.
        if (!lower.endsWith(QLatin1String(".sps")) || lower.contains(QLatin1String("-combined")))
            continue;
        LoadHeader(path);
        // Counts the files tried, accepted or not, so the table may hold fewer.
        ++read;
        co_yield 0;
    }
    if (read >= 2 && !m_cancelRequested) {
        status(QStringLiteral("Processing: ") + str(read) + QStringLiteral(" SPS files."));
        // A copy, because the table is cleared and filled again for each group.
        const QList<HeaderEntry> work = m_table.entries();
        QList<bool> taken(work.size(), false);
        while (!m_cancelRequested) {
            m_view.setBusy(true);
            QStringList group;
            // Index of the group's first entry, which the others must match; it stays -1 when all
            // entries are used up, and that ends the outer loop.
            int templ = -1;
            QString groupFolder;
            for (int k = 0; k < work.size(); ++k) {
                if (taken[k])
                    continue;
                const HeaderEntry& e = work[k];
                if (templ < 0) {
                    templ = k;
                    groupFolder = folderOf(e.FilePath);
                } else if (folderOf(e.FilePath) != groupFolder) {
                    // A group is a run of neighbours in start order from one folder. With folders
                    // a, a, b, a the first pass stops at b and the last a is left for a later
                    // pass.
                    break;
                }
                // Marked whether or not it matches the first entry, so each pass uses up at least
                // one entry and the loop comes to an end.
                taken[k] = true;
                const HeaderEntry& t = work[templ];
                if (e.AuthorText == t.AuthorText && e.LocationText == t.LocationText &&
                    e.HighFreq == t.HighFreq && e.LowFreq == t.LowFreq && e.ChannelCount == t.ChannelCount &&
                    e.ReceiverCode == t.ReceiverCode)
                    group << e.FilePath;
            }
            if (templ < 0)
                break;
            // One file alone has nothing to be combined with; it stays as it is and the next pass
            // looks further.
            if (group.size() < 2)
                continue;
            m_table.clear();
            for (const QString& path : std::as_const(group)) {
                co_yield 0;
                // Reads the file again, so the group passes the same checks and table rules as
                // files added by hand.
                LoadHeader(path);
            }
            StepRoutine combine = CombineFiles();
            while (combine.resume())
                co_yield 0;
        }
    }
    if (m_cancelRequested)
        m_s.prompts.message(QStringLiteral("Combine process cancelled"));
    status(QStringLiteral("Finished Processing."));
    showProcessTime();
    m_table.clear();
    // Writes the log of the whole run, which also empties m_combineLog when the save succeeds.
    cmdSaveLog_Click();
    m_view.setBusy(false);
    m_cancelRequested = false;
}

void CombineTool::cmdDeleteFiles_Click() {
    if (running())
        return;
    const QString folder = openFolderRun(RunKind::CleanUp);
    if (folder.isEmpty())
        return;
    // The box holds the extension as openFolderRun() left it, without dots and known not to be
    // empty. It is passed by value, so typing in the box during the run does not change what gets
    // deleted.
    start(cleanUpRun(folder, m_view.extensionText()));
}

// First gathers the files to delete, then asks with their exact number, then deletes. Candidates
// come from the notes of combined files and not from a search by ending, so other files with the
// same ending are left alone.
StepRoutine CombineTool::cleanUpRun(QString folder, QString extension) {
    const QString ending = u'.' + extension;
    status(QStringLiteral("Reading Directory ") + folder);
    m_processStart = localNow();
    m_view.setBusy(true);
    co_yield 0;
    // Only sources that a combined file in the same folder names, and that were renamed.
    QStringList doomed;
    for (const QString& path : listDataTree(folder)) {
        if (!path.toLower().endsWith(QLatin1String(".sps")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto start = readFileStart(file);
        if (!start.ok())
            continue;
        for (const QString& name : combinedSourceNames(start->notes)) {
            const QString renamed = renamedPath(folderOf(path) + name, extension);
            const QFileInfo info(renamed);
            // The ending is checked again because renamedPath() swaps just three characters: a
            // source "x.jpeg" with "scc" would give "x.jscc", which does not end in ".scc". The
            // contains() test keeps a source named by two combined files from being counted twice.
            if (renamed.toLower().endsWith(ending.toLower()) && info.isFile() && !info.isSymLink() &&
                !doomed.contains(renamed))
                doomed << renamed;
        }
        co_yield 0;
    }
    m_view.setBusy(false);
    const QString text = QStringLiteral("You are about to automatically DELETE all ") +
                         str(doomed.size()).trimmed() + u' ' + extension.toUpper() +
                         QStringLiteral(" files occuring in the same folders/subfolders for:") + kCrLf +
                         kCrLf + folder + kCrLf + kCrLf;
    if (!confirm(QStringLiteral("Auto-combine SPS files"), text))
        co_return;
    m_view.setBusy(true);
    status(QStringLiteral("Looking for ") + ending + QStringLiteral(" files..."));
    int64_t bytes = 0;
    int deleted = 0;
    for (const QString& path : std::as_const(doomed)) {
        // Read before the removal, since the size is not available afterwards; it is added only
        // when the file was really deleted.
        const int64_t size = QFileInfo(path).size();
        if (QFile::remove(path)) {
            bytes += size;
            ++deleted;
            m_view.addListLine(QStringLiteral("Killed: ") + path);
        }
        co_yield 0;
    }
    status(QStringLiteral("Finished killing ") + ending + QStringLiteral(" files..."));
    const QString combined = QStringLiteral("Files Deleted: ") + str(deleted);
    // Megabytes of a million bytes: 2500000 bytes show as 2.5. The two labels of the combine run
    // are used again here, the count in one and the size in the other.
    const QString created =
        QStringLiteral("MB Deleted: ") + common::formatNumber(double(bytes) / 1e6, u"###0.0");
    m_view.setCombined(combined);
    m_view.setCreated(created);
    m_view.addListLine(created);
    m_view.addListLine(combined);
    m_view.setBusy(false);
    m_cancelRequested = false;
}

void CombineTool::cmdSplit_Click() {
    if (running())
        return;
    const QString folder = openFolderRun(RunKind::Split);
    if (folder.isEmpty())
        return;
    const QString text =
        QStringLiteral("You are about to automatically split all files crossing day boundaries") + kCrLf +
        kCrLf + folder + kCrLf + kCrLf;
    if (!confirm(QStringLiteral("Split SPS files"), text))
        return;
    start(splitRun(folder));
}

// Tries each .sps file in a step of its own. splitOne() decides whether a file crosses midnight
// and raises the count only for files it really split.
StepRoutine CombineTool::splitRun(QString folder) {
    status(QStringLiteral("Reading Directory ") + folder);
    m_processStart = localNow();
    m_view.setBusy(true);
    co_yield 0;
    int splitCount = 0;
    for (const QString& path : listDataTree(folder)) {
        if (common::FileExtension(path).toLower() != u"sps")
            continue;
        splitOne(path, splitCount);
        co_yield 0;
    }
    status(QStringLiteral("Finished splitting ") + str(splitCount) + QStringLiteral(" files..."));
    m_view.setBusy(false);
    m_cancelRequested = false;
}

// Cuts a file that crosses one midnight into two at the sweep nearest to it. The first part takes
// over the old name and the second is named after the new day. Both parts are written in full
// under temporary names before a real name is touched, so a failure while writing leaves the
// source as it was.
void CombineTool::splitOne(const QString& path, int& splitCount) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const auto start = readFileStart(source);
    if (!start.ok())
        return;
    const state::SpsHeader& h = start->header;
    if (!std::isfinite(h.StartObTime) || !std::isfinite(h.EndObTime))
        return;
    // The whole part of a date value is its day, so 45000.75 to 45001.25 gives 45000 and 45001,
    // one midnight apart.
    const double d0 = std::floor(h.StartObTime);
    const double d1 = std::floor(h.EndObTime);
    if (d1 == d0)
        return;
    if (d1 < d0) {
        const QString text = QStringLiteral("Bad Start-Finish params. Please fix ") + path;
        m_s.prompts.message(text);
        Add2Log(text);
        return;
    }
    // More than one midnight lies between start and end, and a single cut could not put each part
    // within one day.
    if (d1 - d0 > 1) {
        status(QStringLiteral("Longer than 24 Hrs. ") + QStringLiteral(" Start = ") + str(h.StartObTime) +
               QStringLiteral("   Finish = ") + str(h.EndObTime) + path + kCrLf + path);
        return;
    }
    if (h.NumChannels < state::SweepGeometry::kMinChannels ||
        h.NumChannels > state::SweepGeometry::kMaxChannels)
        return;
    const int32_t recordLength = combineRecordLength(h.Version, h.NumChannels, start->notes);
    const int64_t dataStart = state::SpsHeader::kBytes + start->notes.size();
    const int64_t sweeps = (start->length - dataStart) / recordLength;
    // Sweeps per day. The times differ here because their days do, so the divisor is above zero.
    const double rate = double(sweeps) / (h.EndObTime - h.StartObTime);
    // For 45000.75 to 45001.25 with 1000 sweeps the rate is 2000 a day, and 0.25 day before
    // midnight makes 500 sweeps. The clamp keeps rounding from going outside the file.
    const int64_t before = std::clamp<int64_t>(
        static_cast<int64_t>(common::roundHalfEven((d1 - h.StartObTime) * rate)), 0, sweeps);
    // One part would be empty. Leaving here also covers a file without sweeps, whose rate of 0
    // would otherwise be a divisor below.
    if (before == 0 || before == sweeps)
        return;
    status(QStringLiteral("Splitting ") + path);
    // Midnight of the second day as yymmdd000000.sps, so 5 January 2024 gives 240105000000.sps.
    const QString secondPath =
        folderOf(path) + common::formatDate(d1, u"yymmdd") + QStringLiteral("000000.sps");
    // exists() follows links and is false for a dangling one, so links are asked for separately.
    if (QFileInfo::exists(secondPath) || QFileInfo(secondPath).isSymLink()) {
        Add2Log(QStringLiteral("Not split, the file exists: ") + secondPath);
        return;
    }
    // Sweep i of the source was taken at start + i / rate; the parts meet at sweep `before`.
    const double cut = h.StartObTime + double(before) / rate;
    state::SpsHeader first = h;
    state::SpsHeader second = h;
    first.EndObTime = cut;
    second.StartObTime = cut;
    const QByteArray firstNotes = notesWithSweepCount(start->notes, before);
    const QByteArray secondNotes = notesWithSweepCount(start->notes, sweeps - before);
    // The notes may have changed length with the new sweep count, and a reader finds the first
    // sweep by this field, so it has to match the notes written.
    first.NotesLength = static_cast<int32_t>(firstNotes.size());
    second.NotesLength = static_cast<int32_t>(secondNotes.size());
    const QString firstTemp = hiddenTemp(path);
    const QString secondTemp = hiddenTemp(secondPath);
    // Shared way out for the steps below: removes whichever temporary files exist and logs the
    // reason. The split count stays as it was.
    auto failed = [&](const QString& why) {
        QFile::remove(firstTemp);
        QFile::remove(secondTemp);
        Add2Log(QStringLiteral("There was an error splitting ") + path + kCrLf + why);
    };
    // The second part begins `before` whole records into the data, so no record is cut in two and
    // together the parts hold each counted sweep once.
    if (const auto w = writePart(source, second.encode(), secondNotes, dataStart + before * recordLength,
                                 (sweeps - before) * recordLength, secondTemp);
        !w.ok())
        return failed(w.errorText());
    if (const auto w =
            writePart(source, first.encode(), firstNotes, dataStart, before * recordLength, firstTemp);
        !w.ok())
        return failed(w.errorText());
    source.close();
    // The new file never replaces one: link() fails when the name is taken.
    if (::link(QFile::encodeName(secondTemp).constData(), QFile::encodeName(secondPath).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // The data stays reachable under secondPath; this takes away just the temporary name.
    QFile::remove(secondTemp);
    // Replaces the source with its first part in one move. Up to here the source still holds all
    // its sweeps; when the move fails, the second part is taken away again so that its sweeps do
    // not exist twice.
    if (std::rename(QFile::encodeName(firstTemp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(secondPath);
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ++splitCount;
}

// Writes the gathered log as Windows-1252 text into the log folder, under a name made from the
// current time, and opens it. Without a folder function nothing happens and the log is kept.
void CombineTool::cmdSaveLog_Click() {
    if (!m_s.makeLogFolder)
        return;
    // A log that cannot be saved is said so and kept for another try.
    const auto folder = m_s.makeLogFolder(QStringLiteral("Combine-Logs"));
    if (!folder.ok()) {
        m_s.prompts.message(QStringLiteral("Combine log not saved:") + kCrLf + folder.errorText());
        return;
    }
    QString dir = *folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString path = dir + common::formatDate(localNow(), u"yyyymmddhhnnss") +
                         QStringLiteral("-Combine-SPS-files-Log.txt");
    const common::Status written =
        platform::writeFileAtomically(path, common::toWindows1252(m_combineLog + kCrLf));
    if (!written.ok()) {
        m_s.prompts.message(QStringLiteral("Combine log not saved: ") + path + kCrLf + written.errorText());
        return;
    }
    m_s.launcher.openUrl(path);
    // Emptied only after a successful write, so the next save does not repeat these lines.
    m_combineLog.clear();
}

}  // namespace spectrograph::datafiles
