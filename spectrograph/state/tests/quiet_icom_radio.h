#pragma once
// The Icom receiver, absent: a test derives from it and overrides what it watches.

#include "spectrograph/state/icom_radio.h"

namespace spectrograph::state::testing {

class QuietIcomRadio : public IcomRadio {
public:
    void showIcomPanel() override {}
    void Read8500() override {}
    void Tune8500Once(long) override {}
    void Set8500Vol(int) override {}
    double icomFrequencyHz() const override { return 0; }
    void Set8500Busy() override {}
    void Reset8500Busy() override {}
    void setIcomNoiseBlanker(int) override {}
    void setIcomMode(const QString&) override {}
    void setIcomVolume(const QString&, int) override {}
    void setIcomFrequency(long) override {}
};

}  // namespace spectrograph::state::testing
