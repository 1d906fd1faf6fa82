#pragma once
// The spectrograph's command line: a path containing ".sps" or ".spt" (any case) is the data
// file, or live sweep file to recover, to open at start. The path keeps its case; surrounding blanks and
// quotes are removed.

#include <QString>
#include <QStringList>

namespace spectrograph::shell {

// The arguments after the program name, joined by blanks, as the one path.
QString commandLineText(const QStringList& arguments);
// The data file named by the command line, or empty.
QString dataFileFromCommandLine(const QString& commandLine);

}  // namespace spectrograph::shell
