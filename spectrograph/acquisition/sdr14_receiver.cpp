/*
 * Runs the SDR-14 from stored options to finished sweep records. The panel holds what the user
 * typed and the SDR14 members hold the numbers in force; GetSDR14Defaults fills both, and
 * prepareStart checks the panel and copies it into the members. startDevice then programs the
 * device from those members, so it must follow a prepareStart that returned empty text. From there
 * each DataRdy event fetches screen rows, packs them with sweepFromRows and puts the record into
 * the ring.
 */
#include "spectrograph/acquisition/sdr14_receiver.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/acquisition/sdr14_device.h"
#include "spectrograph/acquisition/sdr14_settings.h"
#include "spectrograph/acquisition/sweep_ring.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::acquisition {

namespace {

double numberOf(const QString& text) {
    return common::val(QStringView(text));
}

}  // namespace

const QStringList& Sdr14Panel::fftSizes() {
    static const QStringList sizes{QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                                   QStringLiteral("16384"), QStringLiteral("32768")};
    return sizes;
}

const QStringList& Sdr14Panel::hfGains() {
    static const QStringList gains{QStringLiteral("0"), QStringLiteral("-10"), QStringLiteral("-20"),
                                   QStringLiteral("-30")};
    return gains;
}

Sdr14Receiver::Sdr14Receiver(state::RunState& run, SweepRing& ring, Sdr14Device& device,
                             platform::SettingsStore& settings, SessionLog& log, platform::UiWait& wait)
    : m_run(run), m_ring(ring), m_device(device), m_settings(settings), m_log(log), m_wait(wait) {
    // The connection's context is the device, not this object, so the receiver must stay alive for
    // as long as the device can emit.
    QObject::connect(&m_device, &Sdr14Device::DataRdy, &m_device,
                     [this](int32_t blocks) { DataRdy(blocks); });
}

void Sdr14Receiver::GetSDR14Defaults() {
    const StoredSdr14 stored = StoredSdr14::read(m_settings);
    SDR14Invert = stored.invert;
    m_panel.ChkSDR14invert = SDR14Invert;

    SDR14IFOffset = stored.ifOffsetHz;
    // Kept in Hz but shown in MHz: 10000000 appears as " 10". prepareStart multiplies it back.
    m_panel.txtSDR14offset = common::strText(SDR14IFOffset / 1'000'000.0);

    SDR14InputSource = stored.inputSource;
    m_panel.OptSDR14Src = SDR14InputSource;

    const double gain = stored.hfGain;
    m_panel.ComboHFGain = QStringLiteral("0");
    // Compared as numbers, so a stored " -10" still finds the entry "-10". A gain that is not in
    // the list falls back to "0".
    for (const QString& entry : Sdr14Panel::hfGains()) {
        if (numberOf(entry) == gain) {
            m_panel.ComboHFGain = entry;
            break;
        }
    }
    SDR14HFGain = static_cast<int32_t>(numberOf(m_panel.ComboHFGain));

    const QString& size = stored.fftSize;
    // This comparison is by text, which works because the stored size was trimmed on reading.
    m_panel.ComboFFTSize = Sdr14Panel::fftSizes().contains(size) ? size : QStringLiteral("32768");
    SDR14FFTSize = static_cast<int32_t>(numberOf(m_panel.ComboFFTSize));

    const double averages = stored.fftAverages;
    // The upper limit is the largest value of the int16_t that SetupFFT takes.
    SDR14FFTAvg = static_cast<int32_t>(std::clamp(averages < 1 ? 1.0 : averages, 1.0, 32767.0));
    m_panel.txtFFTAvgs = common::strText(SDR14FFTAvg);

    SDR14MaxDB = stored.maxDb;
    SDR14MinDB = stored.minDb;
    m_panel.txtSDRMaxDB = common::strText(SDR14MaxDB);
    m_panel.txtSDRMinDB = common::strText(SDR14MinDB);
}

