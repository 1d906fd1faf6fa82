#pragma once
// The busy pointer over the program's windows while a long step runs.

namespace spectrograph::state {

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void setBusyPointer(bool busy) = 0;
};

}  // namespace spectrograph::state
