#pragma once
// The charts' average column (Bavg sweeps summed into one column), started afresh when a client
// connects to a server.

namespace spectrograph::state {

class AverageColumn {
public:
    virtual ~AverageColumn() = default;
    virtual void restartAverage() = 0;
};

}  // namespace spectrograph::state
