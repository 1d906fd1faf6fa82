#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace spectrograph::instruments {

class ComPortChooser;

// frmSelectComPort: the ports present, a box for a number not listed, the receiver port's
// driver choice, OK and Cancel.
class FrmSelectComPort : public QDialog {
    Q_OBJECT
public:
    // nameOf gives the name of port n (empty when absent); caption is the opener's
    // "Current Com Port =" text.
    FrmSelectComPort(ComPortChooser& chooser, const std::function<QString(int)>& nameOf,
                     const QString& caption, QWidget* parent = nullptr);

private:
    void OKButton_Click();

    ComPortChooser& m_chooser;
    QListWidget* m_list;
    QLineEdit* m_txtPort;
    QRadioButton* m_scomm;
};

}  // namespace spectrograph::instruments
