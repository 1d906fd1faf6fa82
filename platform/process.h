#pragma once
// Starting programs (argument lists, never a shell) and finding running processes.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "common/result.h"

namespace platform {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts program detached with the given arguments; returns its process id.
    virtual common::Result<std::int64_t> startDetached(const QString& program, const QStringList& arguments,
                                                       const QString& workingDirectory = QString()) = 0;
    // Opens a document or URL with the desktop's handler.
    virtual bool openUrl(const QString& urlOrPath) = 0;
};

class ProcessFinder {
public:
    virtual ~ProcessFinder() = default;
    // True when a process whose executable name (without folder, case-insensitive) matches runs.
    virtual bool isRunning(const QString& executableName) const = 0;
    virtual QList<std::int64_t> processIds(const QString& executableName) const = 0;
};

std::unique_ptr<ProcessLauncher> makeProcessLauncher();
// Searches /proc (procRoot overrides it in tests).
std::unique_ptr<ProcessFinder> makeProcessFinder(const QString& procRoot = QStringLiteral("/proc"));

}  // namespace platform
