/*
 * Plays the receiver without hardware by logging calls as text and emitting DataRdy from a timer
 * that Start and Stop control. The handler then calls GetFftScreendata for the rows. The timer
 * needs a running event loop.
 */
#include "spectrograph/acquisition/sdr14_simulator.h"

namespace spectrograph::acquisition {

Sdr14Simulator::Sdr14Simulator(QObject* parent) : Sdr14Device(parent) {
    // Gives 20 events a second unless setIntervalMs changes it.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT DataRdy(1); });
}

void Sdr14Simulator::InitControl() {
    m_calls << QStringLiteral("InitControl()");
}

void Sdr14Simulator::Stop() {
    m_calls << QStringLiteral("Stop()");
    m_timer.stop();
}

void Sdr14Simulator::setHFgain(int gainDb) {
    m_calls << QStringLiteral("HFgain(%1)").arg(gainDb);
}

void Sdr14Simulator::setInputSource(int source) {
    m_calls << QStringLiteral("InputSource(%1)").arg(source);
}

void Sdr14Simulator::SetupFFT(int32_t fftPoints, int16_t fftAverages, bool fftInverted) {
    m_calls << QStringLiteral("SetupFFT(%1,%2,%3)").arg(fftPoints).arg(fftAverages).arg(fftInverted ? 1 : 0);
}

void Sdr14Simulator::ResetFftAverage() {
    m_calls << QStringLiteral("ResetFftAverage()");
}

void Sdr14Simulator::Start(int16_t blocks, int16_t mode) {
    m_calls << QStringLiteral("Start(%1,%2)").arg(blocks).arg(mode);
    m_timer.start();
}

bool Sdr14Simulator::GetFftScreendata(int32_t plotHeight, int32_t plotWidth, double maxdB, double mindB,
                                      int32_t startFreqHz, int32_t endFreqHz, int32_t* plotBuf) {
    // Noted before the buffer check, so the last request can be read back even when the call
    // returns false.
    m_startFreq = startFreqHz;
    m_endFreq = endFreqHz;
    m_maxdB = maxdB;
    m_mindB = mindB;
    if (!plotBuf || plotWidth <= 0)
        return false;
    for (int i = 0; i < plotWidth; ++i) {
        // Without a row function the rows fall evenly from plotHeight: height 100 and width 4 give
        // 100, 75, 50 and 25.
        const int32_t r = row ? row(i, plotWidth, plotHeight) : plotHeight - (i * plotHeight) / plotWidth;
        plotBuf[i] = r;
    }
    return true;
}

}  // namespace spectrograph::acquisition
