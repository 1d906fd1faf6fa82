#pragma once
// A simulated SDR-14 for tests and demonstrations: records the calls it gets and, between
// Start and Stop, raises DataRdy on a timer with rows from a settable function.

#include "spectrograph/acquisition/sdr14_device.h"

#include <QStringList>
#include <QTimer>

#include <functional>

namespace spectrograph::acquisition {

class Sdr14Simulator final : public Sdr14Device {
    Q_OBJECT
public:
    explicit Sdr14Simulator(QObject* parent = nullptr);

    bool available = true;
    // Row of column i of plotWidth columns (default: a ramp from plotHeight down).
    std::function<int32_t(int i, int plotWidth, int plotHeight)> row;

    bool isAvailable() const override { return available; }
    void InitControl() override;
    void Stop() override;
    void setHFgain(int gainDb) override;
    void setInputSource(int source) override;
    void SetupFFT(int32_t fftPoints, int16_t fftAverages, bool fftInverted) override;
    void ResetFftAverage() override;
    void Start(int16_t blocks, int16_t mode) override;
    bool GetFftScreendata(int32_t plotHeight, int32_t plotWidth, double maxdB, double mindB,
                          int32_t startFreqHz, int32_t endFreqHz, int32_t* plotBuf) override;

    // Data-ready interval while started, ms.
    void setIntervalMs(int ms) { m_timer.setInterval(ms); }
    bool streaming() const { return m_timer.isActive(); }
    // Raises one data-ready event now.
    void raiseDataReady() { Q_EMIT DataRdy(1); }

    // Every call as "Name(args)", in order.
    const QStringList& calls() const { return m_calls; }
    int32_t lastStartFreqHz() const { return m_startFreq; }
    int32_t lastEndFreqHz() const { return m_endFreq; }
    double lastMaxdB() const { return m_maxdB; }
    double lastMindB() const { return m_mindB; }

private:
    QTimer m_timer;
    QStringList m_calls;
    int32_t m_startFreq = 0;
    int32_t m_endFreq = 0;
    double m_maxdB = 0;
    double m_mindB = 0;
};

}  // namespace spectrograph::acquisition
