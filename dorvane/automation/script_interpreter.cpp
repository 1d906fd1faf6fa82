#include "dorvane/automation/script_interpreter.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/automation/script_file.h"
#include "platform/serial_port.h"

#include <QFile>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace dorvane::automation {

Q_LOGGING_CATEGORY(lcScript, "dorvane.script")

namespace {

const QString kNoIoPortText = QStringLiteral("No I/O port address set");

bool has(const QString& line, const char* keyword) {
    return line.contains(QLatin1String(keyword));
}

QString decimal(qint64 value) {
    return QString::number(value);
}

QChar decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

// A date, or a date with a time, as a script writes it: year first, else the locale's order.
std::optional<double> parseScriptDate(const QString& text) {
    auto iso = common::parseIsoLikeDateTime(text);
    if (iso.ok())
        return *iso;
    const QLocale locale;
    for (const QString& format :
         {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat),
          QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm"), QStringLiteral("M/d/yyyy")}) {
        const QDateTime dt = locale.toDateTime(text, format);
        if (dt.isValid())
            return common::fromQDateTime(dt);
    }
    return std::nullopt;
}

}  // namespace

ScriptInterpreter::ScriptInterpreter(ScriptServices services) : m_s(std::move(services)) {}

void ScriptInterpreter::shutDown() {
    m_shuttingDown = true;
    m_running = false;
}

void ScriptInterpreter::resetRunState() {
    m_index = 0;
    m_commandLine.clear();
    m_argument.clear();
    m_registerA = 0;
    m_ioPortAddress = 0;
    m_comPortNumber = 0;
    m_stopOnError = true;
    m_leadingZeros = false;
    m_exitRequested = false;
    m_errorCode = 0;
    m_errorText.clear();
    m_errorLine = -1;
    m_ddeTopic.clear();
    m_ddeApp.clear();
    m_ddeItem.clear();
    m_sendTimeLimitSeconds = 120;
    m_pauseCount = 0;
}

std::optional<int> ScriptInterpreter::RunScript(const QString& path) {
    if (m_running) {
        m_s.host.showStatus(QStringLiteral("Script is already running..."));
        return std::nullopt;
    }
    const common::Result<QStringList> loaded = loadScriptFile(path);
    if (!m_shuttingDown && !loaded.ok() && QFile::exists(path)) {
        m_s.host.showStatus(QStringLiteral("Can't Run Script : ") + loaded.errorText() +
                            QStringLiteral(" in ") + path);
        return std::nullopt;
    }
    if (m_shuttingDown || !loaded.ok() || loaded->isEmpty()) {
        m_s.host.showStatus(QStringLiteral("Can't Run Script : No Script Loaded or First Line Blank!"));
        return std::nullopt;
    }
    resetRunState();
    m_lines.clear();
    for (const QString& text : *loaded)
        m_lines.push_back({text, 0});
    m_lines.push_back({});
    m_lines.push_back({});
    m_running = true;

    for (;;) {
        m_commandLine = m_lines[static_cast<std::size_t>(m_index)].text.toUpper();
        showLineStatus();
        executeLine();
        ++m_index;
        if (m_stepMode && !m_shuttingDown)
            stepBox();
        const bool more = m_index < static_cast<int>(m_lines.size());
        if (!more || (m_errorCode > 0 && m_stopOnError) || !m_running || m_exitRequested)
            break;
    }
    finishRun(path);
    return m_errorCode;
}

void ScriptInterpreter::finishRun(const QString& name) {
    m_running = false;
    if (m_errorCode == 0 || m_errorCode == kCodeExit)
        m_s.host.showStatus(QStringLiteral("Script ") + name + QStringLiteral("   Finished"));
    else
        // The line that failed, not the last one run: without stop on error the run goes on.
        m_s.host.showStatus(QStringLiteral("Script Error: ") + m_errorText + QStringLiteral("  Line ") +
                            decimal(m_errorLine >= 0 ? m_errorLine : m_index - 1));
    m_stepMode = false;
    m_lines.clear();
}

