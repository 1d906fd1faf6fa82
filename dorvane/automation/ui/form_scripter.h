#pragma once
// FormScripter ("Script Builder"): builds script lines from the command list and saves them.

#include "dorvane/automation/script_editor.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace platform {
class UserPrompts;
}

namespace dorvane::automation::ui {

class FormScripter : public QDialog {
    Q_OBJECT
public:
    // pcNow gives the PC clock (the name offered for a new script).
    FormScripter(platform::UserPrompts& prompts, const QString& programFolder, std::function<double()> pcNow,
                 QWidget* parent = nullptr);

    ScriptEditor& editor() { return m_editor; }
    void CmdLoad_Click();
    void CmdSave_Click();

private:
    void show_();
    QString selectedCommand() const;

    platform::UserPrompts& m_prompts;
    std::function<double()> m_pcNow;
    ScriptEditor m_editor;
    QComboBox* ComboScript;
    QListWidget* ListCmd;
    QLabel* LBLindex;
};

}  // namespace dorvane::automation::ui
