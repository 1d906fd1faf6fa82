#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace spectrograph::acquisition {

class SerialReceiver;

// The receiver control panel FrameFS200: DDS frequency box, "Set DDS Freq", "Reset DDS",
// "Read Input" and the input label.
class ReceiverPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ReceiverPanel(SerialReceiver& receiver, QWidget* parent = nullptr);

    // Disabled while a run is in progress.
    void setButtonsEnabled(bool enabled);

private:
    SerialReceiver& m_receiver;
    QLineEdit* m_txtDDSFreq;
    QPushButton* m_cmdSetDDStoF;
    QPushButton* m_cmdResetDDS;
    QPushButton* m_cmdReadInput;
    QLabel* m_lblInput;
};

}  // namespace spectrograph::acquisition