void ScriptInterpreter::showLineStatus() {
    const std::size_t i = static_cast<std::size_t>(m_index);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    m_s.host.showStatus(QStringLiteral("Script [") + decimal(m_index) + QStringLiteral("] ") + stored +
                        QStringLiteral("  [A=") + decimal(m_registerA) + QLatin1Char(']'));
}

void ScriptInterpreter::stepBox() {
    const std::size_t i = static_cast<std::size_t>(m_index - 1);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    const QString gap = QStringLiteral("\n\r\n");
    m_s.host.stepBox(QStringLiteral("Script Line Number: ") + decimal(m_index - 1) + gap +
                     QStringLiteral("Command: ") + stored + gap + QStringLiteral("Port: ") +
                     decimal(m_ioPortAddress) + gap + QStringLiteral("A: ") + decimal(m_registerA) + gap +
                     QStringLiteral("Com: ") + decimal(m_comPortNumber));
}

void ScriptInterpreter::executeLine() {
    const QString& line = m_commandLine;
    if (has(line, "SENDKEYS"))
        return sendKeysCommand();
    if (has(line, "DDE_") && ddeCommand())
        return;
    if (has(line, "NOFORMATLEADINGZEROS")) {
        m_leadingZeros = false;
        return;
    }
    if (has(line, "FORMATLEADINGZEROS")) {
        m_leadingZeros = true;
        return;
    }
    if (has(line, "NOSTOPONERR")) {
        m_stopOnError = false;
        return;
    }
    if (has(line, "STOPONERROR")) {
        m_stopOnError = true;
        return;
    }
    if (has(line, "EXECUTE_SCRIPT ("))
        return executeScriptCommand();
    if (has(line, "WAIT UNTIL ("))
        return waitUntilCommand();
    if (has(line, "PAUSE ("))
        return pauseCommand();
    if (has(line, "RUN ("))
        return runCommand();
    if (has(line, "ACTIVATE"))
        return activateCommand();
    if (has(line, "COM_COMPORT =") || has(line, "COM_COMPORT="))
        return comPortCommand();
    if (has(line, "COM_SET COM"))
        return comSetCommand();
    if (has(line, "COM_CLOSE"))
        return comCloseCommand();
    if (has(line, "COM_DIAL")) {
        if (extractArgument())
            comSendCommand(common::toWindows1252(QStringLiteral("ATDT") + m_argument + QLatin1Char('\r')),
                           false);
        return;
    }
    if (has(line, "COM_SEND STRING")) {
        if (extractArgument())
            comSendCommand(common::toWindows1252(m_argument), true);
        return;
    }
    if (has(line, "COM_SEND BYTE")) {
        double number = 0.0;
        if (!extractArgument() || !argumentNumber(&number))
            return;
        const double b = common::roundHalfEven(number);
        if (!(b >= 0.0 && b <= 255.0))
            return logFailure(failure::kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
        return comSendCommand(QByteArray(1, static_cast<char>(static_cast<unsigned char>(b))), false);
    }
    if ((has(line, "A =") || has(line, "A=")) && !has(line, "IF")) {
        std::int32_t whole = 0;
        if (extractArgument() && argumentWhole(&whole))
            m_registerA = whole;
        return;
    }
    if (has(line, "IO_PORT =") || has(line, "IO_PORT="))
        return ioPortCommand();
    if (has(line, "IO_OUT") && !has(line, "W"))
        return ioOutCommand();
    if (has(line, "IO_INP"))
        return ioInpCommand();
    if (has(line, "IF A =") || has(line, "IF A="))
        return compareCommand(0);
    if (has(line, "IF A >") || has(line, "IF A>"))
        return compareCommand(1);
    if (has(line, "IF A <") || has(line, "IF A<"))
        return compareCommand(-1);
    // The bit wait goes on with the register and exit rows on the same line.
    if (has(line, "IO_WHILE"))
        ioWhileCommand();
    if (has(line, "AND A WITH"))
        return combineCommand('&');
    if (has(line, "XOR A WITH"))
        return combineCommand('^');
    if (has(line, "OR A WITH"))
        return combineCommand('|');
    if (has(line, "EXIT")) {
        m_exitRequested = true;
        if (m_errorCode == 0)
            m_errorCode = kCodeExit;
    }
}

bool ScriptInterpreter::extractArgument() {
    m_argument.clear();
    const QString& line = m_commandLine;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    // Positions counted from 1: "(" somewhere, ")" at position 3 or later and after the "(".
    if (open < 0 || close < 2 || close <= open) {
        logFailure(kCodeNoArgument, QStringLiteral("Syntax error: no argument in parentheses"));
        return false;
    }
    QString text = line.mid(open + 1, close - open - 1);
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text[a] == QLatin1Char(' '))
        ++a;
    while (b > a && text[b - 1] == QLatin1Char(' '))
        --b;
    m_argument = replaceVariables(text.mid(a, b - a));
    return true;
}

