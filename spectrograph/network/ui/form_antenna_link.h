#pragma once
// FormAntennaLink ("Antenna Control Link"): the antenna controller's address and password. The
// password box is masked; the password goes to the secret store.

#include <QWidget>

class QLineEdit;

namespace platform {
class UserPrompts;
}

namespace spectrograph::network {

class AntennaLink;

class FormAntennaLink : public QWidget {
    Q_OBJECT
public:
    FormAntennaLink(AntennaLink& link, platform::UserPrompts& prompts, QWidget* parent = nullptr);

    void OKButton_Click();

private:
    AntennaLink& m_link;
    platform::UserPrompts& m_prompts;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_password = nullptr;
};

}  // namespace spectrograph::network
