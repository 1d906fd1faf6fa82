/*
 * Turns the observer log's commands into text box edits, questions and file reads or writes.
 * Inserts and appended files go through addEntry, which marks the log as changed; New, Load and
 * closing look at that mark before text can be lost, and a successful save, a load or New clears
 * it. The UT choice shapes both the stamps and the start time from which a nameless log gets its
 * file name. Form_Load sets up a fresh log, while readLayoutSettings supplies the default folder
 * that the dialogs fall back on.
 */
#include "dorvane/planner/observer_log.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/engine/mode_file.h"
#include "dorvane/planner/observer_log_settings.h"
#include "dorvane/planner/planner_core.h"
#include "platform/clock.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace dorvane::planner {

namespace {

// A log is typed by hand; anything much larger is not a log.
constexpr qint64 kMaxLogFileBytes = 32 * 1024 * 1024;

// Both fields can be filled at once: after a failed or oversized read, text holds the complete
// lines that came before. Load then discards them, Append keeps them.
struct LogFileRead {
    QString text;   // the lines read, each ended by "\n"
    int error = 0;  // 0, or the classic error number
};

LogFileRead readLogFile(const QString& path) {
    LogFileRead out;
    QFile file(path);
    if (!file.exists()) {
        // A missing file in an existing folder and a missing folder get different numbers, so the
        // message tells the user which part of the path to look at.
        out.error =
            QFileInfo(path).absoluteDir().exists() ? engine::kErrFileNotFound : engine::kErrPathNotFound;
        return out;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = file.error() == QFileDevice::PermissionsError ? engine::kErrPermissionDenied
                                                                  : engine::kErrPathFileAccess;
        return out;
    }
    // One byte more than the limit is requested so that an oversized file can be told from one
    // that just fits: 33554432 bytes pass, 33554433 give error 7.
    const QByteArray bytes = file.read(kMaxLogFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        out.error = engine::kErrDeviceIo;
    else if (bytes.size() > kMaxLogFileBytes)
        out.error = 7;  // Out of Memory
    // What was read before a failure is kept; the cut-off last line is not.
    const qsizetype lastEnd = bytes.lastIndexOf("\r\n");
    // With an error set, "A\r\nB\r\nC" has its last line end at index 4, so 6 bytes stay and the
    // partial "C" goes. Without a CR LF nothing is kept. An error-free read is used whole,
    // including a last line that has no line end.
    const QByteArray usable = out.error == 0 ? bytes : bytes.left(lastEnd < 0 ? 0 : lastEnd + 2);
    for (const QByteArray& line : common::splitLines(usable))
        out.text += common::fromWindows1252(line) + QLatin1Char('\n');
    return out;
}

// Translates the system's error code from a failed save into the numbers ErrorMessageText is
// given, so saving and loading report in the same form. Unlisted codes become a device error,
// never 0.
int classicNumberOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return engine::kErrPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return engine::kErrPermissionDenied;
        case ENOSPC:
        case EDQUOT:
            return 61;  // Disk Full
        default:
            return engine::kErrDeviceIo;
    }
}

QString fileErrorText(const QString& what, const QString& path, int number) {
    return what + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + engine::ErrorMessageText(number) +
           QStringLiteral("\r\nError # ") + common::strText(number);
}

// The locale gives its decimal point as a string, while formatNumber is passed one character: the
// first is used, or a period if the string is empty.
QChar localeDecimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

}  // namespace

LogReadings plannerReadings(PlannerCore& core) {
    const engine::MomentValues& m = core.moment();
    // The values are matched to the fields of LogReadings by position. Altitude and azimuth are
    // neighbours of the same type, so a changed field order would swap them without a compile
    // error.
    return {m.moment,
            !core.state().clock.RealTimeMode,
            m.jupiter.altitudeDegrees,
            m.jupiter.azimuthDegrees,
            m.cmlIII,
            m.ioPhase};
}

