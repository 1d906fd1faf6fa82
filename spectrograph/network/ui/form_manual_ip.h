#pragma once
// FormManualIP, "Connect to Server Manually....": an address and port typed in or picked from
// the saved server list.

#include "spectrograph/network/server_list.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace spectrograph::network {

class FormManualIP : public QDialog {
public:
    FormManualIP(ManualIpModel& model, const QString& ip, int port, QWidget* parent = nullptr);

    // After OK: the address and the checked port.
    QString address() const;
    int port() const { return m_port; }

    void cmdSaveClick();
    void cmdDeleteClick();
    void List1Click();
    void cmdOKClick();

private:
    void refill();

    ManualIpModel& m_model;
    QLineEdit* m_txtIP;
    QLineEdit* m_txtPort;
    QLineEdit* m_txtComment;
    QListWidget* m_list;
    int m_port = 0;
};

}  // namespace spectrograph::network
