#pragma once
// Form4: the mode editor. One row of boxes a mode (name, CML start and end, Io-phase start and
// end); Apply puts them in force, Save also writes a mode file, Discard and Exit drop them.

#include "dorvane/planner/mode_editor.h"

#include <QDialog>

#include <array>

class QAction;
class QLineEdit;

namespace platform {
class Printer;
}

namespace dorvane::planner::ui {

class Form4 : public QDialog {
    Q_OBJECT
public:
    // printer may be null: Print is then disabled.
    Form4(PlannerCore& core, platform::Printer* printer, QWidget* parent = nullptr);

    ModeRows boxes() const;

    void CmdKeep_Click();
    void CmdSave_Click();
    void cmdCancel_Click();
    void mnuExit_Click();
    void MnuPrint_Click();

private:
    void Form_Load();

    PlannerCore& m_core;
    ModeEditor m_editor;
    platform::Printer* m_printer;
    std::array<QLineEdit*, kModeEditorRows> txtName{}, txtCMLs{}, txtCMLe{}, txtIoS{}, txtIoE{};
};

}  // namespace dorvane::planner::ui
