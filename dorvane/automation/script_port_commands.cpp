// The commands of the serial port (COM_) and of the I/O port (IO_), which read into and write
// from register A.

#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/automation/script_interpreter.h"
#include "dorvane/automation/script_text.h"
#include "platform/serial_port.h"

#include <QObject>

#include <cmath>
#include <limits>

namespace dorvane::automation {

namespace {

// Drives the two kinds of port for a running script. A command gets its argument through take(),
// converts it with whole() or number() where it needs a value, and returns without touching the
// port if either yields nothing. The three serial sends meet in comSend(), which opens the port on
// demand and holds the script until the output has left. The I/O commands depend on an address set
// earlier by ioPortCommand(), where 0 means none, and exchange their values through register A.
// Failures are reported with logFailure().
const QString kNoIoPortText = QStringLiteral("No I/O port address set");

}  // namespace

// An open port is taken as it is. A failure is logged here, so callers need not log it again.
bool ScriptInterpreter::openSerialPort() {
    if (m_s.serial.isOpen())
        return true;
    if (!m_s.serial.open()) {
        logFailure(failure::kInvalidPort, m_s.serial.errorString());
        return false;
    }
    return true;
}

void ScriptInterpreter::comPortCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<std::int32_t> number = text ? whole(*text) : std::nullopt;
    if (!number)
        return;
    // Checked before anything is stored: 40000 logs an overflow and leaves the previous port
    // number in place.
    if (*number < std::numeric_limits<std::int16_t>::min() ||
        *number > std::numeric_limits<std::int16_t>::max())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    // Stored ahead of the checks below, so ComPortNumber() also reports a number that is then
    // refused.
    m_comPortNumber = *number;
    // An open port is not switched. Naming its own number again changes nothing; another number is
    // logged as a failure and the old port stays open until it is closed.
    if (m_s.serial.isOpen()) {
        if (m_s.serial.portNumber() != *number)
            logFailure(failure::kPortAlreadyOpen, QStringLiteral("Port already open"));
        return;
    }
    if (*number < 1)
        return logFailure(failure::kInvalidPort, QStringLiteral("Invalid port number"));
    m_s.serial.setPortNumber(*number);
    openSerialPort();
}

void ScriptInterpreter::comSetCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> settings = take(line, argument);
    if (!settings)
        return;
    // The port is reopened for the settings and closed again at the end, even when they are
    // refused. A later send opens it itself.
    if (m_s.serial.isOpen())
        m_s.serial.close();
    if (!openSerialPort()) {
        // Assigned after openSerialPort() has logged, so this code is the one that remains.
        m_errorCode = kCodeNotReady;  // the port's own failure has been logged
        return;
    }
    if (!m_s.serial.setSettings(*settings))
        logFailure(failure::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_s.serial.close();
}

void ScriptInterpreter::comCloseCommand() {
    if (m_s.serial.isOpen())
        m_s.serial.close();
}

void ScriptInterpreter::comDialCommand(const Line& line, const Argument& argument) {
    // A number 555 goes out as "ATDT555" and a carriage return. False leaves the port open if the
    // script is stopped during the send.
    if (const std::optional<QString> number = take(line, argument))
        comSend(common::toWindows1252(QStringLiteral("ATDT") + *number + QLatin1Char('\r')), false);
}

void ScriptInterpreter::comSendStringCommand(const Line& line, const Argument& argument) {
    // take() works on the upper-case argument by default, so the text is sent in upper case, and
    // no carriage return is added.
    if (const std::optional<QString> text = take(line, argument))
        comSend(common::toWindows1252(*text), true);
}

void ScriptInterpreter::comSendByteCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> value = text ? number(*text) : std::nullopt;
    if (!value)
        return;
    // Halves go to the even neighbour: 2.5 becomes 2, and 255.5 becomes 256 and is refused. The
    // negated range test also refuses a NaN.
    const double b = common::roundHalfEven(*value);
    if (!(b >= 0.0 && b <= 255.0))
        return logFailure(failure::kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    comSend(QByteArray(1, static_cast<char>(static_cast<unsigned char>(b))), false);
}

