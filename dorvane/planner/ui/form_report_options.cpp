/*
 * Shows the report choices in a dialog and hands them back through the ReportOptions reference
 * given by the caller. openReportOptions supplies the first contents of the boxes, boxes collects
 * them again, and acceptReportOptions checks and applies them when OK is clicked. The dialog
 * closes as accepted only if that succeeds. The date boxes are laid out in the user's preferred
 * order, but their contents stay tied to year, month and day by name.
 */
#include "dorvane/planner/ui/form_report_options.h"

#include "dorvane/planner/main_texts.h"
#include "dorvane/planner/ui/date_captions.h"
#include "dorvane/planner/ui/named_widget.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

namespace {

// Gives the number form of a check box: 0 off, 1 on, 2 partly checked. It has to stay the inverse
// of setValue, so that a box nobody touches returns the value it was opened with.
int valueOf(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

// Values other than 1 and 2 clear the box, so 7 shows as unchecked and is read back as 0. The
// third state is enabled only for a value of 2; with 0 or 1 the user's clicks just switch between
// off and on.
void setValue(QCheckBox* box, int value) {
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

}  // namespace

// settings, prompts and options are kept as references and used again when OK is clicked, so they
// have to outlive the dialog.
FormReportOptions::FormReportOptions(platform::SettingsStore& settings, platform::UserPrompts& prompts,
                                     ReportOptions& options, std::optional<double> predictTime, double now,
                                     int dFormat, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts), m_options(options) {
    setObjectName(QStringLiteral("formReportOptions"));
    setWindowTitle(QStringLiteral("Report Options"));
    txtSYear = named(new QLineEdit(this), "txtSYear");
    txtSMonth = named(new QLineEdit(this), "txtSMonth");
    txtSDay = named(new QLineEdit(this), "txtSDay");
    txtEYear = named(new QLineEdit(this), "txtEYear");
    txtEMonth = named(new QLineEdit(this), "txtEMonth");
    txtEDay = named(new QLineEdit(this), "txtEDay");
    txtMin = named(new QLineEdit(this), "txtMin");
    txtMin->setToolTip(QStringLiteral("Minimum duration for an event before it is included in the report."));
    chkHeader = named(new QCheckBox(QStringLiteral("Include Report Header"), this), "chkHeader");
    chkHeader->setToolTip(QStringLiteral("Include header information relevant to the report."));
    chkHA = named(new QCheckBox(QStringLiteral("Include Hour Angle"), this), "chkHA");
    chkHA->setToolTip(QStringLiteral("Include hour angle information."));
    chkIoOnly = named(new QCheckBox(QStringLiteral("Io Related Events Only"), this), "chkIoOnly");
    chkIoOnly->setToolTip(QStringLiteral("Only include events that are Io influenced."));
    chkNoNONE = named(new QCheckBox(QStringLiteral("Exclude NONE Entries"), this), "chkNoNONE");
    chkNoNONE->setToolTip(QStringLiteral("Do not include mode entries for which there is no activity."));

    // ArrangeDateBoxes: both rows in the preferred order.
    const DateOrder arranged = ShowDateFormat(dFormat);
    // Each entry is an index into the year, month, day arrays below, so it must lie between 0 and
    // 2. An order of {1, 2, 0} would put month first, then day, then year.
    const std::array<int, 3> order = arranged.order;
    auto* dates = new QGridLayout;
    dates->addWidget(named(new QLabel(QStringLiteral("Report Starts"), this), "LBLstart"), 1, 0);
    dates->addWidget(named(new QLabel(QStringLiteral("Report Ends"), this), "Label5"), 2, 0);
    QLineEdit* const start[] = {txtSYear, txtSMonth, txtSDay};
    QLineEdit* const end[] = {txtEYear, txtEMonth, txtEDay};
    QList<QWidget*> firstRow;
    // Collects the start boxes in display order, left to right, so that the captions above are
    // matched with the boxes as the user sees them.
    for (std::size_t i = 0; i < 3; ++i)
        firstRow << start[order[i]];
    // Only the caption falls back when the format is not valid. The order is used either way, so
    // it has to hold usable indices even then.
    addDateCaptions(dates, this, arranged.valid ? arranged.caption : QStringLiteral("YYYY      MM     DD"), 0,
                    1, firstRow);
    for (int i = 0; i < 3; ++i) {
        // Both rows use the same order, which keeps each end box under its matching start box.
        // Column 0 holds the row labels, hence 1 + i.
        dates->addWidget(start[order[static_cast<std::size_t>(i)]], 1, 1 + i);
        dates->addWidget(end[order[static_cast<std::size_t>(i)]], 2, 1 + i);
    }
    auto* minRow = new QHBoxLayout;
    minRow->addWidget(named(new QLabel(QStringLiteral("Report events that are at least"), this), "Label2"));
    minRow->addWidget(txtMin);
    minRow->addWidget(named(new QLabel(QStringLiteral("mins."), this), "Label3"));
    auto* note =
        named(new QLabel(QStringLiteral("Note: Report will be restricted by altitude options set for "
                                        "Jupiter and the Sun on the main prediction page."),
                         this),
              "Label1");
    note->setWordWrap(true);
    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(minRow);
    for (QCheckBox* c : {chkHeader, chkHA, chkIoOnly, chkNoNONE})
        layout->addWidget(c);
    layout->addWidget(note);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FormReportOptions::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormReportOptions::cmdCancel_Click);

    // Also fills options with the stored choices, so the caller's object can change as soon as the
    // dialog is built, before OK is clicked.
    const ReportOptionBoxes b = openReportOptions(settings, predictTime, now, options);
    txtSYear->setText(b.txtSYear);
    txtSMonth->setText(b.txtSMonth);
    txtSDay->setText(b.txtSDay);
    txtEYear->setText(b.txtEYear);
    txtEMonth->setText(b.txtEMonth);
    txtEDay->setText(b.txtEDay);
    txtMin->setText(b.txtMin);
    setValue(chkHeader, b.chkHeader);
    setValue(chkHA, b.chkHA);
    setValue(chkIoOnly, b.chkIoOnly);
    setValue(chkNoNONE, b.chkNoNONE);
}

// Takes the texts exactly as typed. Nothing is parsed or checked here; that is left to
// acceptReportOptions.
ReportOptionBoxes FormReportOptions::boxes() const {
    ReportOptionBoxes b;
    b.txtSYear = txtSYear->text();
    b.txtSMonth = txtSMonth->text();
    b.txtSDay = txtSDay->text();
    b.txtEYear = txtEYear->text();
    b.txtEMonth = txtEMonth->text();
    b.txtEDay = txtEDay->text();
    b.txtMin = txtMin->text();
    b.chkHeader = valueOf(chkHeader);
    b.chkHA = valueOf(chkHA);
    b.chkIoOnly = valueOf(chkIoOnly);
    b.chkNoNONE = valueOf(chkNoNONE);
    return b;
}

// On failure the message is shown and the dialog stays open with m_accepted still false, so the
// user can correct the entry and try again.
void FormReportOptions::cmdOK_Click() {
    ReportOptionBoxes b = boxes();
    const common::Status status = acceptReportOptions(b, m_options, m_settings);
    // Written back before the status is checked, so the box shows the minimum held in b after the
    // call, even when another entry was refused.
    txtMin->setText(b.txtMin);
    if (!status.ok()) {
        m_prompts.message(status.errorText(), QStringLiteral("Dorvane 3"));
        return;
    }
    // Set before accept, because accept emits signals and their receivers may already ask
    // accepted.
    m_accepted = true;
    accept();
}

// Leaves m_accepted false. The choices loaded into options at construction are not undone.
void FormReportOptions::cmdCancel_Click() {
    reject();
}

}  // namespace dorvane::planner::ui