// The text box and the core are held by reference and must outlive the log. The folder chooser may
// be empty, which later counts as a cancelled choice.
ObserverLog::ObserverLog(LogText& text, PlannerCore& core, FolderChooser chooseFolder)
    : m_text(text), m_core(core), m_chooseFolder(std::move(chooseFolder)) {}

void ObserverLog::Form_Load() {
    m_quickLog = readQuickLog(m_core.settings());
    // Must come before now(), which uses this choice to decide whether the start time is UTC or
    // the observer's.
    m_useUT = readLogUseUT(m_core.settings());
    m_startTime = now();
    m_changed = false;
    m_fileName.clear();
    m_directory.clear();
}

void ObserverLog::readLayoutSettings() {
    m_useUT = readLogUseUT(m_core.settings());
    m_defaultDirectory = readDefaultLogDirectory(m_core.settings());
}

double ObserverLog::now() const {
    const double utc = common::fromQDateTime(m_core.clock().utcNow().toUTC());
    // Date values count days, so the zone's hours are divided by 24. With ObserverTZ = -5, 03:00
    // UTC becomes 22:00 of the day before.
    return m_useUT ? utc : utc + m_core.state().observer.ObserverTZ / 24.0;
}

QString ObserverLog::GetTimeStamp() const {
    return timeStampFor(common::fromQDateTime(m_core.clock().utcNow().toUTC()));
}

QString ObserverLog::timeStampFor(double gmt) const {
    // Time and date are both taken from the shifted value, so the date also changes when the zone
    // moves the moment past midnight.
    const double t = m_useUT ? gmt : gmt + m_core.state().observer.ObserverTZ / 24.0;
    const QString date = QLocale().toString(common::toQDate(t), QLocale::ShortFormat);
    return QLatin1Char('<') + common::formatDate(t, u"hh:nn:ss") + QStringLiteral("  ") + date +
           (m_useUT ? QStringLiteral(" UT>") : QStringLiteral(">"));
}

QString ObserverLog::defaultLogName(double start) {
    // "mm" is the month and "nn" the minute. A log begun on 5 March at 21:07 gets the two-digit
    // year followed by 03052107; two logs begun in the same minute get the same name.
    return common::formatDate(start, u"yymmddhhnn") + QStringLiteral("JupLog.txt");
}

void ObserverLog::addEntry(const QString& entry) {
    m_text.appendAtEnd(entry);
    // Set here as well as in textChanged, so the save question does not depend on the text box
    // reporting an insert.
    m_changed = true;
}

void ObserverLog::burst(BurstType type, BurstStrength strength) {
    // Both arrays are indexed by the enum values, so their order must match the enums and a new
    // enumerator needs its own string. Medium with S gives "Medium  S-Burst" after the stamp.
    static const char* const strengths[] = {"Weak  ", "Medium  ", "Strong  "};
    static const char* const types[] = {"L-Burst", "S-Burst", "Burst of Undetermined Type"};
    addEntry(GetTimeStamp() + QStringLiteral("   ") + QLatin1String(strengths[static_cast<int>(strength)]) +
             QLatin1String(types[static_cast<int>(type)]) + QLatin1Char('\n'));
}

void ObserverLog::mnuTimeStamp_Click() {
    addEntry(QLatin1Char('\n') + GetTimeStamp() + QLatin1Char('\n'));
}

QString ObserverLog::readingsStamp(const LogReadings& r) const {
    return timeStampFor(r.moment) + (r.fixedTime ? QStringLiteral(" Fixed Time") : QString());
}

void ObserverLog::mnuJupAltAz_Click() {
    // One set of readings serves both the stamp and the numbers, so they belong to the same
    // moment. The patterns pad with zeros: altitude 7.3 shows as 07.3 and azimuth 95.2 as 095.2.
    const LogReadings r = plannerReadings(m_core);
    const QChar point = localeDecimalPoint();
    addEntry(QLatin1Char('\n') + readingsStamp(r) + QStringLiteral("     Jup Alt: ") +
             common::formatNumber(r.JupAltitude, u"00.0", point) + QStringLiteral("   Az: ") +
             common::formatNumber(r.JupAzimuth, u"000.0", point) + QLatin1Char('\n'));
}

