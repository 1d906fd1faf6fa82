/*
 * Copies default files into one folder without overwriting, and cuts paths down to bare names.
 */
#include "spectrograph/shell/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace spectrograph::shell {

int copyMatchingFiles(const QString& fromDir, const QString& pattern, const QString& toDir) {
    if (!QDir(fromDir).exists() || !QDir(toDir).exists()) return 0;
    int copied = 0;
    QDirIterator it(fromDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!pattern.isEmpty() && !info.fileName().contains(pattern, Qt::CaseInsensitive)) continue;
        const QString target = QDir(toDir).filePath(info.fileName());
        // Sub-folders are flattened into toDir, so of two source files with the same name only the
        // first one met is copied.
        if (QFileInfo::exists(target)) continue;
        if (QFile::copy(info.filePath(), target)) ++copied;
    }
    return copied;
}

QString baseNameOf(const QString& path) {
    QString name = path;
    // Both separators count, whatever the platform.
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0) name = name.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".config" gives an empty name.
    if (dot >= 0) name = name.left(dot);
    return name;
}

}  // namespace spectrograph::shell
