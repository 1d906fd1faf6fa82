/*
 * Turns a start time, the observatory field and an extension into a path under the data folder
 * that no listed entry holds. The public naming calls settle on a time or a stem and meet in
 * nameAt, which builds the folder levels, lists the day folder into a TakenNames and lets
 * freeBareName pick the name. Nothing is reserved: a name is free as of that listing, until
 * something creates the file. The rest logs saved files, tests the data folder by writing to it,
 * and carries menu choices into the shared state, the controls and the settings.
 */
#include "spectrograph/datafiles/data_file_names.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/datafile_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLetters = 26;

// The name before its last dot and the extension after it ("" when there is no dot).
void splitName(const QString& bare, QString& base, QString& ext) {
    // Only the last dot counts: "a.b.sps" gives "a.b" and "sps", so a letter added to the base
    // lands before the extension.
    const qsizetype dot = bare.lastIndexOf(u'.');
    base = dot < 0 ? bare : bare.left(dot);
    ext = dot < 0 ? QString() : bare.mid(dot + 1);
}

QString joinName(const QString& base, const QString& ext) {
    return ext.isEmpty() ? base : base + u'.' + ext;
}

}  // namespace

QString safeNameComponent(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool bad = u < 0x20 || u == 0x7F || u == u'/' || u == u'\\' || u == u':' || u == u'*' ||
                         u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|';
        out += bad ? QChar(u'-') : c;
    }
    // A component of "." or ".." would point at this folder or its parent instead of naming a new
    // one. Empty text also ends up here as "", so callers need a fallback of their own.
    bool onlyDots = true;
    for (const QChar c : out)
        onlyDots = onlyDots && c == u'.';
    return onlyDots ? QString() : out;
}

QString NameDir(const QString& text) {
    QString out = text.trimmed();
    out.replace(u' ', u'-');
    return safeNameComponent(out);
}

QString SlantTrim(const QString& text) {
    QString out = text;
    // A root of "/" becomes "", which still joins correctly, because callers add their own "/"
    // before the next part.
    while (!out.isEmpty() && (out.endsWith(u'/') || out.endsWith(u'\\')))
        out.chop(1);
    return out;
}

QString observatoryDirName(const QByteArray& observatoryField) {
    const QString name = state::fieldText(observatoryField);
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString MilliSecTimeStr(double dateValue) {
    const double s = common::timeOfDay(dateValue) * common::kSecondsPerDay;
    int h = static_cast<int>(std::floor(s / 3600.0));
    double rest = s - h * 3600.0;
    int m = static_cast<int>(std::floor(rest / 60.0));
    rest -= m * 60.0;
    int sec = static_cast<int>(std::floor(rest));
    int ms = static_cast<int>(std::lround((rest - sec) * 1000.0));
    // Rounding can reach a full second, so the carry runs upwards from here: 10:59:59.9996 gives
    // 1000 ms, then second 60, then minute 60, and ends as 11:00:00.000.
    if (ms >= 1000) {
        ms -= 1000;
        ++sec;
    }
    if (sec > 59) {
        sec = 0;
        ++m;
    }
    if (m > 59) {
        m = 0;
        ++h;
    }
    if (h > 23)
        h = 0;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QChar(u'0'))
        .arg(m, 2, 10, QChar(u'0'))
        .arg(sec, 2, 10, QChar(u'0'))
        .arg(ms, 3, 10, QChar(u'0'));
}

QString dataFileStem(double t, bool showMilliseconds, bool appendLocal, const QByteArray& observatoryField) {
    QString stem = common::formatDate(t, u"yymmdd");
    if (showMilliseconds) {
        // "01:02:03.045" becomes "010203-045": no colon may stand in a file name, and the only dot
        // should be the one before the extension.
        QString time = MilliSecTimeStr(t);
        time.replace(u',', u'-');
        time.remove(u':');
        time.replace(u'.', u'-');
        stem += time;
    } else {
        stem += common::formatDate(t, u"hhnnss");
    }
    if (appendLocal) {
        QString local = state::fieldText(observatoryField);
        local.replace(u'_', u'-');
        stem += u'-' + safeNameComponent(local);
    }
    return stem;
}