void ObserverLog::mnuCMLIoPhase_Click() {
    const LogReadings r = plannerReadings(m_core);
    addEntry(QLatin1Char('\n') + readingsStamp(r) + QStringLiteral("     CML: ") +
             common::strTextSingle(r.CmlIII) + QStringLiteral("   Io Phase: ") +
             common::formatNumber(r.IoPhase, u"000.00", localeDecimalPoint()) + QLatin1Char('\n'));
}

// True means the caller may replace the text. An empty or unchanged log passes without a question,
// and so does the answer No.
bool ObserverLog::askToSaveFirst() {
    if (m_text.text().isEmpty() || !m_changed)
        return true;
    const platform::MsgResult answer =
        m_core.prompts().message(QStringLiteral("Do you want to save ") + m_fileName + QStringLiteral(" ?"),
                                 QStringLiteral("File Not Saved"), platform::MsgButtons::YesNoCancel);
    if (answer == platform::MsgResult::Cancel)
        return false;
    // A log the user meant to keep is never dropped by a save that did not happen.
    if (answer == platform::MsgResult::Yes)
        return mnuSave_Click();
    return true;
}

void ObserverLog::mnuNew_Click() {
    if (!askToSaveFirst())
        return;
    m_text.setText(QString());
    // Cleared after setText, because textChanged may have set it while the text was being
    // replaced.
    m_changed = false;
    m_fileName.clear();
    m_startTime = now();
}

QString ObserverLog::folderForDialogs() const {
    if (!m_directory.isEmpty())
        return m_directory;
    // The stored default is converted on use because m_defaultDirectory keeps the form the chooser
    // or the settings gave it.
    if (!m_defaultDirectory.isEmpty())
        return common::toSlashPath(m_defaultDirectory);
    return m_core.programFolder();
}

void ObserverLog::mnuLoad_Click() {
    if (!askToSaveFirst())
        return;
    if (m_directory.isEmpty())
        m_directory = common::toSlashPath(m_defaultDirectory);
    // Strips trailing slashes but leaves a lone "/" intact, so the root does not turn into an
    // empty path, which would mean that no folder is set.
    while (m_directory.size() > 1 && m_directory.endsWith(QLatin1Char('/')))
        m_directory.chop(1);
    const QString defaultFolder = common::toSlashPath(m_defaultDirectory);
    // The folder is created only if one is configured and missing. mkdir makes just the last
    // level, so a missing parent also ends in the message and the folder chooser; loading goes on
    // even if that is cancelled.
    if (!defaultFolder.isEmpty() && !QFileInfo(defaultFolder).isDir() &&
        ::mkdir(QFile::encodeName(defaultFolder).constData(), 0777) != 0) {
        m_core.prompts().message(
            QStringLiteral("There was an error locating the Default Observer Log Directory: \r\n") +
            QString::fromLocal8Bit(std::strerror(errno)));
        mnuDefaultLogDirectory_Click();
    }
    const QString path = m_core.prompts().openFileName(QStringLiteral("Load Observer Log"),
                                                       folderForDialogs(), kObserverLogFilter);
    if (path.isEmpty())
        return;
    const LogFileRead read = readLogFile(path);
    if (read.error != 0) {
        // The log on screen stays as it was.
        m_core.prompts().message(
            fileErrorText(QStringLiteral("There was an error loading: "), path, read.error));
        return;
    }
    m_fileName = path;
    m_directory = common::StripFileName(path);
    m_text.setText(read.text);
    m_changed = false;
}