QString ScriptInterpreter::writtenArgument() {
    const QString upperLine = m_commandLine;
    const QString upperArgument = m_argument;
    const int code = m_errorCode;
    m_commandLine = m_lines[static_cast<std::size_t>(m_index)].text;
    const QString written = extractArgument() ? m_argument : upperArgument;
    m_commandLine = upperLine;
    m_argument = upperArgument;
    m_errorCode = code;
    return written;
}

bool ScriptInterpreter::argumentNumber(double* number) {
    const common::Result<double> value = common::leadingNumber(m_argument);
    if (!value.ok() || !std::isfinite(*value)) {
        logFailure(failure::kOverflow, QStringLiteral("Overflow"));
        return false;
    }
    *number = *value;
    return true;
}

bool ScriptInterpreter::argumentWhole(std::int32_t* whole) {
    double number = 0.0;
    if (!argumentNumber(&number))
        return false;
    const double floored = std::floor(number);
    if (floored < std::numeric_limits<std::int32_t>::min() ||
        floored > std::numeric_limits<std::int32_t>::max()) {
        logFailure(failure::kOverflow, QStringLiteral("Overflow"));
        return false;
    }
    *whole = static_cast<std::int32_t>(floored);
    return true;
}

QString ScriptInterpreter::replaceVariables(QString text) {
    const ScriptVariables v = m_s.host.variables();
    const auto degrees = [this](double value) {
        const double whole = std::floor(value);
        return m_leadingZeros ? common::formatNumber(whole, u"000")
                              : QString::number(static_cast<qint64>(whole));
    };
    const auto replace = [&text](const char* name, const std::function<QString()>& value) {
        if (text.contains(QLatin1String(name)))
            text.replace(QLatin1String(name), value());
    };
    replace("JUPAZ", [&] { return degrees(v.jupAzimuth); });
    replace("JUPALT", [&] { return degrees(v.jupAltitude); });
    replace("SUNAZ", [&] { return degrees(v.sunAzimuth); });
    replace("SUNALT", [&] { return degrees(v.sunAltitude); });
    replace("GMTTIME", [&] { return common::formatDate(m_s.host.gmtNow(), u"hhnn"); });
    replace("GMTLOCAL", [&] { return common::formatDate(m_s.host.pcClockNow(), u"hhnn"); });
    replace("CML3", [&] { return common::formatNumber(v.cmlIII, u"000.0", decimalSeparator()); });
    replace("IOPHASE", [&] { return common::formatNumber(v.ioPhase, u"000.0", decimalSeparator()); });
    replace("LMSTTIME", [&] { return v.lmstLabel; });
    replace("ACTIVEMODE", [&] {
        const QString names = m_s.host.activeModeNames();
        return names.isEmpty() ? QStringLiteral("NONE") : names;
    });
    return text;
}

void ScriptInterpreter::logFailure(int number, const QString& description) {
    m_errorLine = m_index;
    const std::size_t i = static_cast<std::size_t>(m_index);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    const QString record = common::formatDate(m_s.host.pcClockNow(), u"yyyy/mm/dd hh:nn:ss") +
                           QStringLiteral("   Script Error #") + decimal(number) + QStringLiteral("\r\n") +
                           description + QStringLiteral("\r\n") + QStringLiteral("Script Line: ") +
                           decimal(m_index) + QStringLiteral("  ") + stored + QStringLiteral("\r\n") +
                           QStringLiteral("Last command Parsed: ") + m_commandLine + QStringLiteral("\r\n") +
                           QStringLiteral("Last parameter parsed: ") + m_argument +
                           QStringLiteral("\r\n\r\n");
    if (!appendErrorRecord(m_s.errorLogPath, record))
        qCWarning(lcScript) << "cannot write" << m_s.errorLogPath;
    m_s.host.showStatus(QStringLiteral("Script Error Logged ") + description);
    m_errorCode = number;
    m_errorText = description;
}