QString Sdr14Receiver::unavailableText() {
    return QStringLiteral(
        "SDR-14 receiver not available. No SDR-14 driver exists on this system: "
        "choose another receiver under \"Receiver:\".");
}

QString Sdr14Receiver::prepareStart(double lowFHz, double hiFHz) {
    if (!m_device.isAvailable())
        return unavailableText();

    SDR14IFOffset = numberOf(m_panel.txtSDR14offset) * 1'000'000.0;
    // With an IF offset the span is centred on it. For 18 to 28 MHz, half is 5 MHz: an offset of
    // 10 MHz gives 5 to 15 MHz, while 4 MHz is refused because the start would fall below zero.
    // Without an offset the band limits are used directly.
    if (SDR14IFOffset > 0) {
        const double half = common::roundHalfEven((hiFHz - lowFHz) / 2);
        if (half > SDR14IFOffset)
            return QStringLiteral(" Freq. range to wide for IF. ");
        SDR14StartFreq = static_cast<int32_t>(common::roundHalfEven(SDR14IFOffset - half));
        SDR14EndFreq = static_cast<int32_t>(common::roundHalfEven(half + SDR14IFOffset));
    } else {
        SDR14StartFreq = static_cast<int32_t>(common::roundHalfEven(lowFHz));
        SDR14EndFreq = static_cast<int32_t>(common::roundHalfEven(hiFHz));
    }

    SDR14FFTSize = static_cast<int32_t>(numberOf(m_panel.ComboFFTSize));
    SDR14Invert = m_panel.ChkSDR14invert;
    SDR14HFGain = static_cast<int32_t>(numberOf(m_panel.ComboHFGain));
    const double averages = std::trunc(numberOf(m_panel.txtFFTAvgs));
    SDR14FFTAvg = averages < 0 ? 1 : averages > 32767 ? 32767 : static_cast<int32_t>(averages);
    // Written back so that the panel shows the count in force: "2.9" becomes " 2" and "50000"
    // becomes " 32767".
    m_panel.txtFFTAvgs = common::strText(SDR14FFTAvg);

    const double minDb = numberOf(m_panel.txtSDRMinDB);
    const double maxDb = numberOf(m_panel.txtSDRMaxDB);
    // Equal limits are refused too. The members are assigned only after this test, so a refused
    // pair never replaces the one in force.
    if (!(minDb < maxDb))
        return QStringLiteral("Max dB must be greater than Min dB");
    SDR14MaxDB = maxDb;
    SDR14MinDB = minDb;
    SDR14InputSource = m_panel.OptSDR14Src;
    return {};
}

void Sdr14Receiver::pause(int ms) {
    m_wait.wait(ms, {});
}

// The values are matched to the fields of Sdr14Options by position, and several share a type, so a
// swapped pair would still compile.
void Sdr14Receiver::saveOptions() {
    Sdr14Options{SDR14IFOffset, SDR14Invert, SDR14InputSource, SDR14HFGain,
                 SDR14FFTSize,  SDR14FFTAvg, SDR14MaxDB,       SDR14MinDB}
        .write(m_settings);
}

// The device is initialised and stopped, with a second's wait after each, before it is configured.
// Scanning is set last, so DataRdy stores nothing for events raised during the set-up.
void Sdr14Receiver::startDevice() {
    m_device.InitControl();
    pause(1000);
    m_device.Stop();
    pause(1000);
    m_device.setHFgain(SDR14HFGain);
    saveOptions();
    SDR14Blocks = SDR14FFTSize / 16384.0;
    m_device.setInputSource(SDR14InputSource);
    // Inversion stays off in the device because sweepFromRows applies SDR14Invert when it orders
    // the channels.
    m_device.SetupFFT(SDR14FFTSize, static_cast<int16_t>(SDR14FFTAvg), false);
    m_device.ResetFftAverage();
    m_device.Start(blocksFor(SDR14FFTSize), 1);
    m_run.Scanning = true;
}

void Sdr14Receiver::stopDevice() {
    m_device.Stop();
    pause(1100);
    m_device.SetupFFT(0, 1, false);
}

