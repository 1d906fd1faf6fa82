/*
 * Runs one test in a child copy of this executable and gathers what it prints. takeOutput is the
 * one place that drains the process's buffers into m_output and m_errors, and the signals, the
 * waits and the getters go through it, so text is kept whoever runs the event loop. start comes
 * first, then waitForLine for the child's progress, then killHard; the destructor kills a child
 * that is still running.
 */
#include "tests/support/crash_recorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/types.h>
#include <algorithm>
#include <csignal>

namespace support {

CrashRecorder::CrashRecorder() {
    // QProcess reads the pipes whenever the caller processes events (a test that drives a
    // simulator does); what it read there is kept here, not left in the process's buffer.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { takeOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { takeOutput(); });
}

CrashRecorder::~CrashRecorder() {
    if (m_process.state() != QProcess::NotRunning)
        killHard();
}

void CrashRecorder::takeOutput() {
    m_output += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
}

bool CrashRecorder::start(const QString& childTest, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted after the system environment, so an entry in extra replaces an inherited one of the
    // same name.
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    return m_process.waitForStarted(10000);
}

bool CrashRecorder::waitForLine(const QByteArray& prefix, int timeoutMs) {
    m_awaited = prefix;
    m_awaitedMs = timeoutMs;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Draining comes before the state check, so a line printed just before the child exited is
        // still found.
        takeOutput();
        // The last piece may be a line without its newline yet; it matches once its prefix has
        // arrived.
        for (const QByteArray& line : m_output.split('\n'))
            if (line.startsWith(prefix))
                return true;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // Short waits: data that arrives on the other channel ends a wait without being new here.
        m_process.waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
}

bool CrashRecorder::killHard() {
    // A child that ended before the call gives false, even if a signal ended it.
    if (m_process.state() == QProcess::NotRunning)
        return false;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(10000);
    // The pipes can still hold bytes written shortly before the kill.
    takeOutput();
    return m_process.exitStatus() == QProcess::CrashExit;
}

QByteArray CrashRecorder::output() {
    takeOutput();
    return m_output;
}

QByteArray CrashRecorder::report() {
    takeOutput();
    QByteArray text = "waited " + QByteArray::number(m_awaitedMs) + " ms for a line starting \"" + m_awaited +
                      "\"; the child ";
    if (m_process.state() != QProcess::NotRunning)
        text += "was still running";
    else if (m_process.exitStatus() == QProcess::CrashExit)
        text += "died of a signal";
    else
        text += "exited with code " + QByteArray::number(m_process.exitCode());
    return text + "\n--- its standard output:\n" + m_output + "\n--- its standard error:\n" + m_errors;
}

QByteArray crashChildValue(const char* name) {
    return qgetenv(name);
}

}  // namespace support
