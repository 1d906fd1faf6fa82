#include "dorvane/automation/script_interpreter.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/automation/script_file.h"
#include "platform/serial_port.h"

#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QObject>

#include <cmath>
#include <limits>

namespace dorvane::automation {

Q_LOGGING_CATEGORY(lcScript, "dorvane.script")

namespace {

const QString kNoIoPortText = QStringLiteral("No I/O port address set");

bool has(const QString& line, const char* word) {
    return line.contains(QLatin1String(word));
}

// The text between the first "(" and the last ")", blanks trimmed; positions counted from 1,
// ")" must stand at position 3 or later and after the "(".
std::optional<QString> between(const QString& line) {
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < 2 || close <= open)
        return std::nullopt;
    const QString text = line.mid(open + 1, close - open - 1);
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text[a] == QLatin1Char(' '))
        ++a;
    while (b > a && text[b - 1] == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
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
    m_parsedLine.clear();
    m_parsedArgument.clear();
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
        const ScriptLine& stored = m_lines[static_cast<std::size_t>(m_index)];
        const Line line{stored.text, stored.text.toUpper(), stored.depth};
        showLineStatus();
        executeLine(line);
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

const std::vector<ScriptInterpreter::Keyword>& ScriptInterpreter::keywords() {
    using S = ScriptInterpreter;
    // Matched in this order in the upper-case line: a keyword held inside a longer one comes
    // after it or excludes its extra word ("A =" is no "IF A =").
    static const std::vector<Keyword> table = {
        {"SENDKEYS", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) {
             // Only an upper-case NOWAIT after the "(" sends without waiting.
             s.sendKeysCommand(l, a, l.written.indexOf(QLatin1String("NOWAIT"), l.written.indexOf(u'(')) < 0);
         },
         false},
        {"DDE_", nullptr, "TOPIC", nullptr,
         [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeTopic); }, false},
        {"DDE_", nullptr, "APP", nullptr,
         [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeApp); }, false},
        {"DDE_", nullptr, "ITEM", nullptr,
         [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeItem); }, false},
        {"DDE_", nullptr, "SEND", nullptr, [](S& s, const Line& l, const Argument& a) { s.ddeSend(l, a); },
         false},
        {"NOFORMATLEADINGZEROS", nullptr, nullptr, nullptr,
         [](S& s, const Line&, const Argument&) { s.m_leadingZeros = false; }, false},
        {"FORMATLEADINGZEROS", nullptr, nullptr, nullptr,
         [](S& s, const Line&, const Argument&) { s.m_leadingZeros = true; }, false},
        {"NOSTOPONERR", nullptr, nullptr, nullptr,
         [](S& s, const Line&, const Argument&) { s.m_stopOnError = false; }, false},
        {"STOPONERROR", nullptr, nullptr, nullptr,
         [](S& s, const Line&, const Argument&) { s.m_stopOnError = true; }, false},
        {"EXECUTE_SCRIPT (", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.executeScriptCommand(l, a); }, false},
        {"WAIT UNTIL (", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.waitUntilCommand(l, a); }, false},
        {"PAUSE (", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.pauseCommand(l, a); }, false},
        {"RUN (", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.runCommand(l, a); }, false},
        {"ACTIVATE", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.activateCommand(l, a); }, false},
        {"COM_COMPORT =", "COM_COMPORT=", nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.comPortCommand(l, a); }, false},
        {"COM_SET COM", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.comSetCommand(l, a); }, false},
        {"COM_CLOSE", nullptr, nullptr, nullptr,
         [](S& s, const Line&, const Argument&) { s.comCloseCommand(); }, false},
        {"COM_DIAL", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.comDialCommand(l, a); }, false},
        {"COM_SEND STRING", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.comSendStringCommand(l, a); }, false},
        {"COM_SEND BYTE", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.comSendByteCommand(l, a); }, false},
        {"A =", "A=", nullptr, "IF", [](S& s, const Line& l, const Argument& a) { s.setRegister(l, a); },
         false},
        {"IO_PORT =", "IO_PORT=", nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.ioPortCommand(l, a); }, false},
        {"IO_OUT", nullptr, nullptr, "W", [](S& s, const Line&, const Argument&) { s.ioOutCommand(); },
         false},
        {"IO_INP", nullptr, nullptr, nullptr, [](S& s, const Line&, const Argument&) { s.ioInpCommand(); },
         false},
        {"IF A =", "IF A=", nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, 0); }, false},
        {"IF A >", "IF A>", nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, 1); }, false},
        {"IF A <", "IF A<", nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, -1); }, false},
        // The bit wait goes on with the register and exit rows on the same line.
        {"IO_WHILE", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) {
             s.ioWhileCommand(l, a, {has(l.upper, "INP"), has(l.upper, "HIGH"), has(l.upper, "LOW")});
         },
         true},
        {"AND A WITH", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '&'); }, false},
        {"XOR A WITH", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '^'); }, false},
        {"OR A WITH", nullptr, nullptr, nullptr,
         [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '|'); }, false},
        {"EXIT", nullptr, nullptr, nullptr, [](S& s, const Line&, const Argument&) { s.exitCommand(); },
         false},
    };
    return table;
}

