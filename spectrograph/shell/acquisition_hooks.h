#pragma once
// The acquisition procedures that start-up, keys, clock and shutdown call.

#include <QString>

namespace spectrograph::shell {

class AcquisitionHooks {
public:
    virtual ~AcquisitionHooks() = default;
    virtual void GetSDR14Defaults() = 0;
    virtual void InitByteBuffers() = 0;
};

}  // namespace spectrograph::shell
