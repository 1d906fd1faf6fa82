// The run of a script: its lines in order, nested scripts inserted, the argument of a line
// taken with its variables replaced, register A, failures logged and the run's end shown.

#include "dorvane/automation/script_interpreter.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/automation/script_file.h"
#include "dorvane/automation/script_text.h"
#include "dorvane/automation/script_variables.h"

#include <QFile>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

namespace dorvane::automation {

Q_LOGGING_CATEGORY(lcScript, "dorvane.script")

ScriptInterpreter::ScriptInterpreter(ScriptServices services) : m_s(std::move(services)) {}

// Clearing m_running ends the line loop after the current line and stops waitUntil; m_shuttingDown
// makes RunScript refuse from then on.
void ScriptInterpreter::shutDown() {
    m_shuttingDown = true;
    m_running = false;
}

// Gives each run the same starting state, with stop on error switched on. Step mode is left alone,
// so one chosen before the run applies to it; finishRun switches it off.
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
    // A waiting command lets the planner run, and a second script may be asked for meanwhile. It
    // is refused because both would share the same lines, index and register.
    if (m_running) {
        m_s.host.showStatus(QStringLiteral("Script is already running..."));
        return std::nullopt;
    }
    const common::Result<QStringList> loaded = loadScriptFile(path);
    // A file that exists but cannot be read gets its own reason; a missing or empty one falls
    // through to the general message below.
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
    // Two empty lines follow the script, so a comparison on its last line still has a line to
    // skip.
    m_lines.push_back({});
    m_lines.push_back({});
    m_running = true;

