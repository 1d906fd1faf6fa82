#pragma once
// A serial port driven by the test: it pushes bytes in, reads what was written, and raises the events.

#include "platform/serial_port.h"

namespace platform::fakes {

class FakeSerialPort : public SerialPort {
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    bool failOpen = false;
    // Written bytes stay waiting until releaseOutput(), as on a port whose device never takes them.
    bool holdOutput = false;

    void setPortNumber(int portNumber) override { m_portNumber = portNumber; }
    int portNumber() const override { return m_portNumber; }
    QString deviceName() const override { return QStringLiteral("fake:COM%1").arg(m_portNumber); }
    bool setSettings(const QString& settingsText) override {
        if (!parseSerialSettings(settingsText, nullptr))
            return false;
        m_settings = settingsText;
        return true;
    }
    QString settings() const override { return m_settings; }

    bool open() override {
        ++m_openCalls;
        if (failOpen || m_open) {
            m_error = QStringLiteral("Cannot open %1").arg(deviceName());
            return false;
        }
        m_open = true;
        m_error.clear();
        return true;
    }
    void close() override {
        m_open = false;
        m_pending.clear();
    }
    bool isOpen() const override { return m_open; }
    QString errorString() const override { return m_error; }

    std::int64_t write(const QByteArray& bytes) override {
        if (!m_open)
            return -1;
        m_written += bytes;
        m_pending += bytes;
        // Like a real port, the output is handed on later, from the event loop.
        if (!holdOutput)
            QMetaObject::invokeMethod(this, &FakeSerialPort::handOnOutput, Qt::QueuedConnection);
        return bytes.size();
    }
    std::int64_t bytesToWrite() const override { return m_pending.size(); }
    bool waitForBytesWritten(int) override {
        if (!m_open || holdOutput)
            return false;
        handOnOutput();
        return true;
    }
    std::int64_t inputCount() const override { return m_open ? m_input.size() : 0; }
    QByteArray read(std::int64_t maxBytes) override {
        if (!m_open || maxBytes <= 0)
            return {};
        const QByteArray out = m_input.left(maxBytes);
        m_input.remove(0, out.size());
        return out;
    }
    QByteArray readAll() override {
        if (!m_open)
            return {};
        const QByteArray out = m_input;
        m_input.clear();
        return out;
    }
    void flush() override {
        ++m_flushCalls;
        m_input.clear();
    }

    // Test side.
    void pushIncoming(const QByteArray& bytes) {
        m_input += bytes;
        Q_EMIT received();
    }
    // The device takes what was held back.
    void releaseOutput() { handOnOutput(); }
    // The device went away: the port closes, then errorOccurred().
    void simulateError(const QString& description) {
        m_open = false;
        m_pending.clear();
        m_error = description;
        Q_EMIT errorOccurred(description);
    }
    QByteArray written() const { return m_written; }
    QByteArray takeWritten() {
        const QByteArray out = m_written;
        m_written.clear();
        return out;
    }
    int openCalls() const { return m_openCalls; }
    int flushCalls() const { return m_flushCalls; }

private:
    void handOnOutput() {
        if (m_pending.isEmpty())
            return;
        const std::int64_t count = m_pending.size();
        m_pending.clear();
        Q_EMIT bytesWritten(count);
    }

    QByteArray m_input;
    QByteArray m_pending;
    QByteArray m_written;
    QString m_settings = QStringLiteral("9600,n,8,1");
    QString m_error;
    int m_portNumber = 1;
    bool m_open = false;
    int m_openCalls = 0;
    int m_flushCalls = 0;
};

}  // namespace platform::fakes
