#pragma once
// Services of the shell and of the run control that the receiver code calls.

#include "platform/ui_wait.h"
#include "spectrograph/state/session_log.h"

#include <QString>

#include <functional>

namespace spectrograph::acquisition {

// The session log lives below both this subsystem and the network.
using state::SessionLog;

// Run control and neighbours reached from the receiver code.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual void setSweepTimerEnabled(bool enabled) = 0;
    // Client mode: asks the server for the receiver's input state; false when not connected.
    virtual bool queryServerInput() = 0;
};

// The per-channel sums of the sweep statistics, sized for a new channel count.
class ChannelSums {
public:
    virtual ~ChannelSums() = default;
    // Sums for indexes 0..channels, cleared.
    virtual void resize(int channels) = 0;
};

}  // namespace spectrograph::acquisition
