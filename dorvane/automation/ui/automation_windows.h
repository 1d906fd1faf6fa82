#pragma once
// The automation's entries on the main window: the Automation submenu, "Date Format", and the
// toolbar's settings, start and stop buttons. Found by their names on the window and enabled.

#include <QObject>

class QMainWindow;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::automation {
class PlannerAutomation;
}

namespace dorvane::automation::ui {

class AutomationWindows : public QObject {
    Q_OBJECT
public:
    AutomationWindows(QMainWindow& window, planner::PlannerCore& core, PlannerAutomation& automation);

    void MnuParameters_Click();
    void CmdAutomation_Click();
    void MnuRunScript_Click();
    void mnuStepThroughScript_Click();
    void MnuLoadEditScript_Click();
    void mnuDateFormat_Click();

private:
    void showActive(bool active);

    QMainWindow& m_window;
    planner::PlannerCore& m_core;
    PlannerAutomation& m_automation;
};

}  // namespace dorvane::automation::ui
