#pragma once
// The spectrograph's command line: a path containing ".sps" (any case) is the data file to
// open at start; a path ending in ".spt" is a live sweep file, which the loader rebuilds into a
// data file (as a file manager passes either). The path keeps its case; surrounding blanks and
// quotes are removed.

#include <QString>
#include <QStringList>

namespace spectrograph::shell {

// The arguments after the program name, joined by blanks, as the one path.
QString commandLineText(const QStringList& arguments);
// The data file named by the command line, or empty.
QString dataFileFromCommandLine(const QString& commandLine);

}  // namespace spectrograph::shell