void ObserverLog::mnuAppendFile_Click() {
    const QString start = common::toSlashPath(readLastLoadDir(m_core.settings()));
    const QString path =
        m_core.prompts().openFileName(QStringLiteral("Load Data File"), start, kObserverLogFilter);
    if (path.isEmpty())
        return;
    // Remembered before the read, so the next append starts in this folder even if the file cannot
    // be read.
    storeLastLoadDir(m_core.settings(), common::StripFileName(path));
    const LogFileRead read = readLogFile(path);
    // Appending leaves the log's own name and folder alone and marks it as changed, since it no
    // longer matches its file. Lines read before an error are added before the message appears.
    if (!read.text.isEmpty())
        addEntry(read.text);
    if (read.error != 0)
        m_core.prompts().message(
            fileErrorText(QStringLiteral("There was an error loading: "), path, read.error));
}

// The result steers askToSaveFirst and queryClose: an empty log, a cancelled dialog or a failed
// write returns false and so stops New, Load or closing.
bool ObserverLog::mnuSave_Click() {
    const QString text = m_text.text();
    if (text.isEmpty()) {
        m_core.prompts().message(QStringLiteral("There is nothing to save."));
        return false;
    }
    if (m_fileName.isEmpty())
        m_fileName = defaultLogName(m_startTime);
    // A generated name is relative and is placed in the dialog folder; a name from an earlier load
    // or save is normally absolute and is proposed unchanged.
    const QString proposed =
        QFileInfo(m_fileName).isAbsolute() ? m_fileName : QDir(folderForDialogs()).filePath(m_fileName);
    QString path =
        m_core.prompts().saveFileName(QStringLiteral("Save Observer Log"), proposed, kObserverLogFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    m_fileName = path;
    QString lines = text;
    // Works on a copy, so the text box keeps its plain "\n". The text must not contain CR LF
    // already, or those line ends would get a second CR.
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const common::Status written = platform::writeFileAtomically(path, common::toWindows1252(lines) + "\r\n");
    if (!written.ok()) {
        m_core.prompts().message(fileErrorText(QStringLiteral("There was an error saving: "), path,
                                               classicNumberOf(written.error().code)));
        // m_changed is still set here, so the next New, Load or close asks again, and the next
        // save proposes the path just tried.
        return false;
    }
    m_changed = false;
    return true;
}

bool ObserverLog::queryClose() {
    if (m_text.text().isEmpty() || !m_changed)
        return true;
    const platform::MsgResult answer =
        m_core.prompts().message(QStringLiteral("Do you want to save the observer log?\r\n\r\n") + m_fileName,
                                 QStringLiteral("Observer Log Not Saved"), platform::MsgButtons::YesNoCancel);
    if (answer == platform::MsgResult::No)
        return true;
    // Cancel, or a save that did not happen, keeps the window and its text.
    return answer == platform::MsgResult::Yes && mnuSave_Click();
}

// Affects later stamps only; those already in the text stay. The choice is stored at once because
// readLayoutSettings rereads it and would otherwise undo the flip.
void ObserverLog::mnuUseUT_Click() {
    m_useUT = !m_useUT;
    storeLogUseUT(m_core.settings(), m_useUT);
}

void ObserverLog::mnuDefaultLogDirectory_Click() {
    const QString start = m_defaultDirectory.isEmpty() ? m_core.programFolder() : m_defaultDirectory;
    const std::optional<QString> chosen = m_chooseFolder ? m_chooseFolder(start) : std::nullopt;
    if (!chosen)
        return;
    m_defaultDirectory = *chosen;
    storeDefaultLogDirectory(m_core.settings(), m_defaultDirectory);
    // Moves the dialogs to the new default at once, even if an earlier load had left them in
    // another folder.
    m_directory = common::toSlashPath(m_defaultDirectory);
}

bool ObserverLog::mnuQuickLog_Click() {
    m_quickLog = !m_quickLog;
    storeQuickLog(m_core.settings(), m_quickLog);
    return m_quickLog;
}

}  // namespace dorvane::planner
