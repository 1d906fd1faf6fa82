/*
 * Lets the user edit the address and password that AntennaLink keeps. The constructor builds the
 * window and asks the link for the stored pair; OK hands both texts back, and the window closes
 * only once the link reports success. Both answers come through callbacks that can run after the
 * window is gone, so each holds a QPointer instead of the bare window.
 */
#include "spectrograph/network/ui/form_antenna_link.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/user_prompts.h"
#include "spectrograph/network/antenna_link.h"

namespace spectrograph::network {

FormAntennaLink::FormAntennaLink(AntennaLink& link, platform::UserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_link(link), m_prompts(prompts) {
    setObjectName(QStringLiteral("FormAntennaLink"));
    // Closing deletes the window, so it must be created with new, and a late answer can find it
    // gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Antenna Control Link"));
    auto* grid = new QGridLayout(this);
    m_ip = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    m_ip->setObjectName(QStringLiteral("txtIP"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPW"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* ipLabel = new QLabel(QStringLiteral("IP"), this);
    ipLabel->setBuddy(m_ip);
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setBuddy(m_password);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    grid->addWidget(ipLabel, 0, 0);
    grid->addWidget(m_ip, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(ok, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load; the secret store may answer later.
    QPointer<FormAntennaLink> self(this);
    m_link.load([self](const QString& ip, const QString& password) {
        if (!self)
            return;
        self->m_ip->setText(ip);
        self->m_password->setText(password);
    });
}

void FormAntennaLink::OKButton_Click() {
    QPointer<FormAntennaLink> self(this);
    // Both texts are read at the click, so typing while the store is pending does not change what
    // was handed over.
    m_link.store(m_ip->text(), m_password->text(), [self](bool ok, const QString& error) {
        if (!self)
            return;
        if (!ok) {
            // The window stays open so the user can try again.
            self->m_prompts.message(QStringLiteral("The password could not be stored: ") + error);
            return;
        }
        self->close();
    });
}

}  // namespace spectrograph::network
