#include "tests/support/crash_recorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/types.h>
#include <csignal>

namespace support {

CrashRecorder::~CrashRecorder() {
    if (m_process.state() != QProcess::NotRunning)
        killHard();
}

bool CrashRecorder::start(const QString& childTest, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    return m_process.waitForStarted(10000);
}

bool CrashRecorder::waitForLine(const QByteArray& prefix, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const QByteArray& line : m_output.split('\n'))
            if (line.startsWith(prefix))
                return true;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        if (m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            m_output += m_process.readAllStandardOutput();
    }
}

bool CrashRecorder::killHard() {
    if (m_process.state() == QProcess::NotRunning)
        return false;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(10000);
    m_output += m_process.readAllStandardOutput();
    return m_process.exitStatus() == QProcess::CrashExit;
}

QByteArray crashChildValue(const char* name) {
    return qgetenv(name);
}

}  // namespace support
