#pragma once
// frmMain: the bridge's one window. It shows the Bridge's FormState and forwards the user's edits.

#include <QMainWindow>

#include "ondrel/bridge.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel::ui {

class SpectrumView;

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(Bridge& bridge, QWidget* parent = nullptr);

    // Shows the bridge's form state in the controls.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* lineEdit(const char* name, QString FormState::*field);
    QCheckBox* checkBox(const char* name, const QString& caption, bool FormState::*field);

    Bridge& m_bridge;
    bool m_unloaded = false;
    QLineEdit *m_txtF, *m_txtOffset, *m_txtAvg, *m_txtFFTSize, *m_txtSpike, *m_txtDataScaleFactor,
        *m_txtVscaleFactor, *m_txtRTL_IP, *m_txtRTL_Port, *m_txtUDSchannel, *m_txtIP, *m_txtPort;
    QCheckBox *m_chkTunerAGC, *m_chkRTLagc, *m_chkRemoveSpikes, *m_chkDraw, *m_chkAllowUDS;
    QComboBox *m_cmbSampleRate, *m_cmbTuner, *m_cmbGain;
    QLabel* m_LBLstatus;
    QAction* m_mnuUseFFTW;
    SpectrumView* m_picSpectrum;
};

}  // namespace ondrel::ui
