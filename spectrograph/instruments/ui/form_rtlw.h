#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace spectrograph::instruments {

class RtlwConfig;

// FormRTLW ("RTLW Configuration"): the wide-spectrum receiver's options; Update writes the
// outside program's configuration file and the settings.
class FormRTLW : public QDialog {
    Q_OBJECT
public:
    // folder: where the configuration file goes; report shows a failure to write it.
    FormRTLW(RtlwConfig& config, QString folder, std::function<void(const QString&)> report,
             QWidget* parent = nullptr);

    void cmdUpdate_Click();

private:
    void UpdateGainCombo(int tuner);
    void txtRTLWlowF_Change();

    RtlwConfig& m_config;
    QString m_folder;
    std::function<void(const QString&)> m_report;
    bool m_loading = true;
    QLabel* m_hiF;
    QLineEdit* m_lowF;
    QLineEdit* m_postGain;
    QComboBox* m_gain;
    QCheckBox* m_spikes;
    QButtonGroup* m_width;
    QButtonGroup* m_tuner;
    QButtonGroup* m_channels;
    QButtonGroup* m_detect;
};

}  // namespace spectrograph::instruments
