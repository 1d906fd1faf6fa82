#pragma once
// The noise calibrator as the rest of the program reaches it: the window's logic made on first
// use (the "Cali&brate" menu, a delayed calibration armed at run start, a client's remote start)
// and dropped when the window closes, its step read by the per-sweep pipeline, and its Cancel.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::instruments {

// The calibrator's window, made by the forms.
class CalibratorWindows {
public:
    virtual ~CalibratorWindows() = default;
    virtual void showCalibratorWindow(NoiseCalibrator& calibrator) = 0;
};

class CalibratorLink final : public QObject,
                             public acquisition::RunCalibrator,
                             public acquisition::CalibratorView,
                             public network::NetCalibrator {
    Q_OBJECT
public:
    // services.runTimers as the calibrator is to use them; makePort gives its serial port.
    CalibratorLink(NoiseCalibrator::Services services,
                   std::function<std::unique_ptr<platform::SerialPort>()> makePort,
                   QObject* parent = nullptr);
    ~CalibratorLink() override;

    void setWindows(CalibratorWindows* windows) { m_windows = windows; }
    // False: the calibrator loaded next leaves its two timers to whoever ticks them.
    void setTimersRun(bool run) { m_s.runTimers = run; }

    // The calibrator loaded and its window shown ("Cali&brate").
    NoiseCalibrator& show();
    NoiseCalibrator* loaded() const { return m_calibrator.get(); }
    // The window closed: the calibrator unloads and its port closes.
    void windowClosed();

    // FormCalibrator.DrawCal and ClearLEDs for the calibration tables (nothing when not loaded).
    void DrawCal(const std::array<double, acquisition::kCalSteps>& curve) override;
    void ClearLEDs() override;

    // The click handler of cmdCancel, from the Escape key that cancels a schedule.
    void calibratorCancel() { cancelCalibration(); }

    // RunCalibrator
    void cancelCalibration() override;
    void armDelayedCalibration() override;
    int calibratorStep() const override;
    // NetCalibrator
    void RunCal() override;

private:
    NoiseCalibrator::Services m_s;
    std::function<std::unique_ptr<platform::SerialPort>()> m_makePort;
    CalibratorWindows* m_windows = nullptr;
    std::unique_ptr<NoiseCalibrator> m_calibrator;
    std::unique_ptr<NoiseCalibrator> m_retired;
};

}  // namespace spectrograph::instruments
