/*
 * Runs a script-building dialog in which m_editor holds the script and the widgets only display
 * it. The constructor builds the controls, loads the command list from the program folder and
 * draws the first view. Each button runs one action on the editor or the dialog, and then show_
 * redraws the title, index label and script lines. Loading and saving ask m_prompts for a path
 * first and report a failure there as well.
 */
#include "dorvane/automation/ui/form_scripter.h"

#include "platform/user_prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace dorvane::automation::ui {

FormScripter::FormScripter(platform::UserPrompts& prompts, const QString& programFolder,
                           std::function<double()> pcNow, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_pcNow(std::move(pcNow)) {
    setObjectName(QStringLiteral("FormScripter"));
    auto* grid = new QGridLayout(this);
    auto* label1 = new QLabel(QStringLiteral("SCRIPT"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("COMMANDS"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    LBLindex = new QLabel(this);
    LBLindex->setObjectName(QStringLiteral("LBLindex"));
    ComboScript = new QComboBox(this);
    ComboScript->setObjectName(QStringLiteral("ComboScript"));
    ComboScript->setEditable(true);
    // An editable combo box would otherwise add typed text to its own items on Enter, and the
    // shown lines would no longer match those in m_editor.
    ComboScript->setInsertPolicy(QComboBox::NoInsert);
    ComboScript->setMinimumWidth(360);
    ListCmd = new QListWidget(this);
    ListCmd->setObjectName(QStringLiteral("ListCmd"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(LBLindex, 0, 1);
    grid->addWidget(label2, 0, 3);
    grid->addWidget(ComboScript, 1, 0, 1, 2);
    // Nine rows from row 1 bring the list down to row 9, level with the last of the eight buttons,
    // which start at row 2.
    grid->addWidget(ListCmd, 1, 3, 9, 1);
    struct Button {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const Button buttons[] = {
        {"CmdAddCmd", "<- Add", [this] { m_editor.add(selectedCommand()); }},
        {"CmdInsert", "Insert", [this] { m_editor.insert(selectedCommand()); }},
        {"CmdEdit", "Edit", [this] { m_editor.edit(ComboScript->currentText()); }},
        {"CmdDelete", "Delete", [this] { m_editor.remove(); }},
        {"CmdNew", "New", [this] { m_editor.newScript(); }},
        {"CmdLoad", "Load", [this] { CmdLoad_Click(); }},
        {"CmdSave", "Save", [this] { CmdSave_Click(); }},
        {"CmdExit", "Exit", [this] { accept(); }},
    };
    int row = 2;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        grid->addWidget(button, row++, 2);
        // The action is copied into the lambda because b refers to the local array, which is gone
        // once the constructor returns. The redraw follows each action here, so the actions
        // themselves need not call show_.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] {
            action();
            show_();
        });
    }
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // redraw cannot set it off again.
    connect(ComboScript, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_editor.clickLine(index);
        show_();
    });
    m_editor.loadCommands(programFolder + QStringLiteral("/Commands.txt"));
    ListCmd->addItems(m_editor.commands());
    show_();
}

// A list item can stay current after it is deselected, so both states are checked. Without a
// selection the editor receives an empty string.
QString FormScripter::selectedCommand() const {
    const QListWidgetItem* item = ListCmd->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void FormScripter::show_() {
    setWindowTitle(m_editor.caption());
    LBLindex->setText(m_editor.indexLabel());
    // Read before clear(), which also empties the edit field.
    const QString edited = ComboScript->currentText();
    ComboScript->blockSignals(true);
    ComboScript->clear();
    ComboScript->addItems(m_editor.lines());
    const int i = m_editor.lineIndex();
    // An index past the last line selects nothing: with three lines, index 3 becomes -1. The text
    // typed so far is then put back below, while a valid index replaces it with that line.
    ComboScript->setCurrentIndex(i < ComboScript->count() ? i : -1);
    ComboScript->blockSignals(false);
    if (ComboScript->currentIndex() < 0)
        ComboScript->setEditText(edited);
}

// A cancelled prompt gives an empty path and leaves the editor alone. The widgets are not redrawn
// here; the button's handler does that, so a direct caller sees the old view until the next show_.
void FormScripter::CmdLoad_Click() {
    const QString path = m_prompts.openFileName(QStringLiteral("Load Script File"), QString(),
                                                QStringLiteral("Script File(*.scp) (*.scp);;Any (*.*) (*)"));
    if (path.isEmpty())
        return;
    const common::Status loaded = m_editor.load(path);
    if (!loaded.ok())
        m_prompts.message(QStringLiteral("The script could not be loaded from ") + path +
                              QStringLiteral(":\r\n") + loaded.errorText(),
                          QStringLiteral("Script Not Loaded"), platform::MsgButtons::Ok,
                          platform::MsgIcon::Warning);
}

// The clock is read at each click, so the suggested name follows the time of saving and not the
// time the dialog was opened.
void FormScripter::CmdSave_Click() {
    const QString path =
        m_prompts.saveFileName(QStringLiteral("Save Script File As..."), m_editor.saveSuggestion(m_pcNow()),
                               QStringLiteral("Script File (*.scp) (*.scp);;Any (*.*) (*)"));
    if (path.isEmpty())
        return;
    const common::Status saved = m_editor.save(path);
    if (!saved.ok())
        m_prompts.message(QStringLiteral("The script could not be saved to ") + path +
                              QStringLiteral(":\r\n") + saved.errorText(),
                          QStringLiteral("Script Not Saved"), platform::MsgButtons::Ok,
                          platform::MsgIcon::Warning);
}

}  // namespace dorvane::automation::ui
