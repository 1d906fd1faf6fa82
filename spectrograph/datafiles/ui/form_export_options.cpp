/*
 * Builds the dialog that edits a set of export options and hands the edited set back. The
 * constructor copies the given options into the boxes, and options() reads the boxes into a new
 * ExportOptions, so the two must map each value the same way. OK and Cancel only accept or reject
 * the dialog. Nothing is stored here, so a caller has to take options() itself.
 */
#include "spectrograph/datafiles/ui/form_export_options.h"

#include "common/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace spectrograph::datafiles {

namespace {

// Returns the same pointer with its own type, so a widget can be created, given its object name
// and stored in a member in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

FormExportOptions::FormExportOptions(const ExportOptions& o, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormExportOptions"));
    setWindowTitle(QStringLiteral("Export Options"));
    auto* form = new QFormLayout;

    m_delimiter = named(new QComboBox(this), "cmbDelimiter");
    m_delimiter->addItems({QStringLiteral("comma"), QStringLiteral("tab"), QStringLiteral("space")});
    // An unlisted delimiter selects the last entry, "space". The match is case-sensitive, so
    // "Comma" would also end up as space.
    const int at = m_delimiter->findText(o.ExpDelimiter);
    m_delimiter->setCurrentIndex(at >= 0 ? at : m_delimiter->count() - 1);
    form->addRow(QStringLiteral("Export delimiter"), m_delimiter);

    auto* order = new QGroupBox(QStringLiteral("Channel order"), this);
    auto* orderLayout = new QVBoxLayout(order);
    m_order[0] = named(new QRadioButton(QStringLiteral("High freq. to low"), order), "OptOrder_0");
    m_order[1] = named(new QRadioButton(QStringLiteral("Low freq. to high "), order), "OptOrder_1");
    orderLayout->addWidget(m_order[0]);
    orderLayout->addWidget(m_order[1]);
    // Only 1 selects low to high; other values show high to low. The buttons share the group box
    // as parent, which makes them exclude each other.
    m_order[o.ExpOrder == 1 ? 1 : 0]->setChecked(true);
    form->addRow(order);

    m_reverse = named(new QCheckBox(QStringLiteral("Reverse Data"), this), "chkReverseData");
    m_reverse->setToolTip(QStringLiteral(
        "reverses the data but leaves the channel captions as specified. useful for downconverted data."));
    m_reverse->setChecked(o.ExpReverseData);
    form->addRow(m_reverse);

    m_date = named(new QComboBox(this), "ComboDate");
    m_date->addItems({QStringLiteral("YYYY/MM/DD"), QStringLiteral("MM/DD/YYYY"),
                      QStringLiteral("DD/MM/YYYY"), QStringLiteral("Julian Date"),
                      QStringLiteral("Modified JD"), QStringLiteral("Days since 1899/12/30"),
                      QStringLiteral("Omit Date"), QStringLiteral("Use Custom Date")});
    // The stored format is the entry's position, so the entries must keep their order: 3 shows
    // Julian Date. A value outside the list leaves nothing selected, which options() turns into 0.
    // The time format works the same way.
    m_date->setCurrentIndex(o.ExpDateFormat);
    form->addRow(QStringLiteral("Date format"), m_date);
    m_time = named(new QComboBox(this), "ComboTime");
    m_time->addItems({QStringLiteral("HH:MM:SS.SSS"), QStringLiteral("SSSSS.SSS from 0 hrs"),
                      QStringLiteral("Omit Time"), QStringLiteral("Custom Time")});
    m_time->setCurrentIndex(o.ExpTimeFormat);
    form->addRow(QStringLiteral("Time format"), m_time);

    m_customDate = named(new QLineEdit(o.ExpDateCustom, this), "txtCustomDate");
    m_customDate->setEnabled(false);
    form->addRow(QStringLiteral("Custom Date"), m_customDate);
    m_customTime = named(new QLineEdit(o.ExpTimeCustom, this), "txtCustomTime");
    m_customTime->setEnabled(false);
    form->addRow(QStringLiteral("Custom Time"), m_customTime);
    m_offset = named(new QLineEdit(common::plainText(o.ExpOffset), this), "txtOffset");
    form->addRow(QStringLiteral("Add Offset to Freq Hz"), m_offset);

    auto* ok = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    auto* cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Starts from a default ExportOptions, so a member not set below has its default and not the value
// given to the constructor.
ExportOptions FormExportOptions::options() const {
    ExportOptions o;
    o.ExpDateFormat = std::max(m_date->currentIndex(), 0);
    o.ExpTimeFormat = std::max(m_time->currentIndex(), 0);
    o.ExpDelimiter = m_delimiter->currentText();
    o.ExpDateCustom = m_customDate->text();
    o.ExpTimeCustom = m_customTime->text();
    o.ExpOrder = m_order[0]->isChecked() ? 0 : 1;
    o.ExpOffset = common::val(m_offset->text());
    o.ExpReverseData = m_reverse->isChecked();
    return o;
}

}  // namespace spectrograph::datafiles
