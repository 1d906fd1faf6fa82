// SerialPort on QSerialPort, and the settings text ("57600,n,8,1").

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include "platform/serial_port.h"
#include "platform/settings_store.h"

namespace platform {

// Fills a local copy and hands it over only when all four parts are valid, so a failure leaves
// *out untouched. out may be null when only the check is wanted. "9600, E,7,1.5" gives baud 9600,
// parity 'e', 7 data bits and stopBits 15.
bool parseSerialSettings(const QString& text, SerialSettings* out) {
    // Empty parts are kept, so "9600,n,8," has four parts and fails at the stop bits, while
    // "9600,n,8" fails here.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    SerialSettings s;

    bool ok = false;
    // Parsed wide and range-checked first, so the cast to int below cannot lose digits.
    const qlonglong baud = parts[0].trimmed().toLongLong(&ok);
    if (!ok || baud < 50 || baud > 4000000)
        return false;
    s.baud = static_cast<int>(baud);

    const QString parity = parts[1].trimmed().toLower();
    // The length test comes first because an empty part has no character 0 to look at.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity[0]))
        return false;
    s.parity = static_cast<char>(parity[0].unicode());

    // The accepted range 5 to 8 equals the values of QSerialPort::DataBits, which lets apply()
    // cast the number directly.
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return false;
    s.dataBits = dataBits;

    // Compared as text, not as a number: "1.0" is refused. One and a half becomes 15 to fit an
    // int, and formatSettings() and apply() test for that value.
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("2"))
        s.stopBits = 2;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 15;
    else
        return false;

    if (out)
        *out = s;
    return true;
}

namespace {

// The reverse of parseSerialSettings(), in normal form: settings given as "9600, N,8,1" come back
// as "9600,n,8,1".
QString formatSettings(const SerialSettings& s) {
    const QString stop = s.stopBits == 15 ? QStringLiteral("1.5") : QString::number(s.stopBits);
    return QStringLiteral("%1,%2,%3,%4").arg(s.baud).arg(QLatin1Char(s.parity)).arg(s.dataBits).arg(stop);
}

// Port number and line settings are kept here while the port is closed, and open() passes them to
// m_port. On a closed port the input and output calls do nothing and return -1, 0, false or empty
// bytes.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort(const SettingsStore* settings, QString app, QObject* parent)
        : SerialPort(parent), m_settings(settings), m_app(std::move(app)) {
        connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::received);
        connect(&m_port, &QSerialPort::bytesWritten, this, &SerialPort::bytesWritten);
        // Errors take the detour through onError(), which decides whether the port must be closed
        // before anyone is told.
        connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
    }

    // Takes effect at the next open(); a port already open stays on its device, although
    // deviceName() answers for the new number at once.
    void setPortNumber(int portNumber) override { m_portNumber = portNumber; }
    int portNumber() const override { return m_portNumber; }

    QString deviceName() const override { return serialDevicePath(m_settings, m_app, m_portNumber); }

    bool setSettings(const QString& settingsText) override {
        SerialSettings s;
        if (!parseSerialSettings(settingsText, &s)) {
            m_error = QStringLiteral("Invalid port settings \"%1\"").arg(settingsText);
            return false;
        }
        m_serial = s;
        // On a closed port the settings are only remembered, and open() applies them.
        if (m_port.isOpen() && !apply())
            return false;
        return true;
    }
    QString settings() const override { return formatSettings(m_serial); }

    bool open() override {
        if (m_port.isOpen()) {
            m_error = QStringLiteral("Port already open");
            return false;
        }
        const QString device = deviceName();
        if (device.isEmpty()) {
            m_error = QStringLiteral("Invalid port number %1").arg(m_portNumber);
            return false;
        }
        m_port.setPortName(device);
        m_error.clear();
        // While this is set, onError() ignores what open() and apply() raise, so a failed opening
        // is reported once, by the return value, and not by errorOccurred() as well.
        m_opening = true;
        const bool ok = m_port.open(QIODevice::ReadWrite) && apply();
        if (!ok) {
            // apply() leaves its own reason in m_error; an empty text means that opening the
            // device failed. It is read before close(), which may change the port's error.
            if (m_error.isEmpty())
                m_error = m_port.errorString();
            // Closing a port that never opened raises "not open", which must not hide the reason.
            if (m_port.isOpen())
                m_port.close();
            m_opening = false;
            return false;
        }
        m_opening = false;
        m_error.clear();
        // Drops bytes left in the buffers from before, so reading starts with fresh input.
        m_port.clear(QSerialPort::AllDirections);
        return true;
    }
    void close() override {
        if (m_port.isOpen())
            m_port.close();
    }
    bool isOpen() const override { return m_port.isOpen(); }
    QString errorString() const override { return m_error; }

    std::int64_t write(const QByteArray& bytes) override {
        return m_port.isOpen() ? m_port.write(bytes) : -1;
    }
    std::int64_t bytesToWrite() const override { return m_port.isOpen() ? m_port.bytesToWrite() : 0; }
    bool waitForBytesWritten(int timeoutMs) override {
        if (!m_port.isOpen())
            return false;
        // QSerialPort reports false when there is nothing to write, but for the caller an empty
        // queue means that all output has left.
        if (m_port.bytesToWrite() == 0)
            return true;
        return m_port.waitForBytesWritten(timeoutMs);
    }
    std::int64_t inputCount() const override { return m_port.isOpen() ? m_port.bytesAvailable() : 0; }
    QByteArray read(std::int64_t maxBytes) override {
        return m_port.isOpen() && maxBytes > 0 ? m_port.read(maxBytes) : QByteArray();
    }
    QByteArray readAll() override { return m_port.isOpen() ? m_port.readAll() : QByteArray(); }
    void flush() override {
        if (!m_port.isOpen())
            return;
        m_port.clear(QSerialPort::AllDirections);
        m_port.readAll();  // what Qt had already buffered
    }

