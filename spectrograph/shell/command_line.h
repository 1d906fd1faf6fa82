#pragma once
// The spectrograph's command line: a path containing ".sps" (any case) is the data file to
// open at start; a path ending in ".spt" is a live sweep file, which the loader rebuilds into a
// data file (as a file manager passes either). A file with another name is opened when its first
// bytes are a data file's, as the desktop types a renamed data file by them; any other existing
// file is refused with the reason. The path keeps its case; surrounding blanks and quotes are
// removed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace spectrograph::shell {

// The arguments after the program name, joined by blanks, as the one path.
QString commandLineText(const QStringList& arguments);
// The path the command line names, blanks and quotes removed.
QString commandLinePath(const QString& commandLine);
// The data file named by the command line by its name, or empty.
QString dataFileFromCommandLine(const QString& commandLine);

struct CommandLineFile {
    QString dataFile;  // the file to open, empty when none
    QString refused;   // an existing file that is not opened, empty when none
};
// What the command line names, an existing file's first bytes deciding where its name does not;
// firstBytes is empty when the path names no file.
CommandLineFile commandLineFile(const QString& commandLine, const std::optional<QByteArray>& firstBytes);
// The same, the first bytes read from the named file.
CommandLineFile readCommandLineFile(const QString& commandLine);

}  // namespace spectrograph::shell
