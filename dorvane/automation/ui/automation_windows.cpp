/*
 * Connects the main window's menu entries and tool buttons to the automation and opens its
 * dialogs. The constructor looks the controls up by object name, enables those it finds and ties
 * them to the handlers. Switching the automation on or off goes through one toggle in
 * PlannerAutomation, and its activeChanged signal comes back to showActive, which sets the menu
 * mark and shows either the start or the stop button. The dialogs are modal and live on the stack,
 * so a handler continues only after its dialog has closed.
 */
#include "dorvane/automation/ui/automation_windows.h"

#include "dorvane/automation/planner_automation.h"
#include "dorvane/automation/ui/form_date_format.h"
#include "dorvane/automation/ui/form_parameters.h"
#include "dorvane/automation/ui/form_scripter.h"
#include "dorvane/planner/planner_core.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QMainWindow>
#include <QToolButton>

namespace dorvane::automation::ui {

// The window is the QObject parent and deletes this object; the core and the automation are held
// by reference and must outlive it.
AutomationWindows::AutomationWindows(QMainWindow& window, planner::PlannerCore& core,
                                     PlannerAutomation& automation)
    : QObject(&window), m_window(window), m_core(core), m_automation(automation) {
    // A name that is not on the window is skipped silently, so renaming an action there
    // disconnects its entry without an error.
    const auto action = [this](const char* name, void (AutomationWindows::*handler)()) {
        if (auto* a = m_window.findChild<QAction*>(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, handler);
        }
    };
    action("MnuParameters", &AutomationWindows::MnuParameters_Click);
    action("MnuRunScript", &AutomationWindows::MnuRunScript_Click);
    action("mnuStepThroughScript", &AutomationWindows::mnuStepThroughScript_Click);
    action("MnuLoadEditScript", &AutomationWindows::MnuLoadEditScript_Click);
    action("mnuDateFormat", &AutomationWindows::mnuDateFormat_Click);
    if (auto* a = m_window.findChild<QAction*>(QStringLiteral("MnuActivate"))) {
        a->setEnabled(true);
        a->setCheckable(true);
        // Uses triggered, which setChecked does not emit, so correcting the mark in showActive
        // cannot switch the automation again.
        connect(a, &QAction::triggered, this, [this] {
            m_automation.MnuActivate_Click();
            // The entry toggled its own mark; a refused switch must not keep it.
            showActive(m_automation.AutomationActive());
        });
    }
    const auto button = [this](const char* name, auto handler) {
        if (auto* b = m_window.findChild<QToolButton*>(QString::fromLatin1(name))) {
            b->setEnabled(true);
            connect(b, &QToolButton::clicked, this, handler);
        }
    };
    button("CmdAutomation", [this] { CmdAutomation_Click(); });
    button("cmdRunAutomation", [this] { m_automation.MnuActivate_Click(); });
    // Start and stop call the same toggle; this is sound because showActive leaves only the button
    // that fits the current state visible.
    button("cmdStopAutomation", [this] { m_automation.MnuActivate_Click(); });
    connect(&m_automation, &PlannerAutomation::activeChanged, this, &AutomationWindows::showActive);
    // No signal has come yet, so the state at startup is fetched once.
    showActive(m_automation.AutomationActive());
}

void AutomationWindows::showActive(bool active) {
    if (auto* a = m_window.findChild<QAction*>(QStringLiteral("MnuActivate")))
        a->setChecked(active);
    if (auto* b = m_window.findChild<QToolButton*>(QStringLiteral("cmdRunAutomation")))
        b->setVisible(!active);
    if (auto* b = m_window.findChild<QToolButton*>(QStringLiteral("cmdStopAutomation")))
        b->setVisible(active);
}

void AutomationWindows::MnuParameters_Click() {
    FormParameters form(m_automation, m_core, &m_window);
    form.exec();
}

void AutomationWindows::CmdAutomation_Click() {
    MnuParameters_Click();
    // Runs after the dialog has closed, also when it was cancelled.
    m_automation.clearTimedTaskDone();
}

void AutomationWindows::MnuRunScript_Click() {
    const QString path =
        m_core.prompts().openFileName(QStringLiteral("Load Script File"), m_core.programFolder(),
                                      QStringLiteral("Script File(*.scp) (*.scp);;Any (*.*) (*)"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        m_automation.RunScript(path);
}

void AutomationWindows::mnuStepThroughScript_Click() {
    // A running script keeps its own mode; the new run is refused anyway.
    if (!m_automation.interpreter().ScriptRunning())
        m_automation.interpreter().setStepMode(true);
    // Step mode has to be set before the run begins. If no script is running afterwards, because
    // the dialog was cancelled or the run is over, the mode is cleared so that the next plain run
    // does not step.
    MnuRunScript_Click();
    if (!m_automation.interpreter().ScriptRunning())
        m_automation.interpreter().setStepMode(false);
}

void AutomationWindows::MnuLoadEditScript_Click() {
    // The clock is passed as a function, so the form can ask for the time at the moment it needs
    // it.
    FormScripter form(
        m_core.prompts(), m_core.programFolder(), [this] { return m_core.plannerClock().pcClockNow(); },
        &m_window);
    form.exec();
}

void AutomationWindows::mnuDateFormat_Click() {
    FormDateFormat form(m_core, &m_window);
    form.exec();
}

}  // namespace dorvane::automation::ui