private:
    // Needs an open port, which both callers ensure. The chain stops at the first setting the
    // device refuses, so m_error describes that one. Flow control is not part of the settings text
    // and is always switched off.
    bool apply() {
        static const auto parity = [](char p) {
            switch (p) {
                case 'e':
                    return QSerialPort::EvenParity;
                case 'o':
                    return QSerialPort::OddParity;
                case 'm':
                    return QSerialPort::MarkParity;
                case 's':
                    return QSerialPort::SpaceParity;
                default:
                    return QSerialPort::NoParity;
            }
        };
        const auto stop = m_serial.stopBits == 2    ? QSerialPort::TwoStop
                          : m_serial.stopBits == 15 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop;
        const bool ok = m_port.setBaudRate(m_serial.baud) &&
                        m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_serial.dataBits)) &&
                        m_port.setParity(parity(m_serial.parity)) && m_port.setStopBits(stop) &&
                        m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok)
            m_error = m_port.errorString();
        return ok;
    }

    void onError(QSerialPort::SerialPortError error) {
        // A timeout only means that a wait ran out, not that the port failed. The NoError test
        // also catches the signal that clearError() below raises itself.
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || m_opening)
            return;
        // Copied before clearError(), which resets the port's text too.
        m_error = m_port.errorString();
        m_port.clearError();
        // Other errors are only noted in m_error and leave the port open.
        const bool fatal = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                           error == QSerialPort::WriteError || error == QSerialPort::UnknownError;
        if (!fatal)
            return;
        // The timer below carries its own copy of the text, because open() could clear m_error
        // before the event loop gets there. With this as its context, the call is dropped if the
        // port is deleted first.
        if (m_port.isOpen())
            m_port.close();
        // Reported from the event loop, closed already, so a handler may reopen or delete the port.
        QTimer::singleShot(0, this, [this, text = m_error] { Q_EMIT errorOccurred(text); });
    }

    // Not owned and may be null; otherwise it must outlive the port, since deviceName() reads it
    // on each call.
    const SettingsStore* m_settings;
    QString m_app;
    QSerialPort m_port;
    SerialSettings m_serial;
    int m_portNumber = 1;
    bool m_opening = false;
    QString m_error;
};

}  // namespace

std::unique_ptr<SerialPort> makeSerialPort(const SettingsStore* settings, const QString& app,
                                           QObject* parent) {
    // The returned pointer owns the port, which is also a child of parent when one is given, so it
    // must be released before parent is destroyed.
    return std::make_unique<QtSerialPort>(settings, app, parent);
}

QString serialDevicePath(const SettingsStore* settings, const QString& app, int portNumber) {
    if (portNumber < 1)
        return QString();
    if (settings) {
        // Port 3 looks up "COM3"; if that is missing or blank, the result is /dev/ttyS2. A named
        // path is returned without checking that it exists.
        const QString named =
            settings->value(app, QStringLiteral("SerialDevices"), QStringLiteral("COM%1").arg(portNumber))
                .trimmed();
        if (!named.isEmpty())
            return named;
    }
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QString serialPortName(const SettingsStore* settings, const QString& app, int portNumber) {
    const QString path = serialDevicePath(settings, app, portNumber);
    if (path.isEmpty())
        return QString();
    // /dev/ttyS* nodes exist without hardware: only the system's list tells a real port.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (info.systemLocation() == path)
            return path;
    // Looked up again because serialDevicePath() does not tell a configured path from the default.
    // A configured path may be one the system's list lacks, such as a symbolic link, so there it
    // is enough that it exists; a default path missing from the list gives an empty result.
    const bool named =
        settings &&
        !settings->value(app, QStringLiteral("SerialDevices"), QStringLiteral("COM%1").arg(portNumber))
             .trimmed()
             .isEmpty();
    return named && QFileInfo::exists(path) ? path : QString();
}

}  // namespace platform
