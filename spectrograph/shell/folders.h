#pragma once
// Default files copied into the support folders.

#include <QString>

namespace spectrograph::shell {

// Copies every file under fromDir (sub-folders included) whose name contains pattern (any
// case; an empty pattern matches all) into toDir, never overwriting a file already there.
// Returns the number of files copied.
int copyMatchingFiles(const QString& fromDir, const QString& pattern, const QString& toDir);

// The file name without folder and without extension ("C:\x\a.config" gives "a").
QString baseNameOf(const QString& path);

}  // namespace spectrograph::shell
