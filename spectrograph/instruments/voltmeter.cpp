#include "spectrograph/instruments/voltmeter.h"

#include <cmath>

#include "common/number_text.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::instruments {

namespace {
QString key(const QString& name, int index) {
    return name + QLatin1Char('/') + QString::number(index);
}
}  // namespace

Voltmeter::Voltmeter(const state::RunState& run, bool& showVoltmeter, std::int32_t& voltageFreqHz)
    : m_run(run), m_show(showVoltmeter), m_voltageFreqHz(voltageFreqHz) {}

void Voltmeter::pickFrequency(double hz) {
    if (m_run.isPassiveClient() || !std::isfinite(hz) || std::abs(hz) > 2147483647.0)
        return;
    m_voltageFreqHz = static_cast<std::int32_t>(std::lround(hz));
    setVoltmeterLabel(QStringLiteral("LBLVoltFreq"), 0,
                      common::formatNumber(m_voltageFreqHz / 1e6, u"##0.000000") + QStringLiteral(" MHz "));
}

void Voltmeter::setVoltmeterLabel(const QString& name, int index, const QString& text) {
    m_labels.insert(key(name, index), text);
    if (m_changed)
        m_changed(name, index, text);
}

QString Voltmeter::label(const QString& name, int index) const {
    const auto it = m_labels.constFind(key(name, index));
    if (it != m_labels.cend())
        return *it;
    if (name == QLatin1String("LBLVolts"))
        return QStringLiteral("Voltage");
    if (name == QLatin1String("LBLch"))
        return QStringLiteral("CH");
    if (name == QLatin1String("LBLVoltFreq"))
        return QStringLiteral("FREQ");
    return QString();
}

bool Voltmeter::mnuVoltmeter_Click() {
    m_show = !m_show;
    Shutdown = !m_show;
    return m_show;
}

void Voltmeter::closed() {
    m_show = false;
}

int Voltmeter::width() const {
    const bool dual = m_run.chosenTwoReceivers();
    return dual ? kDualWidth : kSingleWidth;
}

}  // namespace spectrograph::instruments
