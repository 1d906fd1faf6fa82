#pragma once
// The information server's options: address, port, start-up and push settings, reported
// groups; start, stop and test.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class FormServerOptions : public QDialog {
    Q_OBJECT
public:
    explicit FormServerOptions(PlannerCore& core, QWidget* parent = nullptr);

    // Applies the boxes to the settings (restarting a running server); false when the port
    // does not read, and then nothing is applied.
    bool GetParamsFromForm();

    void cmdOK_Click();
    void cmdCancel_Click();
    void CmdSave_Click();
    void cmdRun_Click();
    void cmdTest_Click();

private:
    void showRunning();
    void startServer();

    PlannerCore& m_core;
    QLineEdit *txtIP, *txtPort, *txtMin;
    QCheckBox *ChkRun, *ChkPush, *chkTime, *chkJupALTAZ, *chkJupCMLIO, *chkJupMode, *chkSun;
    QLabel* LBLCS;
    QLabel* m_addressWarning;
    QPushButton* cmdRun;
};

}  // namespace dorvane::planner::ui
