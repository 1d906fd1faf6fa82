#pragma once
// The .scp interpreter: one command per line, recognised by keyword in a fixed order, with an
// argument in parentheses, variables replaced in it, one integer register A, waits that let
// the planner run, nested scripts, and an error log of failures.

#include "dorvane/automation/script_services.h"
#include "dorvane/engine/gmt_clock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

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
    engine::GmtClock& gmt;  // the planner's GMT, as its clock and the automation read it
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
    // A line as the script wrote it, its upper-case form (what keywords are matched in) and
    // where it stands in the run.
    struct Line {
        QString written;
        QString upper;
        int depth = 0;
    };
    // The text between a line's first "(" and last ")", in both cases, before variables are
    // replaced; absent when the line has no such pair.
    struct Argument {
        std::optional<QString> upper;
        std::optional<QString> written;
    };
    using Handler = void (*)(ScriptInterpreter&, const Line&, const Argument&);
    // A keyword of the table: the line holds one of its spellings, and the extra word when one
    // is given, and not the excluded word. The first row that matches runs, unless it lets the
    // rows after it run as well.
    struct Keyword {
        const char* spelling = nullptr;
        const char* otherSpelling = nullptr;
        const char* alsoHolding = nullptr;
        const char* notHolding = nullptr;
        Handler handler = nullptr;
        bool laterRowsRun = false;
    };
    static const std::vector<Keyword>& keywords();
    static bool matches(const Keyword& keyword, const QString& upperLine);
    static Argument argumentOf(const Line& line);

    struct ScriptLine {
        QString text;
        int depth = 0;
    };

    void resetRunState();
    void showLineStatus();
    void executeLine(const Line& line);
    enum class Case { Upper, Written };
    // The argument with variables replaced; logs "no argument" when the line has none. What it
    // returns is what the error log reports as the last parameter parsed.
    std::optional<QString> take(const Line& line, const Argument& argument, Case which = Case::Upper);
    // The argument as the script wrote it: file and program names keep their case.
    QString writtenText(const Argument& argument);
    std::optional<double> number(const QString& argument);
    std::optional<std::int32_t> whole(const QString& argument);
    void logFailure(int number, const QString& description);
    void logFailure(const common::Error& error) { logFailure(error.code, error.message); }
    // Records a program start or a port write in the error log with the line that did it, so
    // what a script did outside the planner can be seen afterwards.
    void logAction(const QString& what);
    // Lets the planner run for about ms; when the program ends the run stops and this is false.
    bool letPlannerRun(int ms);
    // Lets the planner run until done() holds; false when the run was stopped or the program ends.
    bool waitUntil(const std::function<bool()>& done, int pollMs = 100);

    void setRegister(const Line& line, const Argument& argument);
    void ddeSet(const Line& line, const Argument& argument, QString* parameter);
    void ddeSend(const Line& line, const Argument& argument);
    void sendKeysCommand(const Line& line, const Argument& argument, bool waitProcessed);
    void executeScriptCommand(const Line& line, const Argument& argument);
    void waitUntilCommand(const Line& line, const Argument& argument);
    void pauseCommand(const Line& line, const Argument& argument);
    void runCommand(const Line& line, const Argument& argument);
    void activateCommand(const Line& line, const Argument& argument);
    void comPortCommand(const Line& line, const Argument& argument);
    void comSetCommand(const Line& line, const Argument& argument);
    void comCloseCommand();
    void comDialCommand(const Line& line, const Argument& argument);
    void comSendStringCommand(const Line& line, const Argument& argument);
    void comSendByteCommand(const Line& line, const Argument& argument);
    void comSend(const QByteArray& bytes, bool closeWhenStopped);
    bool openSerialPort();
    void ioPortCommand(const Line& line, const Argument& argument);
    void ioOutCommand();
    bool ioRead();
    void ioInpCommand();
    struct BitWait {
        bool reads = false;      // the line reads the port at all
        bool untilHigh = false;  // reads while the bit is clear
        bool untilLow = false;   // then reads while it is set
    };
    void ioWhileCommand(const Line& line, const Argument& argument, BitWait bitWait);
    void compareCommand(const Line& line, const Argument& argument, int sign);
    void combineCommand(const Line& line, const Argument& argument, char op);
    void exitCommand();
    void stepBox();
    void finishRun(const QString& name);

    ScriptServices m_s;
    std::vector<ScriptLine> m_lines;
    bool m_running = false;
    bool m_stepMode = false;
    bool m_shuttingDown = false;

    int m_index = 0;
    // What the error log reports as the last command and parameter parsed.
    QString m_parsedLine;
    QString m_parsedArgument;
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
