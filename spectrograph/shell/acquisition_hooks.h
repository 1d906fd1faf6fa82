#pragma once
// The acquisition procedures that start-up, keys, clock and shutdown call, until the
// acquisition subsystem is wired in by main.cpp. The default does nothing.

#include <QString>

namespace spectrograph::shell {

class AcquisitionHooks {
public:
    virtual ~AcquisitionHooks() = default;
    virtual void FillCalTemp(double calibrationPointK) {}
    // Ticks the menu entry of the update interval.
    virtual void UpdateIntervalChecks(int intervalMs) {}
    virtual void GetSDR14Defaults() {}
    virtual void SelectSpecMenu(int spec) {}
    virtual void LoadCorrectionArray(const QString& file) {}
    virtual void InitByteBuffers() {}
    virtual void SetNumChannels(int channels) {}
    // The click handler of cmdStart.
    virtual void cmdStartClick() {}
    virtual void StopChart() {}
};

}  // namespace spectrograph::shell
