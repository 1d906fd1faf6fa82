/*
 * Joins the planner to the task monitor and the script interpreter. AutomationMonitor() takes a
 * snapshot from the planner and passes it to m_monitor, whose script requests come back through
 * RunScript to the one interpreter. The interpreter uses this object as its host for status text,
 * clock readings, variables and waits. Calls can arrive while a script is waiting, so
 * ScriptRunning() and m_shuttingDown are tested before new work starts. LoadAutomationTasks() has
 * to succeed before there are tasks to activate.
 */
#include "dorvane/automation/planner_automation.h"

#include "common/date_value.h"
#include "dorvane/automation/script_file.h"
#include "dorvane/planner/planner_core.h"
#include "platform/clock.h"
#include "platform/user_prompts.h"

#include <QLoggingCategory>

namespace dorvane::automation {

Q_LOGGING_CATEGORY(lcAutomation, "dorvane.automation")

PlannerAutomation::PlannerAutomation(planner::PlannerCore& core, AutomationServices services, QObject* parent)
    : QObject(parent),
      m_core(core),
      m_services(std::move(services)),
      m_wait(core.clock()),
      m_interpreter({.host = *this,
                     .gmt = core.plannerClock(),
                     .serial = m_services.serial,
                     .ioPorts = m_services.ioPorts,
                     .desktop = m_services.desktop,
                     .dde = m_services.dde,
                     .errorLogPath = errorLogPath()}) {
    // Before a successful load the record holds no task and no mode.
    m_tasks.ModeTask.assign(1, false);
}

PlannerAutomation::~PlannerAutomation() = default;

QString PlannerAutomation::errorLogPath() const {
    return m_core.programFolder() + QStringLiteral("/ScriptErrLog.txt");
}

void PlannerAutomation::LoadAutomationTasks() {
    const engine::PlannerState& s = m_core.state();
    // The mode count sizes the settings that are read below, so without a mode file the present
    // tasks are kept and the user is told.
    if (!s.clock.ModeFileLoaded) {
        m_core.prompts().message(QStringLiteral("Automation parameters cannot be loaded \r\n"
                                                "because no mode file has been loaded.\r\n"
                                                "Load a mode file before continuing."),
                                 QStringLiteral("Automation Parameter Load Error"));
        return;
    }
    // floor keeps the day and drops the time: a clock reading of 45000.75 is passed as 45000.
    m_tasks = readTaskSettings(m_core.settings(), s.modes.ModeCount,
                               std::floor(m_core.plannerClock().pcClockNow()));
}

bool PlannerAutomation::alertAllowed(double jupAltitudeDeg) const {
    return alertAllowedByTasks(m_tasks, jupAltitudeDeg);
}

void PlannerAutomation::AutomationMonitor() {
    // A running script lets events through while it waits, so this can be called again in the
    // middle of one. Returning here keeps a second script from starting inside the first.
    if (!m_active || m_interpreter.ScriptRunning() || m_shuttingDown)
        return;
    const engine::MomentValues& moment = m_core.moment();
    // The times and angles are copied before a script starts, so the later checks of this call use
    // the same values however long a script takes. dayActivity only points at the planner's own
    // data.
    MonitorInputs in;
    in.gmt = m_core.plannerClock().currentGmt();
    in.pcClock = m_core.plannerClock().pcClockNow();
    in.modeCount = m_core.state().modes.ModeCount;
    in.dayActivity = &m_core.activity().dayActivity();
    in.jupAltitude = moment.jupiter.altitudeDegrees;
    in.jupAzimuth = moment.jupiter.azimuthDegrees;
    in.sunAltitude = moment.sun.altitudeDegrees;
    in.sunAzimuth = moment.sun.azimuthDegrees;
    // The missing result is logged here and still returned, because the monitor needs it to decide
    // whether the task counts as run.
    const auto run = [this](int slot, const QString& path) {
        const std::optional<int> result = RunScript(path);
        if (!result)
            logTaskNotRun(slot, path);
        return result;
    };
    m_monitor.evaluate(m_tasks, in, run, [this] {
        if (m_services.beep)
            m_services.beep();
    });
}

void PlannerAutomation::logTaskNotRun(int slot, const QString& path) {
    const QString record = common::formatDate(pcClockNow(), u"yyyy/mm/dd hh:nn:ss") +
                           QStringLiteral("   Task %1 not run\r\nScript could not be run: ").arg(slot) +
                           path + QStringLiteral("\r\n\r\n");
    // The record goes to the same file as the interpreter's errors. A failed write only adds a
    // warning, so monitoring goes on.
    if (!appendErrorRecord(errorLogPath(), record))
        qCWarning(lcAutomation) << "cannot write" << errorLogPath();
    qCWarning(lcAutomation) << "task" << slot << "script could not be run:" << path;
}

void PlannerAutomation::MnuActivate_Click() {
    platform::UserPrompts& prompts = m_core.prompts();
    // Tested only when switching on, so automation can be switched off even after its tasks have
    // been cleared.
    if (!m_active && !m_tasks.anyScript()) {
        prompts.message(QStringLiteral("No tasks have been selected.\r\nEdit automation parameters."),
                        QStringLiteral("No Tasks Selected"));
        return;
    }
    // The state flips before the question below, so an evaluation that arrives while the prompt is
    // open finds automation off.
    m_active = !m_active;
    if (m_active) {
        m_core.display().showStatus(QStringLiteral("  Automation Started"));
    } else {
        // Answering No lets the current script finish, while the monitor starts no further ones.
        if (m_interpreter.ScriptRunning() &&
            prompts.message(QStringLiteral("End script that is running??"), QStringLiteral("Stop Automation"),
                            platform::MsgButtons::YesNo,
                            platform::MsgIcon::Question) == platform::MsgResult::Yes)
            m_interpreter.stop();
        m_core.display().showStatus(QStringLiteral("  Automation Stopped"));
    }
    Q_EMIT activeChanged(m_active);
}

std::optional<int> PlannerAutomation::RunScript(const QString& path) {
    if (m_shuttingDown)
        return std::nullopt;
    return m_interpreter.RunScript(path);
}

void PlannerAutomation::shutDown() {
    // The flag is set first, so that a wait ended by the calls below already finds it and returns
    // false, and RunScript refuses new scripts.
    m_shuttingDown = true;
    m_interpreter.shutDown();
    m_wait.quitAll();
}

void PlannerAutomation::showStatus(const QString& text) {
    m_core.display().showStatus(text);
}

QString PlannerAutomation::status() const {
    return m_core.display().view().LBLQ;
}

double PlannerAutomation::pcClockNow() {
    return m_core.plannerClock().pcClockNow();
}

std::int64_t PlannerAutomation::monotonicMs() {
    return m_core.clock().monotonicMs();
}

// Copies one moment's values, so the result does not change when the planner moves on. lmstLabel
// is the text as displayed, not a number.
ScriptVariables PlannerAutomation::variables() {
    const engine::MomentValues& m = m_core.moment();
    ScriptVariables v;
    v.jupAzimuth = m.jupiter.azimuthDegrees;
    v.jupAltitude = m.jupiter.altitudeDegrees;
    v.sunAzimuth = m.sun.azimuthDegrees;
    v.sunAltitude = m.sun.altitudeDegrees;
    v.cmlIII = m.cmlIII;
    v.ioPhase = m.ioPhase;
    v.lmstLabel = m_core.display().view().Label3;
    return v;
}

QString PlannerAutomation::activeModeNames() {
    QString names;
    m_core.activity().CheckForActivity(names);
    return names;
}

// False means that the wait was quit or the program is shutting down. A stopped script also ends
// the wait but still gives true, so the caller must test ScriptRunning() itself.
bool PlannerAutomation::wait(int ms) {
    // A stop ends the wait at once rather than at its deadline.
    const platform::WaitEnd end = m_wait.wait(ms, [this] { return !m_interpreter.ScriptRunning(); });
    return end != platform::WaitEnd::Quit && !m_shuttingDown;
}

// True does not tell whether done() held, the time ran out or the script was stopped, so the
// caller has to look again.
bool PlannerAutomation::waitFor(int ms, const std::function<bool()>& done) {
    // The wait's own pass timer is only a backstop: wake() ends the pass at once.
    const platform::WaitEnd end = m_wait.wait(
        ms, [this, &done] { return done() || !m_interpreter.ScriptRunning(); }, 1000);
    return end != platform::WaitEnd::Quit && !m_shuttingDown;
}

// Makes a current wait test its condition now. Without it, a change that done() looks for could go
// unnoticed until the next pass, up to 1000 ms later.
void PlannerAutomation::wake() {
    m_wait.recheck();
}

void PlannerAutomation::stepBox(const QString& text) {
    m_core.prompts().message(text, QStringLiteral("Script Stepper"));
}

}  // namespace dorvane::automation
