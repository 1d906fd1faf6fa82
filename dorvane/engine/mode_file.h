#pragma once
// The mode file (.jmf): five lines a mode (name, CML start, CML end, Io start, Io end), 8-bit
// text with CR LF line ends. Parsing takes bytes and returns a new table, so a file that fails
// to load leaves the planner's table as it was.

#include "common/result.h"
#include "dorvane/engine/planner_state.h"

#include <QByteArray>
#include <QString>

namespace dorvane::engine {

inline constexpr const char* kFileErrorTitle = "FILE ERROR!";

// Error numbers the mode file reports (the classic run-time numbers).
enum ModeFileError : int {
    kErrOverflow = 6,
    kErrTypeMismatch = 13,
    kErrDeviceIo = 57,
    kErrFileNotFound = 53,
    kErrPastEndOfFile = 62,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
};

// Short description of an error number ("File Not Found", "Error #99" ...).
QString ErrorMessageText(int number);

// Reads up to six modes. A mode cut off by the end of the data fails with 62, a bound that is
// not a number with 13, a bound outside 16 bits with 6 (the error's code holds the number).
common::Result<ModeTable> parseModeFile(const QByteArray& bytes);

// The modes of the table (ModeCount of them), each number as " 120 " / "-5 ".
QByteArray writeModeFile(const ModeTable& table);

// "Error N Occurred Loading path." CR LF + description, as the load error shows it.
QString modeFileLoadErrorText(int number, const QString& path);

}  // namespace dorvane::engine