// Rounding half to even is what turns 8192 / 16384 = 0.5 into 0 rather than 1.
int16_t Sdr14Receiver::blocksFor(int32_t fftSize) {
    return static_cast<int16_t>(common::roundHalfEven(fftSize / 16384.0));
}

QByteArray Sdr14Receiver::sweepFromRows(const int32_t* rows, int32_t channels, int32_t numSteps,
                                        int32_t adcRes, bool invert) {
    // Taking the larger count makes the record long enough for every channel; steps without a
    // channel stay zero.
    const int32_t steps = std::max(numSteps, channels);
    QByteArray record(2 * steps + 2, '\0');
    auto* out = reinterpret_cast<uint8_t*>(record.data());
    const int32_t lastDataByte = 2 * steps - 1;
    for (int32_t i = 0; i < channels; ++i) {
        // Row 0 is the strongest level, so the subtraction makes strong signals large. With adcRes
        // 4096, row 0 gives 4096, stored as 10 00, and row 4096 gives 0, raised to 1. The 64-bit
        // type keeps the subtraction from overflowing.
        int64_t value = static_cast<int64_t>(adcRes) - rows[i];
        if (value < 1)
            value = 1;
        value = std::min<int64_t>(value, 0xFFFF);
        const auto high = static_cast<uint8_t>(value / 256);
        const auto low = static_cast<uint8_t>(value - 256 * high);
        // The high byte comes first either way; only the channel order differs. With 3 channels
        // and 4 steps, inverted data fills bytes 0 to 5 upwards, while normal data puts channel 0
        // at 6 and 7 and channel 2 at 2 and 3. The end marker takes 8 and 9.
        if (invert) {
            out[2 * i] = high;
            out[2 * i + 1] = low;
        } else {
            out[lastDataByte - (2 * i + 1)] = high;
            out[lastDataByte - 2 * i] = low;
        }
    }
    out[2 * steps] = 0xFE;
    out[2 * steps + 1] = 0xFE;
    return record;
}

void Sdr14Receiver::DataRdy(int32_t blocksAvailable) {
    (void)blocksAvailable;
    // Limits the width to what m_plotBuf can hold: 3000 channels are cut to 2001.
    const int32_t channels = std::clamp(m_run.geometry.NumChannels, 0, kPlotBufSize);
    // ADCres is the plot height here, so the rows come on the same scale that sweepFromRows
    // subtracts them from.
    m_device.GetFftScreendata(m_run.ADCres, channels, SDR14MaxDB, SDR14MinDB, SDR14StartFreq, SDR14EndFreq,
                              m_plotBuf.data());
    if (!m_run.Scanning)
        return;
    m_ring.store(
        sweepFromRows(m_plotBuf.data(), channels, m_run.geometry.NumSteps, m_run.ADCres, SDR14Invert));
}

// Stored at once, unlike the options saved in startDevice, but the device gets it only at the next
// start.
void Sdr14Receiver::OptSDR14Src_Click(int index) {
    SDR14InputSource = index;
    m_panel.OptSDR14Src = index;
    storeSdr14InputSource(m_settings, index);
}

bool Sdr14Receiver::mnuShowSDR14Controls_Click() {
    m_panel.visible = !m_panel.visible;
    return m_panel.visible;
}

// A maximum not above the panel's minimum is ignored and the old one stays in force: with -130 as
// minimum, -140 changes nothing. An accepted value applies from the next DataRdy, even during a
// run.
void Sdr14Receiver::txtSDRMaxDB_Enter() {
    const double maxDb = numberOf(m_panel.txtSDRMaxDB);
    if (numberOf(m_panel.txtSDRMinDB) < maxDb)
        SDR14MaxDB = maxDb;
}

void Sdr14Receiver::txtSDRMinDB_Enter() {
    const double minDb = numberOf(m_panel.txtSDRMinDB);
    if (numberOf(m_panel.txtSDRMaxDB) > minDb)
        SDR14MinDB = minDb;
}

}  // namespace spectrograph::acquisition
