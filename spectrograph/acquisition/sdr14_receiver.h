#pragma once
// Receiver kind 2: the SDR-14 options and panel values, the start and stop sequences on the
// device, and the data-ready handler that turns one screen row per channel into a sweep record.

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/state/run_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace platform {
class SettingsStore;
}  // namespace platform

namespace spectrograph::acquisition {

class Sdr14Device;
class SweepRing;

// The panel FrameSDR14 as text and choices; the form mirrors it.
struct Sdr14Panel {
    static const QStringList& fftSizes();  // "2048" .. "32768"
    static const QStringList& hfGains();   // "0", "-10", "-20", "-30"

    QString ComboFFTSize = QStringLiteral("32768");
    QString txtFFTAvgs = QStringLiteral("2");
    QString ComboHFGain = QStringLiteral("0");
    int OptSDR14Src = 1;
    QString txtSDRMaxDB = QStringLiteral(" 0");
    QString txtSDRMinDB = QStringLiteral("-130");
    QString txtSDR14offset = QStringLiteral(" 0");
    bool ChkSDR14invert = false;
    bool visible = false;
};

class Sdr14Receiver {
public:
    static constexpr int kPlotBufSize = 2001;

    Sdr14Receiver(state::RunState& run, SweepRing& ring, Sdr14Device& device,
                  platform::SettingsStore& settings, SessionLog& log, platform::UiWait& wait);

    // Load event: options into the kept values and the panel.
    void GetSDR14Defaults();
    Sdr14Panel& panel() { return m_panel; }
    const Sdr14Panel& panel() const { return m_panel; }

    // The refusal when the device cannot be reached, with what the user can do instead.
    static QString unavailableText();

    // Run start, before the run state is touched: reads the panel and checks the device, the span
    // against the IF offset and the dB range. Empty when the run may start, else the refusal text.
    QString prepareStart(double lowFHz, double hiFHz);
    // Run start after the run initialisation: set-up sequence on the device; options saved.
    void startDevice();
    // Run stop: Stop, 1.1 s, FFT set-up 0, 1, False.
    void stopDevice();

    // The data-ready event.
    void DataRdy(int32_t blocksAvailable);

    // One sweep record from screen rows: value = ADCres - row (at least 1), byte order by invert.
    static QByteArray sweepFromRows(const int32_t* rows, int32_t channels, int32_t numSteps, int32_t adcRes,
                                    bool invert);
    // Blocks handed to Start for an FFT size: 0 for 2048..8192, 1 for 16384, 2 for 32768.
    static int16_t blocksFor(int32_t fftSize);

    // Panel handlers.
    void OptSDR14Src_Click(int index);
    bool mnuShowSDR14Controls_Click();  // returns the new check mark
    void txtSDRMaxDB_Enter();
    void txtSDRMinDB_Enter();

    double SDR14IFOffset = 0;
    bool SDR14Invert = false;
    int32_t SDR14StartFreq = 0;
    int32_t SDR14EndFreq = 0;
    int32_t SDR14InputSource = 1;
    int32_t SDR14HFGain = 0;
    int32_t SDR14FFTSize = 32768;
    int32_t SDR14FFTAvg = 2;
    double SDR14MaxDB = 0;
    double SDR14MinDB = -130;
    double SDR14Blocks = 2;

private:
    void pause(int ms);
    void saveOptions();

    state::RunState& m_run;
    SweepRing& m_ring;
    Sdr14Device& m_device;
    platform::SettingsStore& m_settings;
    SessionLog& m_log;
    platform::UiWait& m_wait;
    Sdr14Panel m_panel;
    std::array<int32_t, kPlotBufSize> m_plotBuf{};
};

}  // namespace spectrograph::acquisition