void ScriptInterpreter::comSend(const QByteArray& bytes, bool closeWhenStopped) {
    if (!openSerialPort())
        return;
    // Every send waits until its output has drained, so there is no output of ours left to
    // discard; clearing the port here would throw away bytes the driver still holds.
    if (m_s.serial.write(bytes) != bytes.size())
        return logFailure(failure::kInvalidPort, m_s.serial.errorString());
    // The port says when output leaves and when it fails; the wait ends at those signals.
    bool portFailed = false;
    // A port that closed has not drained: its output was lost.
    const auto drained = [this] { return m_s.serial.isOpen() && m_s.serial.bytesToWrite() == 0; };
    // Context object of both connections. It is destroyed on every return, before portFailed, so
    // no signal can reach the lambda after the flag it refers to is gone.
    QObject listening;
    QObject::connect(&m_s.serial, &platform::SerialPort::bytesWritten, &listening,
                     [this] { m_s.host.wake(); });
    QObject::connect(&m_s.serial, &platform::SerialPort::errorOccurred, &listening, [this, &portFailed] {
        portFailed = true;
        m_s.host.wake();
    });
    // Widened before multiplying, so a large limit cannot overflow an int. The initial 120 seconds
    // give 120000 ms.
    const std::int64_t deadline =
        m_s.host.monotonicMs() + static_cast<std::int64_t>(m_sendTimeLimitSeconds) * 1000;
    for (;;) {
        // Asked before the failure and the time limit, so output that has left counts as sent even
        // if either arrived meanwhile.
        if (drained())
            return;
        if (portFailed || !m_s.serial.isOpen())
            return logFailure(failure::kInvalidPort, m_s.serial.errorString());
        const std::int64_t left = deadline - m_s.host.monotonicMs();
        if (left <= 0)
            return logFailure(kCodeSendTimeout, QStringLiteral("Time limit reached sending to the COM port"));
        // A wait can also end early (Escape), so it is waited again for what is left.
        if (!m_running || !m_s.host.waitFor(static_cast<int>(left),
                                            [&] { return drained() || portFailed || !m_running; })) {
            // Reached when the script was stopped or the program is ending; clearing the flag
            // makes both end the run.
            m_running = false;
            if (closeWhenStopped)
                m_s.serial.close();
            return;
        }
    }
}

void ScriptInterpreter::ioPortCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<std::int32_t> address = text ? whole(*text) : std::nullopt;
    if (!address)
        return;
    // The upper limit is that of a signed 16-bit number, although the address is kept unsigned.
    if (*address < 0 || *address > 32767)
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    m_ioPortAddress = static_cast<std::uint16_t>(*address);
    // Zero is stored as well as logged, so it clears an earlier address and later reads and writes
    // are refused.
    if (*address == 0)
        logFailure(kCodeNoIoPort, kNoIoPortText);
}

void ScriptInterpreter::ioOutCommand() {
    if (m_ioPortAddress == 0) {
        logFailure(kCodeNoIoPort, kNoIoPortText);
        return;
    }
    // Keeps the low 16 bits of A: -1 is written as 65535 and 65537 as 1.
    const auto value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(m_registerA));
    const common::Status written = m_s.ioPorts.write16(m_ioPortAddress, value);
    if (!written.ok())
        return logFailure(written.error());
    logAction(QStringLiteral("wrote ") + decimal(value) + QStringLiteral(" to port ") +
              decimal(m_ioPortAddress));
}

// Callers check the address first. A successful read sets A to 0 through 65535; a failed one
// leaves A as it was.
bool ScriptInterpreter::ioRead() {
    const common::Result<std::uint16_t> value = m_s.ioPorts.read16(m_ioPortAddress);
    if (!value.ok()) {
        logFailure(value.error());
        return false;
    }
    m_registerA = *value;
    m_s.host.showStatus(QStringLiteral("Script Returned ") + decimal(m_registerA) +
                        QStringLiteral(" from Port ") + decimal(m_ioPortAddress));
    return true;
}

void ScriptInterpreter::ioInpCommand() {
    if (m_ioPortAddress == 0) {
        logFailure(kCodeNoIoPort, kNoIoPortText);
        return;
    }
    if (ioRead())
        letPlannerRun(0);
}

void ScriptInterpreter::ioWhileCommand(const Line& line, const Argument& argument, BitWait bitWait) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> bit = text ? number(*text) : std::nullopt;
    if (!bit)
        return;
    // Bit 3 gives the mask 8. Bits 0 to 15 pass; 16 gives 65536, and -1 gives 0 after rounding
    // down, so both are refused.
    const double mask = std::floor(std::pow(2.0, *bit));
    if (!(mask >= 1.0 && mask <= 32768.0))
        return logFailure(failure::kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    if (m_ioPortAddress == 0) {
        logFailure(kCodeNoIoPort, kNoIoPortText);
        return;
    }
    if (!bitWait.reads)
        return;
    const std::int32_t bits = static_cast<std::int32_t>(mask);
    const auto readWhile = [&](bool whileSet) {
        // A is tested before the port is read, so a bit that already stands as wanted ends the
        // wait without a read. With bit 3 and A = 0, waiting for high reads until A holds 8.
        while (((m_registerA & bits) != 0) == whileSet) {
            // A nonzero run code ends the wait, whichever line set it.
            if (!ioRead() || m_errorCode != 0 || !m_running)
                return;
            // The pause between reads lets events through; without it the planner would freeze and
            // a stop could not arrive.
            if (!letPlannerRun(10))
                return;
        }
    };
    if (bitWait.untilHigh)
        readWhile(false);
    if (bitWait.untilLow)
        readWhile(true);
}

}  // namespace dorvane::automation
