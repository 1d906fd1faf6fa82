#pragma once
// FormParameters: the automation's task settings. It edits a copy; OK runs the checks and only
// then stores the section "Tasks" and puts the record in force. Cancel changes nothing.

#include "dorvane/automation/task_settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class UserPrompts;
}
namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::automation {
class PlannerAutomation;
}

namespace dorvane::automation::ui {

class FormParameters : public QDialog {
    Q_OBJECT
public:
    FormParameters(PlannerAutomation& automation, planner::PlannerCore& core, QWidget* parent = nullptr);

    void cmdOK_Click();
    void CmdBrowse_Click(int index);
    void CmdCal_Click();

private:
    void buildControls();
    void Form_Load();
    void ShowDateFormatCaptions();
    void PutDateInBox(double date);
    void PutTimeInBox(double time);
    TaskSettings editedCopy() const;
    QString appTitle() const;

    PlannerAutomation& m_automation;
    planner::PlannerCore& m_core;
    TaskSettings m_loaded;

    QRadioButton* OptGMT;
    QRadioButton* OptLocal;
    QCheckBox* ChkDoOnThisDate;
    QList<QLabel*> m_dateCaptions;  // one word of the date format over each date box
    QGridLayout* m_dateRow;
    QLineEdit* txtY;
    QLineEdit* txtM;
    QLineEdit* txtD;
    QCheckBox* ChkDoAtThisTime;
    QLineEdit* txtH;
    QLineEdit* txtN;
    QCheckBox* ChkDoDaily;
    std::array<QCheckBox*, 6> ChkMode{};
    QCheckBox* ChkJupAlt;
    QLineEdit* TxtJupAlt1;
    QLineEdit* TxtJupAlt2;
    QCheckBox* ChkJupAz;
    QLineEdit* TxtJupAz1;
    QLineEdit* TxtJupAz2;
    QCheckBox* ChkSunIsDown;
    QRadioButton* OptJup;
    QRadioButton* OptSun;
    QCheckBox* ChkAltChanges;
    QLineEdit* TxtAltChange;
    QCheckBox* ChkAzChanges;
    QLineEdit* TxtAzChange;
    std::array<QCheckBox*, 4> ChkRunScript{};
    std::array<QLineEdit*, 4> TxtScriptFileName{};
    QCheckBox* ChkAudibleAlert;
};

}  // namespace dorvane::automation::ui
