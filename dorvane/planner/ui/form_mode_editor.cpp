/*
 * Shows the emission modes as rows of text boxes and passes the edited text to a ModeEditor, which
 * does the applying and saving. Form_Load fills the boxes from the editor once, and boxes() reads
 * them back when Apply or Save is pressed; between the two, typing exists only in the widgets.
 * Apply closes the window and Save leaves it open. Print sends a picture of the window itself.
 */
#include "dorvane/planner/ui/form_mode_editor.h"

#include "dorvane/planner/planner_core.h"
#include "platform/printer.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

Form4::Form4(PlannerCore& core, platform::Printer* printer, QWidget* parent)
    : QDialog(parent), m_core(core), m_editor(core), m_printer(printer) {
    setObjectName(QStringLiteral("Form4"));
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MnuFile"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("MnuExit"));
    connect(exit, &QAction::triggered, this, &Form4::mnuExit_Click);
    QAction* print = menus->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("MnuPrint"));
    print->setEnabled(m_printer != nullptr);
    connect(print, &QAction::triggered, this, &Form4::MnuPrint_Click);
    // A QDialog has no menu bar slot of its own; setMenuBar makes the layout reserve room for it
    // above the other contents.
    layout->setMenuBar(menus);

    // Each column's caption stands in the grid above its boxes, whatever the font.
    auto* grid = new QGridLayout;
    const char* const captions[] = {"Name", "CML1", "CML2", "IoP1", "IoP2"};
    for (int column = 0; column < 5; ++column) {
        auto* caption = new QLabel(QString::fromLatin1(captions[column]), this);
        // Column 0 keeps the plain name and the others get their column number, so the names run
        // Label2, Label2_1 and on to Label2_4.
        caption->setObjectName(column == 0 ? QStringLiteral("Label2")
                                           : QStringLiteral("Label2_%1").arg(column));
        grid->addWidget(caption, 0, column);
    }
    // The object name carries the mode's row from 0, while the grid row is one greater because the
    // captions take row 0. The CML start box of row 3 is thus "txtCMLs_3" in grid row 4, column 1.
    const auto box = [this, grid](const char* name, const char* tip, int row, int column, int chars) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(row));
        e->setToolTip(QString::fromLatin1(tip));
        // The width follows the font, with 12 pixels added to the digits: at 8 pixels a digit, 4
        // characters give 44 pixels and 14 give 124.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
        grid->addWidget(e, row + 1, column);
        return e;
    };
    for (int k = 0; k < kModeEditorRows; ++k) {
        const auto i = static_cast<std::size_t>(k);
        txtName[i] = box("txtName", "Name of emission mode.", k, 0, 14);
        txtCMLs[i] = box("txtCMLs", "Start of CML range", k, 1, 4);
        txtCMLe[i] = box("txtCMLe", "End of CML range", k, 2, 4);
        txtIoS[i] = box("txtIoS", "Start of Io Phase range.", k, 3, 4);
        txtIoE[i] = box("txtIoE", "end of Io Phase range.", k, 4, 4);
    }
    layout->addLayout(grid);
    const auto button = [this](const char* name, const QString& caption, const char* tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    QPushButton* discard = button("CmdCancel", QStringLiteral("Discard"), "Discard changes and resume.");
    QPushButton* save = button("CmdSave", QStringLiteral("Save"), "Save Changes to disk.");
    QPushButton* keep =
        button("CmdKeep", QStringLiteral("Apply"), "Apply modifications to modes but do not save them.");
    buttons->addWidget(discard);
    buttons->addWidget(save);
    buttons->addWidget(keep);
    layout->addLayout(buttons);
    connect(discard, &QPushButton::clicked, this, &Form4::cmdCancel_Click);
    connect(save, &QPushButton::clicked, this, &Form4::CmdSave_Click);
    connect(keep, &QPushButton::clicked, this, &Form4::CmdKeep_Click);
    // This must come after the loop that creates the boxes, as it writes to every one of them.
    Form_Load();
}

// Row i of the editor goes to element i of each box array, so ModeRows must not be longer than
// kModeEditorRows.
void Form4::Form_Load() {
    setWindowTitle(m_editor.caption());
    const ModeRows rows = m_editor.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        txtName[i]->setText(rows[i].name);
        txtCMLs[i]->setText(rows[i].cmlStart);
        txtCMLe[i]->setText(rows[i].cmlEnd);
        txtIoS[i]->setText(rows[i].ioStart);
        txtIoE[i]->setText(rows[i].ioEnd);
    }
}

// The text is returned exactly as typed, with no check here. The braces fill each row by position,
// so their order must match the row's fields: name, CML start, CML end, Io start, Io end.
ModeRows Form4::boxes() const {
    ModeRows rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = {txtName[i]->text(), txtCMLs[i]->text(), txtCMLe[i]->text(), txtIoS[i]->text(),
                   txtIoE[i]->text()};
    }
    return rows;
}

void Form4::CmdKeep_Click() {
    m_editor.apply(boxes());
    accept();
}

// The caption is read again because saving may change it. The boxes are not reloaded, so they keep
// the typed text.
void Form4::CmdSave_Click() {
    m_editor.save(boxes());
    setWindowTitle(m_editor.caption());
}

// The editor receives box text only through apply and save, so closing is enough to drop whatever
// was typed since.
void Form4::cmdCancel_Click() {
    reject();
}

// The dialog is hidden before the parent is raised, so it does not stay in front of it. Without a
// parent it simply closes, with the same rejected result as Discard.
void Form4::mnuExit_Click() {
    hide();
    if (QWidget* main = parentWidget()) {
        main->show();
        main->activateWindow();
    }
    reject();
}

// The null test is needed even though the menu entry is disabled, because this method is public
// and can be called directly.
void Form4::MnuPrint_Click() {
    if (!m_printer)
        return;
    // grab() renders the dialog as it stands, so the page shows the current box text whether or
    // not it has been applied. An error brings a warning, a non-empty value is reported as the
    // destination, and an empty value passes without a message.
    const common::Result<QString> printed =
        m_printer->printImage(grab().toImage(), QStringLiteral("Edit Mode File"));
    if (!printed.ok()) {
        m_core.prompts().message(printed.errorText(), QString(), platform::MsgButtons::Ok,
                                 platform::MsgIcon::Warning);
    } else if (!printed.value().isEmpty()) {
        // No printer here: say where the page went.
        m_core.prompts().message(QStringLiteral("Printed to ") + printed.value());
    }
}

}  // namespace dorvane::planner::ui
