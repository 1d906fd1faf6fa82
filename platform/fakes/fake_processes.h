/*
 * Replaces process starting and process lookup in tests without touching the real system. The
 * launcher logs each request and answers from its public flags, while the finder searches a list
 * that the test fills and empties. The two share no state: a recorded launch does not make the
 * finder see a running process.
 */
#pragma once
// A launcher that records what it would start, and a finder over a list the test keeps.

#include <QList>

#include "platform/process.h"

namespace platform::fakes {

class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Launch {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    bool failStarts = false;
    bool openUrlResult = true;

    common::Result<std::int64_t> startDetached(const QString& program, const QStringList& arguments,
                                               const QString& workingDirectory = QString()) override {
        // Recorded before the failure check, so launches() also holds the attempts that failed.
        m_launches.append({program, arguments, workingDirectory});
        if (failStarts)
            return common::Result<std::int64_t>::failure(QStringLiteral("Cannot start %1").arg(program));
        // Only a successful start uses up a number: after one failure, the first success still
        // returns 1000.
        return m_nextPid++;
    }
    bool openUrl(const QString& urlOrPath) override {
        m_opened << urlOrPath;
        return openUrlResult;
    }

    const QList<Launch>& launches() const { return m_launches; }
    const QStringList& opened() const { return m_opened; }

private:
    QList<Launch> m_launches;
    QStringList m_opened;
    std::int64_t m_nextPid = 1000;
};

class FakeProcessFinder : public ProcessFinder {
public:
    void addProcess(const QString& executableName, std::int64_t pid) {
        // Duplicates are kept, so one name can stand for several running processes, each with its
        // own pid.
        m_processes.append({executableName, pid});
    }
    void removeProcess(const QString& executableName) {
        // Drops every entry of that name, whatever its pid, ignoring case as the lookups do.
        m_processes.removeIf(
            [&](const auto& p) { return p.first.compare(executableName, Qt::CaseInsensitive) == 0; });
    }

    bool isRunning(const QString& executableName) const override {
        return !processIds(executableName).isEmpty();
    }
    QList<std::int64_t> processIds(const QString& executableName) const override {
        QList<std::int64_t> out;
        for (const auto& p : m_processes)
            if (p.first.compare(executableName, Qt::CaseInsensitive) == 0)
                out << p.second;
        return out;
    }

private:
    QList<QPair<QString, std::int64_t>> m_processes;
};

}  // namespace platform::fakes
