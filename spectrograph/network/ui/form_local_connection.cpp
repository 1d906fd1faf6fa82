/*
 * Edits this machine's LAN address and, in server mode, its port and Internet address. The boxes
 * start from ShellOptions, and OK gathers them into a LocalConnectionEntry that
 * storeLocalConnection either accepts or refuses with a text for the user. Meanwhile the publisher
 * can deliver an Internet address through a listener that lives exactly as long as the dialog. The
 * flag m_internetIpEdited ties these paths together: once the user has typed an address, neither
 * the publisher nor the check button overwrites it.
 */
#include "spectrograph/network/ui/form_local_connection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/local_connection.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

// The links are read only here, so the connection state shown is that of the moment the dialog
// opened. The other references are kept and must outlive the dialog.
FormLocalConnection::FormLocalConnection(state::ShellOptions& options, bool serverMode,
                                         platform::SettingsStore& settings, platform::UserPrompts& prompts,
                                         BusPublisherLink& publisher, const QList<common::NetworkLink>& links,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_options(options),
      m_settings(settings),
      m_prompts(prompts),
      m_publisher(publisher) {
    setObjectName(QStringLiteral("FormLocalConnection"));
    setWindowTitle(QStringLiteral("Local Connection"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    const auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto box = [this](const char* name, const QString& text) {
        auto* b = new QLineEdit(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_ip = box("txtIP", options.LocalIP);
    m_port = box("txtLocalServerPort", common::strText(options.LocalServerPort));
    m_internetIp = box("txtInternetIP", options.InternetIP);
    auto* check = new QPushButton(QStringLiteral("check now"), this);
    check->setObjectName(QStringLiteral("cmdCheckInternetIP"));
    m_checkIp = new QCheckBox(QStringLiteral("Check whenever in server mode."), this);
    m_checkIp->setObjectName(QStringLiteral("chkIP"));
    m_checkIp->setChecked(options.CheckIP);
    auto* state = label("LBLInternet", connectionStateText(links));
    state->setStyleSheet(QStringLiteral("background: #404040; color: yellow;"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* portLabel = label("LBLPort", QStringLiteral("Port"));
    auto* internetLabel = label("LBLInternetIP", QStringLiteral("Internet IP"));
    grid->addWidget(label("LBLIP", QStringLiteral("LAN IP Address")), 0, 0);
    grid->addWidget(m_ip, 0, 1);
    grid->addWidget(portLabel, 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->addWidget(internetLabel, 2, 0);
    grid->addWidget(m_internetIp, 2, 1);
    grid->addWidget(check, 2, 2);
    grid->addWidget(m_checkIp, 3, 0, 1, 3);
    grid->addWidget(state, 4, 0, 1, 3);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    // Outside server mode only the LAN address and the connection state matter.
    for (QWidget* w :
         std::initializer_list<QWidget*>{portLabel, m_port, internetLabel, m_internetIp, check, m_checkIp})
        w->setVisible(serverMode);

    // textEdited fires for typing but not for setText, so filling the box from code does not count
    // as an edit. The flag is never cleared while the dialog lives.
    connect(m_internetIp, &QLineEdit::textEdited, this, [this] { m_internetIpEdited = true; });
    connect(check, &QPushButton::clicked, this, [this] { cmdCheckInternetIP_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // The publisher's answer refreshes the box unless the user is typing an address.
    m_publisher.setInternetIpListener([this](const QString& address) {
        if (!m_internetIpEdited)
            m_internetIp->setText(address);
    });
}

FormLocalConnection::~FormLocalConnection() {
    // The listener holds a bare pointer to this dialog, so it must be removed before the dialog
    // goes; a later answer would otherwise write to a deleted box.
    m_publisher.setInternetIpListener({});
}

void FormLocalConnection::cmdCheckInternetIP_Click() {
    const bool checkIp = m_options.CheckIP;
    const QString known = m_options.InternetIP;
    // The option is on just for this request. The old value is put back right after it, so
    // pressing the button does not change the user's standing choice, which is taken from the
    // check box on OK.
    m_options.CheckIP = true;
    m_publisher.GetInternetIP();
    m_options.CheckIP = checkIp;
    // Shows the address that was known before the request; with none known, the box is left as it
    // is.
    if (!known.isEmpty() && !m_internetIpEdited)
        m_internetIp->setText(known);
}

void FormLocalConnection::cmdOK_Click() {
    // The initializers follow the field order of LocalConnectionEntry. Outside server mode the
    // hidden boxes are read too, with the values they were filled with.
    const LocalConnectionEntry entry{m_ip->text(), m_port->text(), m_internetIp->text(), m_internetIpEdited,
                                     m_checkIp->isChecked()};
    // A returned text means the entry was refused: the user sees it and the dialog stays open for
    // a correction.
    if (const auto refused = storeLocalConnection(entry, m_options, m_settings)) {
        m_prompts.message(*refused, QStringLiteral("Local Connection"));
        return;
    }
    // OK and Cancel both end in close() rather than accept(), so the dialog result does not tell
    // them apart.
    close();
}

}  // namespace spectrograph::network
