/*
 * Turns the program's arguments into one path and decides whether to open or refuse it. The name
 * is judged first; only if it does not settle the matter does readCommandLineFile fetch the first
 * bytes for commandLineFile to judge.
 */
#include "spectrograph/shell/command_line.h"

#include "spectrograph/state/file_header.h"

#include <QFile>
#include <QFileInfo>

namespace spectrograph::shell {

QString commandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString commandLinePath(const QString& commandLine) {
    QString path = commandLine.trimmed();
    // Strips nested pairs of quotes, trimming after each. The size test keeps a lone quote from
    // counting as both ends.
    while (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2).trimmed();
    return path;
}

QString dataFileFromCommandLine(const QString& commandLine) {
    const QString path = commandLinePath(commandLine);
    // ".sps" may stand anywhere, so "a.sps.bak" passes, while ".spt" must come last.
    if (!path.contains(QLatin1String(".sps"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".spt"), Qt::CaseInsensitive))
        return {};
    return path;
}

CommandLineFile commandLineFile(const QString& commandLine, const std::optional<QByteArray>& firstBytes) {
    CommandLineFile out;
    out.dataFile = dataFileFromCommandLine(commandLine);
    if (!out.dataFile.isEmpty() || !firstBytes)
        return out;
    const QString path = commandLinePath(commandLine);
    if (state::startsLikeDataFile(*firstBytes))
        out.dataFile = path;
    else
        out.refused = path;
    return out;
}

CommandLineFile readCommandLineFile(const QString& commandLine) {
    std::optional<QByteArray> first;
    const QString path = commandLinePath(commandLine);
    if (dataFileFromCommandLine(commandLine).isEmpty() && !path.isEmpty() && QFileInfo(path).isFile()) {
        // An unreadable file yields an empty array rather than no value, which commandLineFile
        // would take as no file at all.
        QFile file(path);
        // A file that cannot be read is refused like any file that is not a data file.
        first = file.open(QIODevice::ReadOnly) ? file.read(state::SpsHeader::kVersionWidth) : QByteArray();
    }
    return commandLineFile(commandLine, first);
}

}  // namespace spectrograph::shell
