#pragma once
// frmVoltMeter's logic: the labels the sweep statistics write, opening and closing through
// the "Voltmeter" entry (a close asked for takes effect at the window's next 2 s tick) and
// the width rule for one or two receivers.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace spectrograph::state {
struct RunState;
}
namespace spectrograph::acquisition {
struct VoltmeterReading;
}

namespace spectrograph::instruments {

// The texts frmVoltMeter shows: meters A, B and A-B, the channel and the frequency under meter
// A; their captions until the first reading.
struct VoltmeterView {
    std::array<QString, 3> volts{QStringLiteral("Voltage"), QStringLiteral("Voltage"),
                                 QStringLiteral("Voltage")};
    QString channel = QStringLiteral("CH");
    QString frequency = QStringLiteral("FREQ");
};

class Voltmeter {
public:
    static constexpr int kDualWidth = 560;
    static constexpr int kSingleWidth = 200;
    static constexpr int kTickMs = 2000;

    // showVoltmeter and voltageFreqHz: the statistics' ShowVoltmeter and VoltageFreq, which
    // this owns from here on.
    Voltmeter(const state::RunState& run, bool& showVoltmeter, std::int32_t& voltageFreqHz);

    // A frequency picked on the top chart (a plain release): the meter follows it from the
    // next average, its frequency label at once. Nothing for a passive client.
    void pickFrequency(double hz);

    // The sweep statistics' reading after an average line; meters B and A-B keep their texts
    // when it has none for them.
    void showReading(const acquisition::VoltmeterReading& reading);
    const VoltmeterView& view() const { return m_view; }

    // The "Voltmeter" entry: returns the entry's new check mark. On, the window is wanted
    // (Shutdown cleared); off, Shutdown is set and the window closes at its next tick.
    bool mnuVoltmeter_Click();
    bool Shutdown = false;
    // The window's timer tick: true when the window is to close now.
    bool Timer1_Timer() const { return Shutdown; }
    // The window closed (close box or timer): the entry loses its check mark.
    void closed();
    bool shown() const { return m_show; }

    // Width for the receiver in use: three meters for a dual receiver, else meter A only.
    int width() const;

    // Told the view after every change (the window shows it); one listener, the window's binding.
    void setViewChanged(std::function<void(const VoltmeterView&)> changed) { m_changed = std::move(changed); }

private:
    const state::RunState& m_run;
    bool& m_show;
    std::int32_t& m_voltageFreqHz;
    void changed();

    VoltmeterView m_view;
    std::function<void(const VoltmeterView&)> m_changed;
};

}  // namespace spectrograph::instruments
