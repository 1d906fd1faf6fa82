#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::instruments {

class NoiseCalibrator;

// The calibration plot: x 0 to 18 (the attenuation from x = 2), y ADCres + 2500 down to -2500.
class CalibrationPlot : public QWidget {
    Q_OBJECT
public:
    CalibrationPlot(const NoiseCalibrator& calibrator, std::function<int()> adcRes,
                    std::function<QString()> topTemperature, QWidget* parent = nullptr);
    // The ADC value at a height of the widget.
    double adcAt(double y) const;

    // An axis label, its text's baseline starting at `at`.
    struct AxisLabel {
        QPointF at;
        QString text;
        QRectF box;  // the room the text takes
    };
    // The scale labels at the widget's size and font: the attenuation steps, then the ADC values
    // from zero up; one that would be drawn over an earlier one is left out.
    std::vector<AxisLabel> axisLabels() const;

Q_SIGNALS:
    void mouseMovedTo(double adc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const NoiseCalibrator& m_calibrator;
    std::function<int()> m_adcRes;
    std::function<QString()> m_topTemperature;
};

// FormCalibrator ("Calibrator Control"): the step table with its indicators, CAL and ANT, Run
// Cal and Cancel, the losses and firmware labels, the delayed calibration, the status and
// "Comm: " lines, the plot with "Erase Plot", and the Load File, ComPort, Plot and Options menus.
class FormCalibrator : public QMainWindow {
    Q_OBJECT
public:
    struct Hooks {
        // "&Load File": the chosen path, empty when cancelled.
        std::function<QString()> chooseCalibrationFile;
        // "C&omPort": the COM-port chooser run modally for the calibrator.
        std::function<void()> chooseComPort;
        // "Print Graph": prints this window's picture.
        std::function<void(QWidget&)> printGraph;
        // "Calibrator Connection".
        std::function<void()> showConnection;
        std::function<int()> adcRes;
    };
    FormCalibrator(NoiseCalibrator& calibrator, Hooks hooks, QWidget* parent = nullptr);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QVBoxLayout* buildStepColumn(QWidget* surface);
    QVBoxLayout* buildPlotColumn(QWidget* surface);
    void showView();

    NoiseCalibrator& m_calibrator;
    Hooks m_hooks;
    std::array<QLabel*, 17> m_lamps{};
    std::array<QLabel*, 17> m_temperatures{};
    QLabel* m_cal = nullptr;
    QLabel* m_ant = nullptr;
    QLabel* m_loss = nullptr;
    QLabel* m_firmware = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_comm = nullptr;
    QCheckBox* m_runDelayed = nullptr;
    QLineEdit* m_delay = nullptr;
    CalibrationPlot* m_plot = nullptr;
    QAction* m_lossMenu = nullptr;
    QAction* m_durationMenu = nullptr;
};

// FormCalConnection ("Calibrator Connection"): the calibrator's address and port, kept in the
// settings CAL_IP and CAL_PORT.
class FormCalConnection : public QDialog {
    Q_OBJECT
public:
    FormCalConnection(state::ShellOptions& options, platform::SettingsStore& settings,
                      QWidget* parent = nullptr);

private:
    void ok();
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    QLineEdit* m_ip;
    QLineEdit* m_port;
};

}  // namespace spectrograph::instruments