bool ScriptInterpreter::matches(const Keyword& keyword, const QString& upperLine) {
    const bool spelled =
        has(upperLine, keyword.spelling) || (keyword.otherSpelling && has(upperLine, keyword.otherSpelling));
    return spelled && (!keyword.alsoHolding || has(upperLine, keyword.alsoHolding)) &&
           (!keyword.notHolding || !has(upperLine, keyword.notHolding));
}

ScriptInterpreter::Argument ScriptInterpreter::argumentOf(const Line& line) {
    return {between(line.upper), between(line.written)};
}

void ScriptInterpreter::executeLine(const Line& line) {
    m_parsedLine = line.upper;
    const Argument argument = argumentOf(line);
    for (const Keyword& keyword : keywords()) {
        if (!matches(keyword, line.upper))
            continue;
        keyword.handler(*this, line, argument);
        if (!keyword.laterRowsRun)
            return;
    }
}

std::optional<QString> ScriptInterpreter::take(const Line& line, const Argument& argument, Case which) {
    if (which == Case::Written)
        m_parsedLine = line.written;
    m_parsedArgument.clear();
    const std::optional<QString>& raw = which == Case::Written ? argument.written : argument.upper;
    if (!raw) {
        logFailure(kCodeNoArgument, QStringLiteral("Syntax error: no argument in parentheses"));
        return std::nullopt;
    }
    m_parsedArgument = replaceVariables(*raw);
    return m_parsedArgument;
}

QString ScriptInterpreter::writtenText(const Argument& argument) {
    return argument.written ? replaceVariables(*argument.written) : m_parsedArgument;
}

std::optional<double> ScriptInterpreter::number(const QString& argument) {
    const common::Result<double> value = common::leadingNumber(argument);
    if (!value.ok() || !std::isfinite(*value)) {
        logFailure(failure::kOverflow, QStringLiteral("Overflow"));
        return std::nullopt;
    }
    return *value;
}

