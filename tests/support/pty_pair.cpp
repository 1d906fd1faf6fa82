/*
 * Runs socat as a child process to join two pseudo-terminals, whose links lie in a temporary
 * folder of this object. start returns true only once both links exist and socat still runs;
 * otherwise errorString gives the reason. The terminals last as long as the process, which stop or
 * the destructor ends.
 */
#include "tests/support/pty_pair.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "tests/support/wait_until.h"

namespace support {

PtyPair::PtyPair() : m_dir(QDir::tempPath() + QStringLiteral("/suite-pty-XXXXXX")) {
    m_socat.setStandardOutputFile(QProcess::nullDevice());
    m_socat.setStandardErrorFile(QProcess::nullDevice());
}

PtyPair::~PtyPair() {
    stop();
}

bool PtyPair::socatAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

bool PtyPair::start(int timeoutMs) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("socat is not installed");
        return false;
    }
    m_socat.start(program, {QStringLiteral("pty,raw,echo=0,link=%1").arg(first()),
                            QStringLiteral("pty,raw,echo=0,link=%1").arg(second())});
    if (!m_socat.waitForStarted(timeoutMs)) {
        m_error = m_socat.errorString();
        return false;
    }
    // Also ends when socat has exited, so a failed launch does not use up the whole timeout.
    const bool ready = waitUntil(
        [&] {
            return (QFileInfo::exists(first()) && QFileInfo::exists(second())) ||
                   m_socat.state() == QProcess::NotRunning;
        },
        timeoutMs);
    // isRunning is checked again because the wait also succeeds when the process has died.
    if (!ready || !isRunning()) {
        m_error = QStringLiteral("socat did not make the terminals");
        stop();
        return false;
    }
    return true;
}

void PtyPair::stop() {
    // Makes a repeated stop harmless, as when the destructor follows an explicit one.
    if (m_socat.state() == QProcess::NotRunning)
        return;
    // Asks first and forces the end only if socat is still there after two seconds.
    m_socat.terminate();
    if (!m_socat.waitForFinished(2000)) {
        m_socat.kill();
        m_socat.waitForFinished(2000);
    }
}

}  // namespace support
