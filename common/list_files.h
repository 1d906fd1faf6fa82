#pragma once
// Breadth-first list of every file below a folder, and copying the files whose path matches.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace common {

// Called with true before a listing and false after it (the busy pointer of a window).
using BusyIndicator = std::function<void(bool busy)>;

struct FileListing {
    QStringList files;  // full paths, breadth-first, entries in the order the file system gives
    std::int32_t folderCount = 0;
};

// Folders are read first in, first out from a work list: the files directly in folder, then those
// of its subfolders in the order they were met, level by level. Paths are folder + "/" + name with
// "//" made "/" (a "\" in folder is read as "/"). Hidden entries (names starting with ".") are
// neither listed nor entered. A folder reached twice through symbolic links is read once, so a
// link loop cannot make the walk endless. A folder that cannot be read adds nothing.
FileListing listFilesBreadthFirst(const QString& folder);

// The file list of the planner form: list is emptied, then holds every file path from index 0.
void ListAllFiles(const QString& folder, QStringList& list, std::int32_t& folderCount,
                  std::int32_t& fileCount, const BusyIndicator& busy = {});

// The form with index 0 left empty: after a listing that found files, list has fileCount + 1
// entries, index 0 being what it held before (or ""); when no file is found, list is unchanged.
void ListAllFilesFromIndexOne(const QString& folder, QStringList& list, std::int32_t& folderCount,
                              std::int32_t& fileCount, const BusyIndicator& busy = {});

// Copies every file below source whose path, in lower case, contains pattern in lower case,
// straight into destination + its file name (files of subfolders land directly in destination).
// source must be an existing folder written with a trailing separator, else nothing happens.
// An existing target is replaced only when overwrite is true; a file that cannot be copied is
// skipped. Returns the number of files copied.
int CopyMatchingFiles(const QString& source, const QString& destination, const QString& pattern,
                      bool overwrite = false, const BusyIndicator& busy = {});

}  // namespace common
