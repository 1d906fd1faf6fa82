#pragma once
// FormHVM ("Halvik Messenger Connection"): the strip-chart recorder's messenger address and port,
// and whether run starts connect to it and send the receiver frequency. The values take effect
// at the next run start.

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

class FormHVM : public QWidget {
    Q_OBJECT
public:
    FormHVM(state::ShellOptions& options, platform::SettingsStore& settings, QWidget* parent = nullptr);

    void cmdDone_Click();

private:
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    QCheckBox* m_send = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
};

}  // namespace spectrograph::network
