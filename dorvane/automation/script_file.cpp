/*
 * Turns script files into lines and back, as Windows-1252 text. Runs and the editor share one
 * size-limited read and one line splitter; a run then drops comments and very short lines, while
 * the editor keeps them so that saving does not lose them. Saving replaces the file atomically,
 * whereas error records are appended to their log.
 */
#include "dorvane/automation/script_file.h"

#include "common/text_1252.h"
#include "dorvane/automation/script_services.h"
#include "platform/files/atomic_file.h"

#include <QFile>

namespace dorvane::automation {

namespace {

// Script files are small; anything bigger than this is not a script.
constexpr qint64 kMaxScriptFileBytes = 4 * 1024 * 1024;

// "AB" is dropped and "ABC" kept. The escaped literal is two backslashes, and they must be the
// first characters: a comment with a space before them is kept as a line.
bool isKeptLine(const QString& line) {
    return line.size() > 2 && !line.startsWith(QLatin1String("\\\\"));
}

}  // namespace

// The bytes "A", CR, LF, LF, "B" give "A", an empty line and "B": CR LF counts as one end, the
// second LF as another. An end at the very end of the bytes adds no further empty line.
QStringList splitScriptLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << common::fromWindows1252(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << common::fromWindows1252(bytes.mid(start));
    return lines;
}

QStringList keptScriptLines(const QByteArray& bytes) {
    QStringList kept;
    for (const QString& line : splitScriptLines(bytes)) {
        if (!isKeptLine(line))
            continue;
        // Only kept lines count towards the limit; whatever follows is left out without a failure.
        if (kept.size() >= kMaxScriptLines)
            break;
        kept << line;
    }
    return kept;
}

static common::Result<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return common::Result<QByteArray>::failure(QStringLiteral("File not found"), failure::kFileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        return common::Result<QByteArray>::failure(file.errorString(), failure::kFileNotFound);
    // One byte more than the limit tells a file too big to be a script, whatever size it reports.
    QByteArray bytes = file.read(kMaxScriptFileBytes + 1);
    // A read that breaks off can still return bytes, so the error is checked before a partial
    // script could pass as a whole one.
    if (file.error() != QFileDevice::NoError)
        return common::Result<QByteArray>::failure(file.errorString(), failure::kFileNotFound);
    if (bytes.size() > kMaxScriptFileBytes)
        return common::Result<QByteArray>::failure(
            QStringLiteral("File larger than %1 bytes, not a script").arg(kMaxScriptFileBytes),
            failure::kFileNotFound);
    return bytes;
}

common::Result<QStringList> loadScriptFile(const QString& path) {
    auto bytes = readSmallFile(path);
    if (!bytes.ok())
        return bytes.error();
    return keptScriptLines(*bytes);
}

QByteArray joinScriptLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += common::toWindows1252(line);
        out += "\r\n";
    }
    return out;
}

common::Result<QStringList> readEditorLines(const QString& path) {
    // A missing file is a success with no lines here, unlike in loadScriptFile; one that exists
    // but cannot be read still fails.
    if (path.isEmpty() || !QFile::exists(path))
        return QStringList();
    auto bytes = readSmallFile(path);
    if (!bytes.ok())
        return bytes.error();
    return splitScriptLines(*bytes);
}

bool appendErrorRecord(const QString& logPath, const QString& record) {
    QFile log(logPath);
    return log.open(QIODevice::WriteOnly | QIODevice::Append) &&
           log.write(common::toWindows1252(record)) >= 0;
}

common::Status writeScriptFile(const QString& path, const QStringList& lines) {
    return platform::writeFileAtomically(path, joinScriptLines(lines));
}

}  // namespace dorvane::automation
