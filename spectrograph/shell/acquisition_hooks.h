#pragma once
// The acquisition procedures that start-up, keys, clock and shutdown call.

#include <QString>

namespace spectrograph::shell {

class AcquisitionHooks {
public:
    virtual ~AcquisitionHooks() = default;
    virtual void FillCalTemp(double calibrationPointK) = 0;
    // Ticks the menu entry of the update interval.
    virtual void UpdateIntervalChecks(int intervalMs) = 0;
    virtual void GetSDR14Defaults() = 0;
    virtual void SelectSpecMenu(int spec) = 0;
    virtual void LoadCorrectionArray(const QString& file) = 0;
    virtual void InitByteBuffers() = 0;
    virtual void SetNumChannels(int channels) = 0;
    // The click handler of cmdStart.
    virtual void cmdStartClick() = 0;
    virtual void StopChart() = 0;
};

}  // namespace spectrograph::shell
