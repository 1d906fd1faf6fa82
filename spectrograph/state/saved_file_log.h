#pragma once
// The log of saved files (pictures and data files), kept while the option LogSavedFiles is on.

#include <QString>

namespace spectrograph::state {

class SavedFileLog {
public:
    virtual ~SavedFileLog() = default;
    virtual void LogSavedFile(const QString& path) = 0;
};

}  // namespace spectrograph::state