void ScriptInterpreter::logAction(const QString& what) {
    const std::size_t i = static_cast<std::size_t>(m_index);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    const QString record = common::formatDate(m_s.host.pcClockNow(), u"yyyy/mm/dd hh:nn:ss") +
                           QStringLiteral("   Script ") + what + QStringLiteral("\r\n") +
                           QStringLiteral("Script Line: ") + decimal(m_index) + QStringLiteral("  ") +
                           stored + QStringLiteral("\r\n\r\n");
    if (!appendErrorRecord(m_s.errorLogPath, record))
        qCWarning(lcScript) << "cannot write" << m_s.errorLogPath;
}

bool ScriptInterpreter::waitUntil(const std::function<bool()>& done, int pollMs) {
    while (!done()) {
        if (!m_running)
            return false;
        if (!m_s.host.wait(pollMs)) {
            m_running = false;
            return false;
        }
    }
    return true;
}

void ScriptInterpreter::sendKeysCommand() {
    const QString stored = m_lines[static_cast<std::size_t>(m_index)].text;
    m_commandLine = stored;
    if (!extractArgument())
        return;
    const qsizetype open = stored.indexOf(QLatin1Char('('));
    const bool waitProcessed = stored.indexOf(QLatin1String("NOWAIT"), open) < 0;
    const common::Status sent = m_s.desktop.sendKeys(m_argument, waitProcessed);
    if (!sent.ok())
        logFailure(sent.error());
}

bool ScriptInterpreter::ddeCommand() {
    const QString& line = m_commandLine;
    if (has(line, "TOPIC")) {
        extractArgument();
        m_ddeTopic = m_argument;
    } else if (has(line, "APP")) {
        extractArgument();
        m_ddeApp = m_argument;
    } else if (has(line, "ITEM")) {
        extractArgument();
        m_ddeItem = m_argument;
    } else if (has(line, "SEND")) {
        if (m_ddeTopic.isEmpty() || m_ddeApp.isEmpty() || m_ddeItem.isEmpty()) {
            logFailure(kCodeNotReady, QStringLiteral("All DDE parameters not specified."));
            return true;
        }
        extractArgument();
        const common::Status poked = m_s.dde.poke(m_ddeApp, m_ddeTopic, m_ddeItem, m_argument);
        if (!poked.ok())
            logFailure(poked.error());
    } else {
        return false;
    }
    return true;
}

void ScriptInterpreter::executeScriptCommand() {
    if (!extractArgument())
        return;
    const int depth = m_lines[static_cast<std::size_t>(m_index)].depth + 1;
    if (depth > kMaxNestingDepth)
        return logFailure(failure::kOutOfStack,
                          QStringLiteral("Out of stack space: scripts nested too deep"));
    const QString path = writtenArgument();
    const common::Result<QStringList> nested = loadScriptFile(path);
    if (!nested.ok()) {
        m_s.host.showStatus(nested.errorText() + QStringLiteral(" in ") + path);
        return;
    }
    if (static_cast<qsizetype>(m_lines.size()) + nested->size() + 2 > kMaxRunLines)
        return logFailure(failure::kSubscriptOutOfRange,
                          QStringLiteral("Subscript out of range: script too long"));
    std::vector<Line> inserted;
    for (const QString& text : *nested)
        inserted.push_back({text, depth});
    inserted.push_back({QString(), depth});
    inserted.push_back({QString(), depth});
    m_lines.insert(m_lines.begin() + m_index + 1, inserted.begin(), inserted.end());
}

