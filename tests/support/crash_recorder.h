#pragma once
// A child copy of the running test executable that runs one test of it (a recording that is
// to be cut off), reports progress on its standard output, and is killed with SIGKILL.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace support {

class CrashRecorder {
public:
    CrashRecorder();
    ~CrashRecorder();

    // Starts this executable on the one test childTest ("Suite.Name") with extra environment.
    bool start(const QString& childTest, const QProcessEnvironment& extra);
    // Waits until the child printed a line that starts with prefix; false on a timeout or exit.
    // Output read while the caller processed events counts too.
    bool waitForLine(const QByteArray& prefix, int timeoutMs);
    // SIGKILL, then waits until the child is gone. True when it died of that signal.
    bool killHard();
    QByteArray output();
    // What the last waitForLine waited for, how the child stands, and all it printed on both
    // channels: the text for a failed wait.
    QByteArray report();

private:
    void takeOutput();

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
    QByteArray m_awaited;
    int m_awaitedMs = 0;
};

// The value of the child's variable, empty in a normal test run.
QByteArray crashChildValue(const char* name);

}  // namespace support
