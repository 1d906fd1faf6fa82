/*
 * Holds the texts of the meter window and whether it is shown; a reading or a picked frequency
 * rewrites m_view, and changed() then hands it to the one listener. The show flag and the measured
 * frequency are references to values kept outside, so writes here reach their other users
 * directly.
 */
#include "spectrograph/instruments/voltmeter.h"

#include <cmath>

#include "common/number_text.h"
#include "spectrograph/acquisition/voltmeter_reading.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::instruments {

Voltmeter::Voltmeter(const state::RunState& run, bool& showVoltmeter, std::int32_t& voltageFreqHz)
    : m_run(run), m_show(showVoltmeter), m_voltageFreqHz(voltageFreqHz) {}

void Voltmeter::pickFrequency(double hz) {
    // The bound keeps the rounded value inside 32 bits; 14200000.4 Hz is stored as 14200000 and
    // shown as 14.200000 MHz.
    if (m_run.isPassiveClient() || !std::isfinite(hz) || std::abs(hz) > 2147483647.0)
        return;
    m_voltageFreqHz = static_cast<std::int32_t>(std::lround(hz));
    m_view.frequency = common::formatNumber(m_voltageFreqHz / 1e6, u"##0.000000") + QStringLiteral(" MHz ");
    changed();
}

void Voltmeter::showReading(const acquisition::VoltmeterReading& reading) {
    m_view.frequency = reading.frequency;
    m_view.channel = reading.channel;
    m_view.volts[0] = reading.voltsA;
    if (reading.voltsB)
        m_view.volts[1] = *reading.voltsB;
    if (reading.voltsAMinusB)
        m_view.volts[2] = *reading.voltsAMinusB;
    changed();
}

void Voltmeter::changed() {
    if (m_changed)
        m_changed(m_view);
}

bool Voltmeter::mnuVoltmeter_Click() {
    m_show = !m_show;
    Shutdown = !m_show;
    return m_show;
}

void Voltmeter::closed() {
    // Shutdown stays as it is: the next click turns m_show on again and clears it.
    m_show = false;
}

int Voltmeter::width() const {
    const bool dual = m_run.chosenTwoReceivers();
    return dual ? kDualWidth : kSingleWidth;
}

}  // namespace spectrograph::instruments
