#pragma once
// The .scp interpreter: one command per line, recognised by keyword in a fixed order, with an
// argument in parentheses, variables replaced in it, one integer register A, waits that let
// the planner run, nested scripts, and an error log of failures.

#include "dorvane/automation/script_services.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform {
class SerialPort;
}

namespace dorvane::automation {

// A run's error codes besides the failure numbers of operations.
inline constexpr int kCodeNoArgument = 2;
inline constexpr int kCodeNoIoPort = 5;
inline constexpr int kCodeExit = 7;
inline constexpr int kCodeNotReady = 8;
inline constexpr int kCodeSendTimeout = 14;

// A run's lines after nested scripts were inserted, and how deep scripts may nest.
inline constexpr int kMaxRunLines = 20000;
inline constexpr int kMaxNestingDepth = 8;

struct ScriptServices {
    ScriptHost& host;
    platform::SerialPort& serial;
    IoPorts& ioPorts;
    DesktopControl& desktop;
    DdeClient& dde;
    QString errorLogPath;  // ScriptErrLog.txt in the program folder
};

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(ScriptServices services);

    // Loads and runs a script. The run's error code, or nullopt when the run was refused.
    std::optional<int> RunScript(const QString& path);

    bool ScriptRunning() const { return m_running; }
    // Ends the running script after its current line; its waits end at once.
    void stop() { m_running = false; }
    // The program ends: every wait ends and no run starts.
    void shutDown();
    void setStepMode(bool on) { m_stepMode = on; }
    bool stepMode() const { return m_stepMode; }

    // The last run's state.
    std::int32_t RegisterA() const { return m_registerA; }
    int ScriptErrorCode() const { return m_errorCode; }
    const QString& ScriptErrorText() const { return m_errorText; }
    int ComPortNumber() const { return m_comPortNumber; }
    std::uint16_t IoPortAddress() const { return m_ioPortAddress; }

private:
    struct Line {
        QString text;
        int depth = 0;
    };

    void resetRunState();
    void showLineStatus();
    void executeLine();
    bool extractArgument();
    // The argument as the script wrote it: file and program names keep their case.
    QString writtenArgument();
    bool argumentNumber(double* number);
    bool argumentWhole(std::int32_t* whole);
    QString replaceVariables(QString text);
    void logFailure(int number, const QString& description);
    void logFailure(const common::Error& error) { logFailure(error.code, error.message); }
    // Records a program start or a port write in the error log with the line that did it, so
    // what a script did outside the planner can be seen afterwards.
    void logAction(const QString& what);
    // Lets the planner run until done() holds; false when the run was stopped or the program ends.
    bool waitUntil(const std::function<bool()>& done, int pollMs = 100);

    bool ddeCommand();
    void sendKeysCommand();
    void executeScriptCommand();
    void waitUntilCommand();
    void pauseCommand();
    void runCommand();
    void activateCommand();
    void comPortCommand();
    void comSetCommand();
    void comCloseCommand();
    void comSendCommand(const QByteArray& bytes, bool stoppable);
    bool openSerialPort();
    void ioPortCommand();
    void ioOutCommand();
    bool ioRead();
    void ioInpCommand();
    void ioWhileCommand();
    void compareCommand(int sign);
    void combineCommand(char op);
    void stepBox();
    void finishRun(const QString& name);

    ScriptServices m_s;
    std::vector<Line> m_lines;
    bool m_running = false;
    bool m_stepMode = false;
    bool m_shuttingDown = false;

    int m_index = 0;
    QString m_commandLine;
    QString m_argument;
    std::int32_t m_registerA = 0;
    std::uint16_t m_ioPortAddress = 0;
    int m_comPortNumber = 0;
    bool m_stopOnError = true;
    bool m_leadingZeros = false;
    bool m_exitRequested = false;
    int m_errorCode = 0;
    QString m_errorText;
    int m_errorLine = -1;  // index of the line that failed last; -1 when none did
    QString m_ddeTopic, m_ddeApp, m_ddeItem;
    int m_sendTimeLimitSeconds = 120;
    int m_pauseCount = 0;
};

}  // namespace dorvane::automation
