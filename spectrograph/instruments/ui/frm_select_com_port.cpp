/*
 * Asks for a com port number and, where the chooser offers it, a driver. The list is filled once
 * in the constructor, and a click there only copies the number into the text box, so listed and
 * typed ports take the same way through OK. OK hands the text and driver to the ComPortChooser,
 * whose answer decides whether the dialog closes.
 */
#include "spectrograph/instruments/ui/frm_select_com_port.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/number_text.h"
#include "spectrograph/instruments/com_port_chooser.h"

namespace spectrograph::instruments {

FrmSelectComPort::FrmSelectComPort(ComPortChooser& chooser, const std::function<QString(int)>& nameOf,
                                   const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_chooser(chooser) {
    setObjectName(QStringLiteral("frmSelectComPort"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Select Com Port") : caption);
    setModal(true);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    for (const ComPortItem& item : ListComPorts(nameOf)) {
        // The number is also kept as row data, so a click on "COM7" yields 7 without parsing the
        // row's text.
        auto* row = new QListWidgetItem(QStringLiteral("COM%1  ").arg(item.portNumber) + item.name, m_list);
        row->setData(Qt::UserRole, item.portNumber);
    }
    auto* label = new QLabel(QStringLiteral("If not listed, manually enter com port here:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_txtPort = new QLineEdit(this);
    m_txtPort->setObjectName(QStringLiteral("txtPort"));

    auto* frame = new QGroupBox(QStringLiteral("Select Com Port Driver"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    // Option 0 is this button and option 1 is m_scomm. The two exclude each other within the
    // frame, so OK needs to ask m_scomm alone.
    auto* mscomm = new QRadioButton(QStringLiteral("MScomm"), frame);
    mscomm->setObjectName(QStringLiteral("OptDriver0"));
    m_scomm = new QRadioButton(QStringLiteral("Scomm"), frame);
    m_scomm->setObjectName(QStringLiteral("OptDriver1"));
    (m_chooser.driverOption() == 1 ? m_scomm : mscomm)->setChecked(true);
    auto* driverRow = new QHBoxLayout(frame);
    driverRow->addWidget(mscomm);
    driverRow->addWidget(m_scomm);
    // Hiding the frame keeps its checked button, so OK then passes on the driver option the
    // chooser gave at opening.
    frame->setVisible(m_chooser.offersDriver());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(label);
    layout->addWidget(m_txtPort);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // A list click only proposes the port; nothing changes before OK.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_txtPort->setText(common::strText(item->data(Qt::UserRole).toInt()));
    });
    connect(ok, &QPushButton::clicked, this, &FrmSelectComPort::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A true result closes the dialog; a false one empties the box and leaves it open for another
// entry. The chooser also receives accept() as a callback, with which it can close the dialog
// itself. The callback captures this dialog, so it must not be called after the dialog is
// destroyed.
void FrmSelectComPort::OKButton_Click() {
    if (m_chooser.OKButton_Click(m_txtPort->text(), m_scomm->isChecked() ? 1 : 0, [this] { accept(); }))
        accept();
    else
        m_txtPort->clear();
}

}  // namespace spectrograph::instruments
