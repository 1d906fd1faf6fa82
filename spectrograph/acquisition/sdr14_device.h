#pragma once
// The SDR-14 / SDR-IQ receiver as the spectrograph drives it: set-up, FFT, start and stop, and a
// data-ready event after which one screen row per channel can be fetched. The machine has no
// driver for the receiver, so the real device says it is not available.

#include <QObject>

#include <cstdint>
#include <memory>

namespace spectrograph::acquisition {

class Sdr14Device : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Sdr14Device() override = default;

    // False when no receiver can be reached; a run of this kind does not start then.
    virtual bool isAvailable() const = 0;

    virtual void InitControl() = 0;
    virtual void Stop() = 0;
    virtual void setHFgain(int gainDb) = 0;
    virtual void setInputSource(int source) = 0;
    virtual void SetupFFT(int32_t fftPoints, int16_t fftAverages, bool fftInverted) = 0;
    virtual void ResetFftAverage() = 0;
    virtual void Start(int16_t blocks, int16_t mode) = 0;
    // Writes plotWidth rows (0 = maxdB .. plotHeight = mindB), columns spread evenly from startFreqHz
    // to endFreqHz, into plotBuf (room for at least plotWidth values).
    virtual bool GetFftScreendata(int32_t plotHeight, int32_t plotWidth, double maxdB, double mindB,
                                  int32_t startFreqHz, int32_t endFreqHz, int32_t* plotBuf) = 0;

Q_SIGNALS:
    void DataRdy(int32_t blocksAvailable);
};

// The device on this platform: never available, every call does nothing.
class UnavailableSdr14Device final : public Sdr14Device {
public:
    using Sdr14Device::Sdr14Device;
    bool isAvailable() const override { return false; }
    void InitControl() override {}
    void Stop() override {}
    void setHFgain(int) override {}
    void setInputSource(int) override {}
    void SetupFFT(int32_t, int16_t, bool) override {}
    void ResetFftAverage() override {}
    void Start(int16_t, int16_t) override {}
    bool GetFftScreendata(int32_t, int32_t, double, double, int32_t, int32_t, int32_t*) override {
        return false;
    }
};

std::unique_ptr<Sdr14Device> makeSdr14Device(QObject* parent = nullptr);

}  // namespace spectrograph::acquisition