void ScriptInterpreter::waitUntilCommand() {
    const bool hasTime = m_commandLine.contains(QLatin1Char(':'));
    const bool hasDate = m_commandLine.contains(QLatin1Char('/'));
    if (!hasTime && !hasDate)
        return;
    if (!extractArgument())
        return;
    const QString waiting = QStringLiteral("Script Waiting for ") + m_argument;
    const auto showWaiting = [&] {
        if (m_s.host.status() != waiting)
            m_s.host.showStatus(waiting);
    };
    std::function<bool()> reached;
    if (hasDate) {
        const std::optional<double> target = parseScriptDate(m_argument);
        if (!target)
            return logFailure(failure::kTypeMismatch, QStringLiteral("Type mismatch"));
        // A date with a time waits for that moment; a date alone for the start of its day.
        const double moment = hasTime ? *target : std::floor(*target);
        reached = [this, moment] { return m_s.host.gmtNow() >= moment - 0.5 / 86400.0; };
    } else {
        const common::Result<double> target = common::parseTimeOfDay(m_argument);
        if (!target.ok())
            return logFailure(failure::kTypeMismatch, QStringLiteral("Type mismatch"));
        const long targetSecond = std::lround(*target * 86400.0);
        reached = [this, targetSecond] {
            const common::DateFields f = common::fieldsFromDate(m_s.host.gmtNow());
            return f.hour * 3600L + f.minute * 60L + static_cast<long>(f.second) >= targetSecond;
        };
    }
    if (!reached()) {
        showWaiting();
        if (!waitUntil([&] { return reached(); }, 250))
            return;
    }
    showLineStatus();
}

void ScriptInterpreter::pauseCommand() {
    double number = 0.0;
    if (!extractArgument() || !argumentNumber(&number))
        return;
    const auto seconds = common::toInt32(number);
    if (!seconds.ok())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    const bool clockWasRunning = m_s.host.clockRunning();
    m_s.host.setClockRunning(false);
    m_pauseCount = *seconds;
    std::int64_t nextTick = m_s.host.monotonicMs() + 1000;
    while (m_pauseCount > 0) {
        if (!waitUntil([&] { return m_s.host.monotonicMs() >= nextTick; }, 100))
            break;
        nextTick += 1000;
        --m_pauseCount;
        m_s.host.showStatus(QStringLiteral("Pause : ") + decimal(m_pauseCount));
    }
    m_s.host.setClockRunning(clockWasRunning);
    if (m_running)
        showLineStatus();
}

void ScriptInterpreter::runCommand() {
    if (!extractArgument())
        return;
    const QString program = writtenArgument();
    const common::Status started = m_s.desktop.startProgram(program, true);
    if (!started.ok())
        return logFailure(started.error());
    logAction(QStringLiteral("started program: ") + program);
}

void ScriptInterpreter::activateCommand() {
    if (!extractArgument() || m_argument.isEmpty())
        return;
    if (m_s.desktop.windowExists(m_argument)) {
        const common::Status done = m_s.desktop.activateWindow(m_argument);
        if (!done.ok())
            logFailure(done.error());
        return;
    }
    const QString program = writtenArgument();
    const common::Status started = m_s.desktop.startProgram(program, false);
    if (!started.ok())
        return logFailure(started.error());
    logAction(QStringLiteral("started program: ") + program);
}

bool ScriptInterpreter::openSerialPort() {
    if (m_s.serial.isOpen())
        return true;
    if (!m_s.serial.open()) {
        logFailure(failure::kInvalidPort, m_s.serial.errorString());
        return false;
    }
    return true;
}

