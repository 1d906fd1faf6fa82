#pragma once
// Script files (.scp): 8-bit text, one command per line. The interpreter keeps only lines longer
// than two characters that are not "\\" comments; the editor keeps every line as written.

#include "common/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dorvane::automation {

// Lines a script file may contribute to a run.
inline constexpr int kMaxScriptLines = 1001;

// The lines of a file's bytes: split at CR LF, LF or CR; a last line without an end counts.
QStringList splitScriptLines(const QByteArray& bytes);
// The lines the interpreter runs, in file order, at most kMaxScriptLines.
QStringList keptScriptLines(const QByteArray& bytes);
// Reads a script for a run; fails (error number 53) when the file cannot be read.
common::Result<QStringList> loadScriptFile(const QString& path);

// Editor form: every line, each followed by CR LF.
QByteArray joinScriptLines(const QStringList& lines);
// Reads every line of a file for the editor; a missing file gives no lines. A file that cannot be
// read whole (too big to be a script, a read error) fails with the reason.
common::Result<QStringList> readEditorLines(const QString& path);
// Writes the lines atomically; the failure's text names the system's reason.
common::Status writeScriptFile(const QString& path, const QStringList& lines);

// Appends a record to the error log (created when missing); false when it cannot be written.
bool appendErrorRecord(const QString& logPath, const QString& record);

}  // namespace dorvane::automation
