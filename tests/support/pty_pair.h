#pragma once
// Two linked pseudo-terminals made by socat: what one end writes, the other end reads, so a
// serial program can talk to a simulated device.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace support {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    static bool socatAvailable();

    // Starts socat and waits until both device links exist.
    bool start(int timeoutMs = 5000);
    // Ends socat: both terminals go away, as when a device is unplugged.
    void stop();
    bool isRunning() const { return m_socat.state() != QProcess::NotRunning; }

    // Device paths (symbolic links to the /dev/pts entries).
    QString first() const { return m_dir.filePath(QStringLiteral("pty-a")); }
    QString second() const { return m_dir.filePath(QStringLiteral("pty-b")); }
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_error;
};

}  // namespace support

// Skips the running test when socat is not installed.
#define SUITE_SKIP_WITHOUT_SOCAT()                                       \
    do {                                                                 \
        if (!::support::PtyPair::socatAvailable())                       \
            GTEST_SKIP() << "socat is not installed; pty tests skipped"; \
    } while (0)