void ScriptInterpreter::comPortCommand() {
    std::int32_t number = 0;
    if (!extractArgument() || !argumentWhole(&number))
        return;
    if (number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    m_comPortNumber = number;
    if (m_s.serial.isOpen()) {
        if (m_s.serial.portNumber() != number)
            logFailure(failure::kPortAlreadyOpen, QStringLiteral("Port already open"));
        return;
    }
    if (number < 1)
        return logFailure(failure::kInvalidPort, QStringLiteral("Invalid port number"));
    m_s.serial.setPortNumber(number);
    openSerialPort();
}

void ScriptInterpreter::comSetCommand() {
    if (!extractArgument())
        return;
    if (m_s.serial.isOpen())
        m_s.serial.close();
    if (!openSerialPort()) {
        m_errorCode = kCodeNotReady;  // the port's own failure has been logged
        return;
    }
    if (!m_s.serial.setSettings(m_argument))
        logFailure(failure::kInvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_s.serial.close();
}

void ScriptInterpreter::comCloseCommand() {
    if (m_s.serial.isOpen())
        m_s.serial.close();
}

void ScriptInterpreter::comSendCommand(const QByteArray& bytes, bool closeWhenStopped) {
    if (!openSerialPort())
        return;
    // Every send waits until its output has drained, so there is no output of ours left to
    // discard; clearing the port here would throw away bytes the driver still holds.
    if (m_s.serial.write(bytes) != bytes.size())
        return logFailure(failure::kInvalidPort, m_s.serial.errorString());
    const std::int64_t start = m_s.host.monotonicMs();
    const std::int64_t limitMs = static_cast<std::int64_t>(m_sendTimeLimitSeconds) * 1000;
    while (!m_s.serial.waitForBytesWritten(10)) {
        if (!m_s.serial.isOpen())
            return logFailure(failure::kInvalidPort, m_s.serial.errorString());
        if (m_s.host.monotonicMs() - start > limitMs) {
            return logFailure(kCodeSendTimeout, QStringLiteral("Time limit reached sending to the COM port"));
        }
        if (!m_running || !m_s.host.wait(50)) {
            m_running = false;
            if (closeWhenStopped)
                m_s.serial.close();
            return;
        }
    }
}

void ScriptInterpreter::ioPortCommand() {
    std::int32_t address = 0;
    if (!extractArgument() || !argumentWhole(&address))
        return;
    if (address < 0 || address > 32767)
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    m_ioPortAddress = static_cast<std::uint16_t>(address);
    if (address == 0)
        logFailure(kCodeNoIoPort, kNoIoPortText);
}

void ScriptInterpreter::ioOutCommand() {
    if (m_ioPortAddress == 0) {
        logFailure(kCodeNoIoPort, kNoIoPortText);
        return;
    }
    const auto value = static_cast<std::uint16_t>(static_cast<std::uint32_t>(m_registerA));
    const common::Status written = m_s.ioPorts.write16(m_ioPortAddress, value);
    if (!written.ok())
        return logFailure(written.error());
    logAction(QStringLiteral("wrote ") + decimal(value) + QStringLiteral(" to port ") +
              decimal(m_ioPortAddress));
}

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
    if (ioRead() && !m_s.host.wait(0))
        m_running = false;
}

void ScriptInterpreter::ioWhileCommand() {
    double bit = 0.0;
    if (!extractArgument() || !argumentNumber(&bit))
        return;
    const double mask = std::floor(std::pow(2.0, bit));
    if (!(mask >= 1.0 && mask <= 32768.0))
        return logFailure(failure::kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    if (m_ioPortAddress == 0) {
        logFailure(kCodeNoIoPort, kNoIoPortText);
        return;
    }
    if (!has(m_commandLine, "INP"))
        return;
    const std::int32_t bits = static_cast<std::int32_t>(mask);
    const auto readWhile = [&](bool whileSet) {
        while (((m_registerA & bits) != 0) == whileSet) {
            if (!ioRead() || m_errorCode != 0 || !m_running)
                return;
            if (!m_s.host.wait(10)) {
                m_running = false;
                return;
            }
        }
    };
    if (has(m_commandLine, "HIGH"))
        readWhile(false);
    if (has(m_commandLine, "LOW"))
        readWhile(true);
}

void ScriptInterpreter::compareCommand(int sign) {
    double number = 0.0;
    if (!extractArgument() || !argumentNumber(&number))
        return;
    const double a = m_registerA;
    const bool holds = sign == 0 ? a == number : sign > 0 ? a > number : a < number;
    if (!holds)
        ++m_index;
}

void ScriptInterpreter::combineCommand(char op) {
    std::int32_t whole = 0;
    if (!extractArgument() || !argumentWhole(&whole))
        return;
    if (op == '&')
        m_registerA &= whole;
    else if (op == '^')
        m_registerA ^= whole;
    else
        m_registerA |= whole;
}

}  // namespace dorvane::automation