TakenNames::TakenNames(const QString& folder, const QStringList& ownFiles) {
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString here = QFileInfo(folder).absoluteFilePath();
    QStringList own;
    for (const QString& path : ownFiles) {
        const QFileInfo file(common::toSlashPath(path));
        // An own file lying in another folder is ignored, as its bare name says nothing about this
        // one. Empty paths, as when no live file is set, are skipped.
        if (!path.isEmpty() && file.absolutePath() == here)
            own << file.fileName();
    }
    m_lower.reserve(entries.size());
    for (const QString& e : entries)
        if (!own.contains(e))
            m_lower << e.toLower();
    // The binary search in taken needs this order, and both sides must be lowered the same way.
    m_lower.sort();
}

bool TakenNames::taken(const QString& bareName) const {
    auto has = [this](const QString& name) {
        const QString lower = name.toLower();
        return std::binary_search(m_lower.cbegin(), m_lower.cend(), lower);
    };
    if (has(bareName))
        return true;
    // A live pair left by an earlier recording keeps its name: its .sps is still to come.
    QString base;
    QString ext;
    splitName(bareName, base, ext);
    if (ext.compare(u"sps", Qt::CaseInsensitive) == 0)
        return has(base + QStringLiteral(".spt")) || has(base + QStringLiteral(".sph"));
    return false;
}

QString freeBareName(const QString& bareName, const TakenNames& names) {
    QString candidate = bareName;
    for (int pass = 0; pass < kLetters; ++pass) {
        if (!names.taken(candidate))
            return candidate;
        QString base;
        QString ext;
        splitName(candidate, base, ext);
        // An empty base, as in ".sps", is treated like one ending in a digit and gets "A".
        const QChar before = base.isEmpty() ? QChar(u'0') : base.back();
        // With "240101120000.sps" taken, pass 0 sees the digit 0, which is below "A", and tries
        // "240101120000A.sps". Pass 1 then sees that "A" and appends "A" + 1, giving
        // "240101120000AB.sps". Letters pile up because each candidate is built on the one before.
        const QChar letter = before < u'A' ? QChar(u'A') : QChar(u'A' + pass);
        candidate = joinName(base + letter, ext);
    }
    // The loop tests a candidate before extending it, so the one made in its last pass is still
    // untested here.
    if (!names.taken(candidate))
        return candidate;
    // Every letter is used: number the last candidate rather than reuse a name.
    QString base;
    QString ext;
    splitName(candidate, base, ext);
    for (int n = 2; n <= DataFileNames::kMaxNumberedNames; ++n) {
        const QString numbered = joinName(base + u'-' + QString::number(n), ext);
        if (!names.taken(numbered))
            return numbered;
    }
    return {};
}

DataFileNames::DataFileNames(state::ShellState& shell, state::ShellOptions& options,
                             const state::DisplayState& display, const state::CurrentData& data,
                             const state::RunTimes& times, const state::SaveState& save,
                             platform::SettingsStore& settings, const platform::Clock& clock,
                             const state::UtTime& ut, state::SessionLog& log, state::ControlSurface& controls)
    : m_shell(shell),
      m_options(options),
      m_display(display),
      m_data(data),
      m_times(times),
      m_save(save),
      m_settings(settings),
      m_clock(clock),
      m_ut(ut),
      m_log(log),
      m_controls(controls) {}

void DataFileNames::createFolder(const QString& path, const QString& logged) {
    // Existing folders return early, so the log gets a line only when one was missing.
    if (QFileInfo(path).isDir())
        return;
    QDir().mkpath(path);
    m_log.AddtoLog(QStringLiteral("Create directory: ") + logged);
}

QString DataFileNames::NameDataFile(const QString& extension, bool makeFolders) {
    QString name;
    return NameDataFile(name, extension, makeFolders);
}

