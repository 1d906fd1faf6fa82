#pragma once
// UDSForm ("User Data Source - Zidizedaduve"): the strip-chart data source's address, port,
// time stamps and channel choice. Loading it starts listening; closing it ends the link.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

class StripChartSource;

class UDSForm : public QDialog {
    Q_OBJECT
public:
    UDSForm(StripChartSource& source, state::ShellOptions& options, QWidget* parent = nullptr);
    ~UDSForm() override;

    void UpdateOptionsDisplay();
    void GetParamsFromDisplay();

private:
    StripChartSource& m_source;
    state::ShellOptions& m_options;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_timeStamps = nullptr;
    QRadioButton* m_average = nullptr;
    QRadioButton* m_channelChoice = nullptr;
    QLineEdit* m_channel = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace spectrograph::network
