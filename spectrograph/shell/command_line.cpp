#include "spectrograph/shell/command_line.h"

namespace spectrograph::shell {

QString commandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString dataFileFromCommandLine(const QString& commandLine) {
    QString path = commandLine.trimmed();
    while (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2).trimmed();
    if (!path.contains(QLatin1String(".sps"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".spt"), Qt::CaseInsensitive))
        return {};
    return path;
}

}  // namespace spectrograph::shell
