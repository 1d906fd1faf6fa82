/*
 * Lists the files below a folder level by level and copies those whose path contains a given text.
 * Both list routines wrap listFilesBreadthFirst and differ in how they fill the caller's list.
 * CopyMatchingFiles takes its complete list from ListAllFiles before it copies anything, so files
 * it creates are not picked up in the same run. The busy indicator is on during the listing, not
 * during the copying.
 */
#include "common/list_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <deque>

#include "common/file_routines.h"

namespace common {

namespace {

// The folder may already end in "/", so doubled separators are collapsed afterwards.
QString joinPath(const QString& folder, const QString& name) {
    QString path = folder + u'/' + name;
    while (path.contains(QStringLiteral("//"))) {
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    return path;
}

// Switches the indicator on for its lifetime and off on every way out of the block. It holds a
// reference, so the indicator must outlive it; an empty indicator is skipped.
class BusyScope {
public:
    explicit BusyScope(const BusyIndicator& busy) : m_busy(busy) {
        if (m_busy) {
            m_busy(true);
        }
    }
    ~BusyScope() {
        if (m_busy) {
            m_busy(false);
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    const BusyIndicator& m_busy;
};

}  // namespace

FileListing listFilesBreadthFirst(const QString& folder) {
    FileListing listing;
    std::deque<QString> work{toSlashPath(folder)};
    QSet<QString> visited;
    while (!work.empty()) {
        const QString current = work.front();
        work.pop_front();
        const QString canonical = QFileInfo(current).canonicalFilePath();
        // Links can lead back to a folder already read. Comparing canonical paths stops such loops
        // and lists each folder's files once; a folder that does not exist has an empty canonical
        // path and is passed over.
        if (canonical.isEmpty() || visited.contains(canonical)) {
            continue;
        }
        visited.insert(canonical);
        const QDir dir(current);
        // Unsorted: the order the file system gives.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            const QString path = joinPath(current, entry.fileName());
            if (entry.isDir()) {
                work.push_back(path);
                // Counted when found, before the visited check, so a link to a folder already read
                // counts too. The starting folder is not counted.
                ++listing.folderCount;
            } else {
                listing.files.append(path);
            }
        }
    }
    return listing;
}

void ListAllFiles(const QString& folder, QStringList& list, std::int32_t& folderCount,
                  std::int32_t& fileCount, const BusyIndicator& busy) {
    const BusyScope scope(busy);
    FileListing listing = listFilesBreadthFirst(folder);
    folderCount = listing.folderCount;
    fileCount = static_cast<std::int32_t>(listing.files.size());
    list = std::move(listing.files);
}

void ListAllFilesFromIndexOne(const QString& folder, QStringList& list, std::int32_t& folderCount,
                              std::int32_t& fileCount, const BusyIndicator& busy) {
    const BusyScope scope(busy);
    const FileListing listing = listFilesBreadthFirst(folder);
    folderCount = listing.folderCount;
    fileCount = static_cast<std::int32_t>(listing.files.size());
    if (listing.files.isEmpty()) {
        // The counts are already set, but the caller's list stays as it was.
        return;
    }
    // Element 0 is copied before the list is cleared and put back, so the files start at index 1.
    const QString first = list.isEmpty() ? QString() : list.first();
    list.clear();
    list.reserve(listing.files.size() + 1);
    list.append(first);
    list.append(listing.files);
}

int CopyMatchingFiles(const QString& source, const QString& destination, const QString& pattern,
                      bool overwrite, const BusyIndicator& busy) {
    // The source must end in a separator and be an existing folder; otherwise nothing is copied.
    if (source.isEmpty() || !(source.endsWith(u'/') || source.endsWith(u'\\')) ||
        !QFileInfo(toSlashPath(source)).isDir()) {
        return 0;
    }
    QStringList files;
    std::int32_t folderCount = 0;
    std::int32_t fileCount = 0;
    ListAllFiles(source, files, folderCount, fileCount, busy);
    const QString wanted = pattern.toLower();
    int copied = 0;
    for (const QString& path : files) {
        // The pattern is sought in the whole path, folder names included, without regard to case.
        // An empty pattern matches every file.
        if (!path.toLower().contains(wanted)) {
            continue;
        }
        // Subfolders are dropped, so all copies land side by side. The destination needs its own
        // trailing separator, since the name is simply appended. Of two files with the same name,
        // the first stays unless overwrite is set.
        const QString target = toSlashPath(destination + StripPath(path));
        if (FileExists(target)) {
            if (!overwrite) {
                continue;
            }
            // Copy beside the target first, so a failed copy leaves the old file.
            const QString temporary = target + QStringLiteral(".copying");
            // QFile::copy does not replace an existing file, so a leftover from an earlier run
            // would block the copy.
            QFile::remove(temporary);
            if (!QFile::copy(path, temporary)) {
                continue;
            }
            // QFile::rename also refuses an existing target, so the old file has to go first.
            QFile::remove(target);
            if (!QFile::rename(temporary, target)) {
                QFile::remove(temporary);
                continue;
            }
            ++copied;
            continue;
        }
        if (QFile::copy(path, target)) {
            ++copied;
        }
    }
    return copied;
}

}  // namespace common
