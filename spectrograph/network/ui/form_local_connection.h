#pragma once
// FormLocalConnection ("Local Connection"): the LAN address, and in server mode the port, the
// Internet address and whether the publisher is asked for it; the connection state.

#include <QDialog>
#include <QList>

#include "common/internet.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

class BusPublisherLink;

class FormLocalConnection : public QDialog {
    Q_OBJECT
public:
    FormLocalConnection(state::ShellOptions& options, bool serverMode, platform::SettingsStore& settings,
                        platform::UserPrompts& prompts, BusPublisherLink& publisher,
                        const QList<common::NetworkLink>& links, QWidget* parent = nullptr);
    ~FormLocalConnection() override;

    void cmdCheckInternetIP_Click();
    void cmdOK_Click();

private:
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    BusPublisherLink& m_publisher;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_internetIp = nullptr;
    QCheckBox* m_checkIp = nullptr;
    bool m_internetIpEdited = false;
};

}  // namespace spectrograph::network