    for (;;) {
        // This refers into m_lines, which a nested script enlarges while its line runs, so it must
        // not be used after executeLine.
        const ScriptLine& stored = m_lines[static_cast<std::size_t>(m_index)];
        const Line line{stored.text, stored.text.toUpper(), stored.depth};
        showLineStatus();
        executeLine(line);
        // Steps on only after the command: a comparison that has already added one thereby skips a
        // line, and nested lines inserted at m_index + 1 come next.
        ++m_index;
        if (m_stepMode && !m_shuttingDown)
            stepBox();
        const bool more = m_index < static_cast<int>(m_lines.size());
        // An exit request is tested on its own, so it ends the run even with stop on error
        // switched off.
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

// Called before the line is executed, so A is the value the command starts with.
void ScriptInterpreter::showLineStatus() {
    const std::size_t i = static_cast<std::size_t>(m_index);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    m_s.host.showStatus(QStringLiteral("Script [") + decimal(m_index) + QStringLiteral("] ") + stored +
                        QStringLiteral("  [A=") + decimal(m_registerA) + QLatin1Char(']'));
}

void ScriptInterpreter::stepBox() {
    // RunScript has already moved m_index on when it calls this, hence the step back by one.
    const std::size_t i = static_cast<std::size_t>(m_index - 1);
    const QString stored = i < m_lines.size() ? m_lines[i].text : QString();
    const QString gap = QStringLiteral("\n\r\n");
    m_s.host.stepBox(QStringLiteral("Script Line Number: ") + decimal(m_index - 1) + gap +
                     QStringLiteral("Command: ") + stored + gap + QStringLiteral("Port: ") +
                     decimal(m_ioPortAddress) + gap + QStringLiteral("A: ") + decimal(m_registerA) + gap +
                     QStringLiteral("Com: ") + decimal(m_comPortNumber));
}

// Tries the keyword rows in order and stops after the first match unless that row lets later ones
// run, so the order of the table matters. A line that matches no row does nothing and logs no
// failure.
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

// Picks the upper-case or written argument, replaces its variables and keeps the result for the
// error log. An empty optional means the failure is already logged, so callers simply return.
std::optional<QString> ScriptInterpreter::take(const Line& line, const Argument& argument, Case which) {
    if (which == Case::Written)
        m_parsedLine = line.written;
    // Cleared first, so that a missing argument is not logged with the text of an earlier one.
    m_parsedArgument.clear();
    const std::optional<QString>& raw = which == Case::Written ? argument.written : argument.upper;
    if (!raw) {
        logFailure(kCodeNoArgument, QStringLiteral("Syntax error: no argument in parentheses"));
        return std::nullopt;
    }
    m_parsedArgument = replaceScriptVariables(*raw, m_s.host, m_s.gmt, m_leadingZeros);
    return m_parsedArgument;
}

// Logs nothing itself and falls back on the argument stored by take, so take must have succeeded
// first.
QString ScriptInterpreter::writtenText(const Argument& argument) {
    return argument.written ? replaceScriptVariables(*argument.written, m_s.host, m_s.gmt, m_leadingZeros)
                            : m_parsedArgument;
}

std::optional<double> ScriptInterpreter::number(const QString& argument) {
    const common::Result<double> value = common::leadingNumber(argument);
    if (!value.ok() || !std::isfinite(*value)) {
        logFailure(failure::kOverflow, QStringLiteral("Overflow"));
        return std::nullopt;
    }
    return *value;
}

// Rounds down, not towards zero: 2.9 gives 2 and -2.5 gives -3. The range is checked before the
// cast because converting a double that does not fit is undefined behaviour.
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

// Records the failure but does not stop anything itself: RunScript looks at m_errorCode once the
// command has returned. A later failure replaces the code, text and line of an earlier one.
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

// Writes to the same log as failures but leaves m_errorCode alone, so the run goes on.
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

// A wait that the host cuts short ends the whole run, not just the waiting command.
bool ScriptInterpreter::letPlannerRun(int ms) {
    if (m_s.host.wait(ms))
        return true;
    m_running = false;
    return false;
}

// The condition is tested before the first wait, so one that already holds costs no delay.
// m_running is tested on every round because shutDown can clear it during a wait.
bool ScriptInterpreter::waitUntil(const std::function<bool()>& done, int pollMs) {
    while (!done()) {
        if (!m_running || !letPlannerRun(pollMs))
            return false;
    }
    return true;
}

// Inserts the nested script's lines after the current one instead of starting a second run, so
// both share register A, the error state and an exit request.
void ScriptInterpreter::executeScriptCommand(const Line& line, const Argument& argument) {
    if (!take(line, argument))
        return;
    // Lines of the main script have depth 0 and those it inserts have depth 1; the limit also
    // stops a script that keeps calling itself.
    const int depth = line.depth + 1;
    if (depth > kMaxNestingDepth)
        return logFailure(failure::kOutOfStack,
                          QStringLiteral("Out of stack space: scripts nested too deep"));
    const QString path = writtenText(argument);
    const common::Result<QStringList> nested = loadScriptFile(path);
    // An unreadable nested script is only shown in the status; no error code is set and the run
    // goes on with the next line.
    if (!nested.ok()) {
        m_s.host.showStatus(nested.errorText() + QStringLiteral(" in ") + path);
        return;
    }
    // The 2 stands for the empty lines added below: 1000 lines in the run and 50 nested ones count
    // as 1052.
    if (static_cast<qsizetype>(m_lines.size()) + nested->size() + 2 > kMaxRunLines)
        return logFailure(failure::kSubscriptOutOfRange,
                          QStringLiteral("Subscript out of range: script too long"));
    std::vector<ScriptLine> inserted;
    for (const QString& text : *nested)
        inserted.push_back({text, depth});
    // These keep a comparison on the last nested line from skipping a line of the calling script.
    inserted.push_back({QString(), depth});
    inserted.push_back({QString(), depth});
    // With the command at index 3 and two nested lines, these take 4 and 5, the empty ones 6 and
    // 7, and the caller's next line moves from 4 to 8.
    m_lines.insert(m_lines.begin() + m_index + 1, inserted.begin(), inserted.end());
}

// A missing or overflowing argument is logged and leaves the register as it was.
void ScriptInterpreter::setRegister(const Line& line, const Argument& argument) {
    const std::optional<QString> text = take(line, argument);
    if (const std::optional<std::int32_t> value = text ? whole(*text) : std::nullopt)
        m_registerA = *value;
}

// A sign of 0 tests for equal, a positive one for A greater, a negative one for A less. The
// argument keeps its fraction: with A at 2 and an argument of 2.5, "less" holds and the next line
// runs.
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

// Any operator other than '&' and '^' means OR. With A at 12 and an argument of 10, the results
// are 8 for '&', 6 for '^' and 14 for OR.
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
    // An earlier error is kept, so finishRun still reports it; otherwise the exit code counts as a
    // normal finish.
    if (m_errorCode == 0)
        m_errorCode = kCodeExit;
}

}  // namespace dorvane::automation
