/*
 * Edits the messenger address, port and send flag held in ShellOptions. The constructor copies the
 * options into the widgets, and nothing flows back until Done, which writes the options first and
 * then passes the values to storeMessengerLink. Cancel just closes, so the options keep their old
 * values.
 */
#include "spectrograph/network/ui/form_hvm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/network/messenger_settings.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

// Options and settings are held by reference and must outlive the window, which deletes itself on
// close and so must be created with new.
FormHVM::FormHVM(state::ShellOptions& options, platform::SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_options(options), m_settings(settings) {
    setObjectName(QStringLiteral("FormHVM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Halvik Messenger Connection"));
    auto* grid = new QGridLayout(this);
    m_send = new QCheckBox(QStringLiteral("Send Frequency Info to Halvik"), this);
    m_send->setObjectName(QStringLiteral("chkSendMsg"));
    m_ip = new QLineEdit(this);
    m_ip->setObjectName(QStringLiteral("txtIP"));
    m_port = new QLineEdit(this);
    m_port->setObjectName(QStringLiteral("txtPort"));
    auto* ipLabel = new QLabel(QStringLiteral("IP Address of Halvik Messenger"), this);
    ipLabel->setBuddy(m_ip);
    auto* portLabel = new QLabel(QStringLiteral("Port of Halvik Messenger"), this);
    portLabel->setBuddy(m_port);
    auto* done = new QPushButton(QStringLiteral("&Done"), this);
    done->setObjectName(QStringLiteral("cmdDone"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(m_send, 0, 0, 1, 2);
    grid->addWidget(ipLabel, 1, 0);
    grid->addWidget(m_ip, 1, 1);
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(m_port, 2, 1);
    grid->addWidget(done, 3, 0);
    grid->addWidget(cancel, 3, 1);
    connect(done, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load
    m_ip->setText(options.HVMIP);
    m_port->setText(QString::number(options.HVMPort));
    // The flag is a number: a nonzero value shows as checked, and Done writes it back as exactly 1
    // or 0.
    m_send->setChecked(options.SendFtoHV != 0);
}

void FormHVM::cmdDone_Click() {
    // A text that is no number, or one beyond the 16-bit range, gives port 0.
    const auto port = common::toInt16(common::val(m_port->text()));
    // The text "1500" gives 1500, while "70000" does not fit in 16 bits and gives 0.
    m_options.HVMPort = port.ok() ? port.value() : std::int16_t{0};
    m_options.HVMIP = m_ip->text();
    m_options.SendFtoHV = m_send->isChecked() ? 1 : 0;
    // The port goes to the store as the typed text, not as the converted number; the address and
    // the flag are the values just put into the options.
    storeMessengerLink(m_settings, m_port->text(), m_options.HVMIP, m_options.SendFtoHV);
    close();
}

}  // namespace spectrograph::network
