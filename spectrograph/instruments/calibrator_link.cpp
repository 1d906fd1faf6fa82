/*
 * Makes a NoiseCalibrator on demand, passes calls to it while it exists and sets it aside when its
 * window closes. Creation happens only in show(), so RunCal and armDelayedCalibration bring a
 * calibrator up if there is none, whereas drawing a curve, clearing the LEDs and cancelling do
 * nothing without one.
 */
#include "spectrograph/instruments/calibrator_link.h"

#include "platform/serial_port.h"

namespace spectrograph::instruments {

CalibratorLink::CalibratorLink(NoiseCalibrator::Services services,
                               std::function<std::unique_ptr<platform::SerialPort>()> makePort,
                               QObject* parent)
    : QObject(parent), m_s(services), m_makePort(std::move(makePort)) {}

CalibratorLink::~CalibratorLink() = default;

NoiseCalibrator& CalibratorLink::show() {
    if (!m_calibrator) {
        // The factory is called for each new calibrator, which takes over the port it returns.
        m_calibrator = std::make_unique<NoiseCalibrator>(m_makePort(), m_s);
        // On creation the window gets the calibrator before load() runs; later calls show it again
        // without loading.
        if (m_windows)
            m_windows->showCalibratorWindow(*m_calibrator);
        m_calibrator->load();
    } else if (m_windows) {
        m_windows->showCalibratorWindow(*m_calibrator);
    }
    return *m_calibrator;
}

void CalibratorLink::windowClosed() {
    if (!m_calibrator)
        return;
    // Unloading comes before the move, which empties m_calibrator and so lets the next show()
    // build a new one.
    m_calibrator->unload();
    // Kept until the next close: the window closing, or a wait of the calibrator's own that let
    // the close run, may still be using it.
    m_retired = std::move(m_calibrator);
}

void CalibratorLink::DrawCal(const std::array<double, acquisition::kCalSteps>& curve) {
    if (m_calibrator)
        m_calibrator->DrawCal(std::vector<double>(curve.begin(), curve.end()));
}

void CalibratorLink::ClearLEDs() {
    if (m_calibrator)
        m_calibrator->ClearLEDs();
}

void CalibratorLink::cancelCalibration() {
    if (m_calibrator)
        m_calibrator->cmdCancel_Click();
}

void CalibratorLink::armDelayedCalibration() {
    show().InitDelayedCal();
}

int CalibratorLink::calibratorStep() const {
    return m_calibrator ? m_calibrator->StepMarker : 16;
}

void CalibratorLink::RunCal() {
    show().RunCal();
}

}  // namespace spectrograph::instruments