std::optional<std::int32_t> ScriptInterpreter::whole(const QString& argument) {
    const std::optional<double> value = number(argument);
    if (!value)
        return std::nullopt;
    const double floored = std::floor(*value);
    if (floored < std::numeric_limits<std::int32_t>::min() ||
        floored > std::numeric_limits<std::int32_t>::max()) {
        logFailure(failure::kOverflow, QStringLiteral("Overflow"));
        return std::nullopt;
    }
    return static_cast<std::int32_t>(floored);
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
                           QStringLiteral("Last command Parsed: ") + m_parsedLine + QStringLiteral("\r\n") +
                           QStringLiteral("Last parameter parsed: ") + m_parsedArgument +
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

void ScriptInterpreter::sendKeysCommand(const Line& line, const Argument& argument, bool waitProcessed) {
    const std::optional<QString> keys = take(line, argument, Case::Written);
    if (!keys)
        return;
    const common::Status sent = m_s.desktop.sendKeys(*keys, waitProcessed);
    if (!sent.ok())
        logFailure(sent.error());
}

void ScriptInterpreter::ddeSet(const Line& line, const Argument& argument, QString* parameter) {
    *parameter = take(line, argument).value_or(QString());
}

void ScriptInterpreter::ddeSend(const Line& line, const Argument& argument) {
    if (m_ddeTopic.isEmpty() || m_ddeApp.isEmpty() || m_ddeItem.isEmpty())
        return logFailure(kCodeNotReady, QStringLiteral("All DDE parameters not specified."));
    // A missing value is logged and the poke still goes out, empty.
    const QString value = take(line, argument).value_or(QString());
    const common::Status poked = m_s.dde.poke(m_ddeApp, m_ddeTopic, m_ddeItem, value);
    if (!poked.ok())
        logFailure(poked.error());
}

void ScriptInterpreter::executeScriptCommand(const Line& line, const Argument& argument) {
    if (!take(line, argument))
        return;
    const int depth = line.depth + 1;
    if (depth > kMaxNestingDepth)
        return logFailure(failure::kOutOfStack,
                          QStringLiteral("Out of stack space: scripts nested too deep"));
    const QString path = writtenText(argument);
    const common::Result<QStringList> nested = loadScriptFile(path);
    if (!nested.ok()) {
        m_s.host.showStatus(nested.errorText() + QStringLiteral(" in ") + path);
        return;
    }
    if (static_cast<qsizetype>(m_lines.size()) + nested->size() + 2 > kMaxRunLines)
        return logFailure(failure::kSubscriptOutOfRange,
                          QStringLiteral("Subscript out of range: script too long"));
    std::vector<ScriptLine> inserted;
    for (const QString& text : *nested)
        inserted.push_back({text, depth});
    inserted.push_back({QString(), depth});
    inserted.push_back({QString(), depth});
    m_lines.insert(m_lines.begin() + m_index + 1, inserted.begin(), inserted.end());
}

void ScriptInterpreter::waitUntilCommand(const Line& line, const Argument& argument) {
    const bool hasTime = line.upper.contains(QLatin1Char(':'));
    const bool hasDate = line.upper.contains(QLatin1Char('/'));
    if (!hasTime && !hasDate)
        return;
    const std::optional<QString> when = take(line, argument);
    if (!when)
        return;
    const QString waiting = QStringLiteral("Script Waiting for ") + *when;
    const auto showWaiting = [&] {
        if (m_s.host.status() != waiting)
            m_s.host.showStatus(waiting);
    };
    std::function<bool()> reached;
    if (hasDate) {
        const std::optional<double> target = parseScriptDate(*when);
        if (!target)
            return logFailure(failure::kTypeMismatch, QStringLiteral("Type mismatch"));
        // A date with a time waits for that moment; a date alone for the start of its day.
        const double moment = hasTime ? *target : std::floor(*target);
        reached = [this, moment] { return m_s.host.gmtNow() >= moment - 0.5 / 86400.0; };
    } else {
        const common::Result<double> target = common::parseTimeOfDay(*when);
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

void ScriptInterpreter::pauseCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> value = text ? number(*text) : std::nullopt;
    if (!value)
        return;
    const auto seconds = common::toInt32(*value);
    if (!seconds.ok())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    // Only the script waits: the planner's clock, its replies and pushes run on meanwhile.
    m_pauseCount = *seconds;
    std::int64_t nextTick = m_s.host.monotonicMs() + 1000;
    while (m_pauseCount > 0) {
        if (!waitUntil([&] { return m_s.host.monotonicMs() >= nextTick; }, 100))
            break;
        nextTick += 1000;
        --m_pauseCount;
        m_s.host.showStatus(QStringLiteral("Pause : ") + decimal(m_pauseCount));
    }
    if (m_running)
        showLineStatus();
}

void ScriptInterpreter::runCommand(const Line& line, const Argument& argument) {
    if (!take(line, argument))
        return;
    const QString program = writtenText(argument);
    const common::Status started = m_s.desktop.startProgram(program, true);
    if (!started.ok())
        return logFailure(started.error());
    logAction(QStringLiteral("started program: ") + program);
}

void ScriptInterpreter::activateCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> title = take(line, argument);
    if (!title || title->isEmpty())
        return;
    if (m_s.desktop.windowExists(*title)) {
        const common::Status done = m_s.desktop.activateWindow(*title);
        if (!done.ok())
            logFailure(done.error());
        return;
    }
    const QString program = writtenText(argument);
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

void ScriptInterpreter::comPortCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<std::int32_t> number = text ? whole(*text) : std::nullopt;
    if (!number)
        return;
    if (*number < std::numeric_limits<std::int16_t>::min() ||
        *number > std::numeric_limits<std::int16_t>::max())
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    m_comPortNumber = *number;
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
    if (m_s.serial.isOpen())
        m_s.serial.close();
    if (!openSerialPort()) {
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
    if (const std::optional<QString> number = take(line, argument))
        comSend(common::toWindows1252(QStringLiteral("ATDT") + *number + QLatin1Char('\r')), false);
}

void ScriptInterpreter::comSendStringCommand(const Line& line, const Argument& argument) {
    if (const std::optional<QString> text = take(line, argument))
        comSend(common::toWindows1252(*text), true);
}

void ScriptInterpreter::comSendByteCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> value = text ? number(*text) : std::nullopt;
    if (!value)
        return;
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
    QObject listening;
    QObject::connect(&m_s.serial, &platform::SerialPort::bytesWritten, &listening,
                     [this] { m_s.host.wake(); });
    QObject::connect(&m_s.serial, &platform::SerialPort::errorOccurred, &listening, [this, &portFailed] {
        portFailed = true;
        m_s.host.wake();
    });
    const std::int64_t deadline =
        m_s.host.monotonicMs() + static_cast<std::int64_t>(m_sendTimeLimitSeconds) * 1000;
    for (;;) {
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
            m_running = false;
            if (closeWhenStopped)
                m_s.serial.close();
            return;
        }
    }
}

