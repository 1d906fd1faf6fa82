/*
 * Collects a start and end date, a time step, a choice of body and three layout flags, and writes
 * them out as a table file when Create is pressed. Parsing, table building and file writing are
 * left to free functions, so the form holds only its widgets and the core it draws on.
 * cmdCreate_Click checks the step, asks for a file name, builds the table in memory and then
 * writes it; a bad step or an empty name ends the run before any of the table is built.
 */
#include "dorvane/planner/ui/form_alt_az_table.h"

#include "dorvane/planner/ephemeris_table.h"
#include "dorvane/planner/output_file.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/ui/named_widget.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace dorvane::planner::ui {

FormAltAzTable::FormAltAzTable(PlannerCore& core, QWidget* parent) : QDialog(parent), m_core(core) {
    setObjectName(QStringLiteral("FormAltAzTable"));
    setWindowTitle(QStringLiteral("Alt Az Table File Creator"));
    txtYS = named(new QLineEdit(this), "txtYS");
    txtMS = named(new QLineEdit(this), "txtMS");
    txtDS = named(new QLineEdit(this), "txtDS");
    txtYE = named(new QLineEdit(this), "txtYE");
    txtME = named(new QLineEdit(this), "txtME");
    txtDE = named(new QLineEdit(this), "txtDE");
    Combo1 = named(new QComboBox(this), "Combo1");
    // Being editable, the box accepts typed steps as well as the listed ones, which is why
    // cmdCreate_Click has to check its text.
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"),
                      QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120"),
                      QStringLiteral("240")});
    Combo1->setCurrentText(QStringLiteral("10"));
    // The three buttons share one parent, so Qt keeps them mutually exclusive without a button
    // group. None is checked at the start, a state that layout() has to cover.
    OptJup = named(new QRadioButton(QStringLiteral("Jupiter"), this), "OptJup");
    OptSun = named(new QRadioButton(QStringLiteral("Sun"), this), "OptSun");
    OptBoth = named(new QRadioButton(QStringLiteral("Both"), this), "OptBoth");
    ChkIncludeDate = named(new QCheckBox(QStringLiteral("Include Date in Table"), this), "ChkIncludeDate");
    chkIncludeTime = named(new QCheckBox(QStringLiteral("Include Time in Table"), this), "chkIncludeTime");
    chkRandomAccess =
        named(new QCheckBox(QStringLiteral("Make Table Random Access"), this), "chkRandomAccess");
    auto* create = named(new QPushButton(QStringLiteral("Create"), this), "cmdCreate");
    LBLS = named(new QLabel(this), "LBLS");
    LBLS->setMinimumWidth(200);

    auto* g = new QGridLayout(this);
    g->addWidget(named(new QLabel(QStringLiteral("Year"), this), "LBLY"), 0, 1);
    g->addWidget(named(new QLabel(QStringLiteral("Month"), this), "Label1"), 0, 2);
    g->addWidget(named(new QLabel(QStringLiteral("Day"), this), "Label2"), 0, 3);
    g->addWidget(named(new QLabel(QStringLiteral("Start"), this), "Label3"), 1, 0);
    g->addWidget(txtYS, 1, 1);
    g->addWidget(txtMS, 1, 2);
    g->addWidget(txtDS, 1, 3);
    g->addWidget(named(new QLabel(QStringLiteral("End"), this), "Label4"), 2, 0);
    g->addWidget(txtYE, 2, 1);
    g->addWidget(txtME, 2, 2);
    g->addWidget(txtDE, 2, 3);
    g->addWidget(named(new QLabel(QStringLiteral("Time Increment"), this), "Label5"), 3, 0);
    g->addWidget(Combo1, 3, 1);
    g->addWidget(OptJup, 4, 0);
    g->addWidget(OptSun, 4, 1);
    g->addWidget(OptBoth, 4, 2);
    g->addWidget(ChkIncludeDate, 5, 0, 1, 2);
    g->addWidget(chkIncludeTime, 5, 2, 1, 2);
    g->addWidget(chkRandomAccess, 6, 0, 1, 2);
    g->addWidget(create, 7, 0);
    g->addWidget(LBLS, 7, 1, 1, 3);
    connect(create, &QPushButton::clicked, this, &FormAltAzTable::cmdCreate_Click);
}

// Within this class the name hides QWidget::layout(), so a plain layout() call returns the table
// options. Code here that wants the Qt layout must write QWidget::layout().
AltAzLayout FormAltAzTable::layout() const {
    AltAzLayout layout;
    // With no body chosen the table holds both.
    layout.bodies = OptJup->isChecked()   ? AltAzBodies::Jupiter
                    : OptSun->isChecked() ? AltAzBodies::Sun
                                          : AltAzBodies::Both;
    layout.includeDate = ChkIncludeDate->isChecked();
    layout.includeTime = chkIncludeTime->isChecked();
    layout.randomAccess = chkRandomAccess->isChecked();
    return layout;
}

void FormAltAzTable::cmdCreate_Click() {
    platform::UserPrompts& prompts = m_core.prompts();
    // The step is checked before the file prompt, so the user is not asked for a name that a bad
    // step would make useless. The checked value may be dereferenced only after this test.
    const common::Result<double> increment = altAzIncrement(Combo1->currentText());
    if (!increment.ok()) {
        prompts.message(increment.errorText(), QString(), platform::MsgButtons::Ok,
                        platform::MsgIcon::Warning);
        return;
    }
    const QString path = prompts.saveFileName(QString(), m_core.programFolder(), QStringLiteral("Any (*)"));
    if (path.isEmpty())
        return;
    // The call runs in the click handler, so the window does not respond until the table is
    // finished. Each date is put together from its three boxes in the order year, month, day.
    const QByteArray table =
        buildAltAzTable(m_core.astro(), altAzDate(txtYS->text(), txtMS->text(), txtDS->text()),
                        altAzDate(txtYE->text(), txtME->text(), txtDE->text()), *increment, layout());
    // The last record, without its line end.
    if (!table.isEmpty()) {
        // Dropping the final two-byte line end makes the last newline found the one before the
        // last record. With "A\r\nB\r\n" the chopped text is "A\r\nB", the newline is at index 2
        // and mid(3) gives "B". A single record has no newline left, so lastIndexOf gives -1 and
        // mid(0) takes it whole. chopped needs at least two bytes, so a table that is not empty
        // must have that line end.
        const QByteArray lines = table.chopped(2);
        LBLS->setText(QString::fromLatin1(lines.mid(lines.lastIndexOf('\n') + 1)));
    }
    const common::Status written = writeOutputFile(path, table, m_core.fileFaults());
    // The label is cleared on failure so that neither a record nor the "Done" of an earlier run
    // stands beside the error message.
    if (!written.ok()) {
        LBLS->setText(QString());
        prompts.message(QStringLiteral("There was an error trying to save ") + path + QStringLiteral("\n") +
                            written.errorText(),
                        QString(), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return;
    }
    LBLS->setText(QStringLiteral("Done"));
}

}  // namespace dorvane::planner::ui
