// The commands that reach the desktop: keys, DDE pokes, programs started and windows activated.

#include "dorvane/automation/script_interpreter.h"

namespace dorvane::automation {

// Takes the keys in their written case, since the upper-case form would turn a typed "a" into "A".
void ScriptInterpreter::sendKeysCommand(const Line& line, const Argument& argument, bool waitProcessed) {
    const std::optional<QString> keys = take(line, argument, Case::Written);
    if (!keys)
        return;
    const common::Status sent = m_s.desktop.sendKeys(*keys, waitProcessed);
    if (!sent.ok())
        logFailure(sent.error());
}

// A missing argument is logged by take and leaves the parameter empty, which makes ddeSend refuse
// until it is set again.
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

void ScriptInterpreter::runCommand(const Line& line, const Argument& argument) {
    // This call checks that there is an argument, logging when there is none, and keeps its
    // upper-case form for the error log. The program itself is started from the written form,
    // because case can matter in file names.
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
    // A window that exists but cannot be activated is logged and ends the command; a program is
    // started only when no window has the title.
    if (m_s.desktop.windowExists(*title)) {
        const common::Status done = m_s.desktop.activateWindow(*title);
        if (!done.ok())
            logFailure(done.error());
        return;
    }
    // The same argument now serves as a command line, so it is needed in its written case.
    const QString program = writtenText(argument);
    const common::Status started = m_s.desktop.startProgram(program, false);
    if (!started.ok())
        return logFailure(started.error());
    logAction(QStringLiteral("started program: ") + program);
}

}  // namespace dorvane::automation
