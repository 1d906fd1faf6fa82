#pragma once
// The serial-port role: port chosen by number, settings text such as "57600,n,8,1",
// open and close, input, output, input count, receive event and flush.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

class SettingsStore;

struct SerialSettings {
    int baud = 9600;
    char parity = 'n';  // n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;  // 1 or 2 (1.5 is stored as 15)
};

// Parses "9600,n,8,1"; nullopt-like failure is signalled by ok=false.
bool parseSerialSettings(const QString& text, SerialSettings* out);

class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    virtual void setPortNumber(int portNumber) = 0;
    virtual int portNumber() const = 0;
    // Device path used for the port number.
    virtual QString deviceName() const = 0;
    virtual bool setSettings(const QString& settingsText) = 0;
    virtual QString settings() const = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;

    virtual std::int64_t write(const QByteArray& bytes) = 0;
    // Output written but not yet handed to the device; bytesWritten() tells when it goes.
    virtual std::int64_t bytesToWrite() const = 0;
    // Blocks at most timeoutMs until queued output has left.
    virtual bool waitForBytesWritten(int timeoutMs) = 0;
    // Bytes waiting in the input buffer.
    virtual std::int64_t inputCount() const = 0;
    virtual QByteArray read(std::int64_t maxBytes) = 0;
    virtual QByteArray readAll() = 0;
    // Discards what is waiting in the input (and output) buffers.
    virtual void flush() = 0;

Q_SIGNALS:
    // Bytes arrived; inputCount() tells how many are waiting.
    void received();
    // Output was handed to the device, from the event loop after write(); bytesToWrite() tells
    // what is still waiting.
    void bytesWritten(std::int64_t bytes);
    // The port failed (device gone, read error); the port is closed afterwards.
    void errorOccurred(const QString& description);
};

// Real serial port on QSerialPort. Port number n maps to the device named by setting
// "COMn" in section "SerialDevices" of application title app, else /dev/ttyS<n-1>.
std::unique_ptr<SerialPort> makeSerialPort(const SettingsStore* settings, const QString& app,
                                           QObject* parent = nullptr);

// The device path port number n stands for under that mapping; empty below 1.
QString serialDevicePath(const SettingsStore* settings, const QString& app, int portNumber);

// The name the system gives port n: its device path when such a serial device is present
// (a device named in "SerialDevices" counts when it exists), else empty.
QString serialPortName(const SettingsStore* settings, const QString& app, int portNumber);

}  // namespace platform
