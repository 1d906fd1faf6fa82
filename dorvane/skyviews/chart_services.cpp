/*
 * Looks up chart files in an ordered list of folders, where an earlier folder wins over a later
 * one.
 */
#include "dorvane/skyviews/chart_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvane::skyviews {

QString ChartServices::findFile(const QString& name) const {
    for (const QString& folder : dataFolders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ChartServices::antennaFolder() const {
    if (dataFolders.isEmpty())
        return {};
    const QString folder = dataFolders.front() + QStringLiteral("/Antennas");
    // An existing folder is returned as it stands, so examples a user deleted do not come back.
    // When creation fails the path is still returned.
    if (QFileInfo(folder).isDir() || !QDir().mkpath(folder))
        return folder;
    for (qsizetype i = 1; i < dataFolders.size(); ++i) {
        const QDir examples(dataFolders[i] + QStringLiteral("/Antennas"));
        // QFile::copy does not overwrite, so the first folder's example wins.
        for (const QString& name : examples.entryList({QStringLiteral("*.ant")}, QDir::Files))
            QFile::copy(examples.filePath(name), folder + QLatin1Char('/') + name);
    }
    return folder;
}

}  // namespace dorvane::skyviews