void DataFileNames::makeFolderFor(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    createFolder(folder, folder);
}

QString DataFileNames::NameDataFile(QString& name, const QString& extension, bool makeFolders) {
    const double t = m_save.SaveView ? m_times.sweepTime(m_save.StartSave, m_options.HOME) : m_times.start;
    return nameAt(t, name, extension, makeFolders);
}

QString DataFileNames::nameDataFileAt(double start) {
    QString name;
    return nameAt(start, name, QString(), true);
}

QString DataFileNames::nameLike(const QString& fileName, const QString& extension, bool makeFolders) {
    const double t = m_save.SaveView ? m_times.sweepTime(m_save.StartSave, m_options.HOME) : m_times.start;
    QString base;
    QString ext;
    // Only the bare name of the loaded file is kept; its folder is dropped and the new one follows
    // from t. "/old/run_1.spt" with extension "txt" gives "run_1.txt" in the day folder of t.
    splitName(common::StripPath(common::toSlashPath(fileName)), base, ext);
    base = safeNameComponent(base);
    QString name;
    // A base that is empty after cleaning falls back to the stem made from the time.
    return nameAt(t, name, extension, makeFolders, base.isEmpty() ? std::nullopt : std::optional(base));
}

QString DataFileNames::nameAt(double t, QString& name, const QString& extension, bool makeFolders,
                              const std::optional<QString>& givenStem) {
    const QString stem = givenStem ? *givenStem
                                   : dataFileStem(t, m_display.ShowMilliseconds, m_options.AppendLocal,
                                                  m_data.FileHeader.Observatory);
    const QString ext =
        extension.trimmed().isEmpty() ? QStringLiteral("sps") : safeNameComponent(extension.trimmed());
    QString bare = stem + u'.' + ext;

    // This keeps the observatory as text for ObsDirName, while the folder uses the cleaned form:
    // "North Site" here, "North-Site" on disk. It is set even when no free name is found below.
    m_obsDirName = observatoryDirName(m_data.FileHeader.Observatory);
    QString obsDir = NameDir(m_obsDirName);
    if (obsDir.isEmpty())
        obsDir = QStringLiteral("Unknown");

    const QString dataDir = common::toSlashPath(m_shell.DataDirectory);
    const QString observatoryFolder = SlantTrim(dataDir) + u'/' + obsDir;
    const QString monthFolder = observatoryFolder + u'/' + common::formatDate(t, u"yymm");
    const QString dayFolder = monthFolder + u'/' + common::formatDate(t, u"yymmdd");
    if (makeFolders) {
        // The order is parent first, so that each missing level gets its own log line. Making the
        // day folder first would create its parents silently.
        createFolder(dataDir, m_shell.DataDirectory);
        createFolder(observatoryFolder, obsDir);
        createFolder(monthFolder, monthFolder);
        createFolder(dayFolder, dayFolder);
    }

    // The run's live pair is left out of the taken names. Otherwise its own .spt would block the
    // .sps of the same stem, and the finished file would get an extra letter.
    const QString free =
        freeBareName(bare, TakenNames(dayFolder, {m_save.LiveSaveFile, m_save.LiveHeaderFile}));
    if (free.isEmpty()) {
        m_log.AddtoLog(QStringLiteral("No free file name left for: ") + dayFolder + u'/' + bare);
        name.clear();
        return {};
    }
    name = free;
    return dayFolder + u'/' + free;
}

QString DataFileNames::freePath(const QString& path) const {
    const QString slashPath = common::toSlashPath(path);
    const QString folder = common::StripFileName(slashPath);
    // A path without a folder is checked against the working directory, yet the result stays a
    // bare name. The join below adds no slash and relies on the one StripFileName leaves.
    const QString free = freeBareName(common::StripPath(slashPath),
                                      TakenNames(folder.isEmpty() ? QStringLiteral(".") : folder));
    return free.isEmpty() ? QString() : folder + free;
}