void ScriptInterpreter::setRegister(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    if (const std::optional<std::int32_t> value = text ? whole(*text) : std::nullopt)
        m_registerA = *value;
}

void ScriptInterpreter::ioPortCommand(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<std::int32_t> address = text ? whole(*text) : std::nullopt;
    if (!address)
        return;
    if (*address < 0 || *address > 32767)
        return logFailure(failure::kOverflow, QStringLiteral("Overflow"));
    m_ioPortAddress = static_cast<std::uint16_t>(*address);
    if (*address == 0)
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

void ScriptInterpreter::ioWhileCommand(const Line& line, const Argument& argument, BitWait bitWait) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> bit = text ? number(*text) : std::nullopt;
    if (!bit)
        return;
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
        while (((m_registerA & bits) != 0) == whileSet) {
            if (!ioRead() || m_errorCode != 0 || !m_running)
                return;
            if (!m_s.host.wait(10)) {
                m_running = false;
                return;
            }
        }
    };
    if (bitWait.untilHigh)
        readWhile(false);
    if (bitWait.untilLow)
        readWhile(true);
}

void ScriptInterpreter::compareCommand(const Line& line, const Argument& argument, int sign) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<double> value = text ? number(*text) : std::nullopt;
    if (!value)
        return;
    const double a = m_registerA;
    const bool holds = sign == 0 ? a == *value : sign > 0 ? a > *value : a < *value;
    if (!holds)
        ++m_index;  // the next line is skipped
}

void ScriptInterpreter::combineCommand(const Line& line, const Argument& argument, char op) {
    const std::optional<QString> text = take(line, argument);
    const std::optional<std::int32_t> value = text ? whole(*text) : std::nullopt;
    if (!value)
        return;
    if (op == '&')
        m_registerA &= *value;
    else if (op == '^')
        m_registerA ^= *value;
    else
        m_registerA |= *value;
}

void ScriptInterpreter::exitCommand() {
    m_exitRequested = true;
    if (m_errorCode == 0)
        m_errorCode = kCodeExit;
}

}  // namespace dorvane::automation