void DataFileNames::LogSavedFile(const QString& path) {
    // The folder is fixed on the first call and kept, so a later change of data folder does not
    // move this log; before that call SavedFileLogDir gives "".
    if (m_savedFileLogDir.isEmpty())
        m_savedFileLogDir =
            SlantTrim(common::toSlashPath(m_shell.DataDirectory)) + QStringLiteral("/Logs/SavedFileLogs/");
    QString error;
    // The folder is made even when the option is off; only the writing depends on LogSavedFiles.
    if (!QDir().mkpath(m_savedFileLogDir)) {
        error = QStringLiteral("Cannot create ") + m_savedFileLogDir;
    } else if (m_options.LogSavedFiles) {
        QFile log(m_savedFileLogDir + common::formatDate(m_ut.correctedNow(), u"yymm") +
                  QStringLiteral("-SavedFiles.txt"));
        const QByteArray line = common::toWindows1252(path) + "\r\n";
        // Flushing here brings out errors that buffering would hide until the file closes, while
        // they can still be reported.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line) != line.size() ||
            !log.flush())
            error = log.errorString();
    }
    // The path goes into the session log too, so the record of the save is not lost with the
    // failed line.
    if (!error.isEmpty())
        m_log.AddtoLog(QStringLiteral("Error logging file save.  ") + error + kCrLf +
                       QStringLiteral("Content: ") + path);
}

QString DataFileNames::dataFolder() {
    // Asking for a name makes the day folder and updates ObsDirName as side effects; the name
    // itself is dropped.
    const QString path = NameDataFile();
    return path.isEmpty() ? m_shell.DataDirectory : common::StripFileName(path);
}

bool DataFileNames::CheckDataDirectory() {
    const QString path = SlantTrim(common::toSlashPath(m_shell.DataDirectory)) + u'/' +
                         m_clock.localNow().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(".tst");
    QString error;
    {
        QFile f(path);
        // NewOnly refuses an existing file, so the test cannot overwrite or later delete
        // somebody's data. The text is 8 bytes: six for "spec" with its quotes, two for the line
        // end. The block closes the file before it is read back.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write("\"spec\"\r\n") != 8 || !f.flush())
            error = f.errorString();
    }
    if (error.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            error = f.errorString();
        else if (!f.readLine(256).contains("spec"))
            error = QStringLiteral("The test file did not read back.");
    }
    // The removal runs only after a good read-back, and it is part of the test: a folder where
    // files cannot be deleted fails.
    if (error.isEmpty() && !QFile::remove(path))
        error = QStringLiteral("The test file could not be deleted.");
    if (!error.isEmpty()) {
        m_log.setStatusText(error);
        m_log.AddtoLog(QStringLiteral("Data Directory Check returned: ") + error);
        return false;
    }
    return true;
}

void DataFileNames::mnuAppendLocal_Click() {
    // nameAt reads this option on every call, so the next name already follows the new choice.
    m_options.AppendLocal = !m_options.AppendLocal;
    m_controls.setChecked(ControlId::mnuAppendLocal, m_options.AppendLocal);
    storeAppendLocal(m_settings, m_options.AppendLocal);
}

void DataFileNames::mnuLogSavedFiles_Click() {
    m_options.LogSavedFiles = !m_options.LogSavedFiles;
    m_controls.setChecked(ControlId::mnuLogSavedFiles, m_options.LogSavedFiles);
    storeLogSavedFiles(m_settings, m_options.LogSavedFiles);
}

void DataFileNames::useDataDirectory(const QString& chosen) {
    if (chosen.isEmpty())
        return;
    // Later names use the new folder at once, since nameAt reads DataDirectory afresh.
    m_shell.DataDirectory = chosen;
    m_controls.setCaption(ControlId::mnuDataDirectory, QStringLiteral("Data Directory ") + chosen);
    storeDataDirectory(m_settings, chosen);
}

}  // namespace spectrograph::datafiles
