#pragma once
// Services of the shell and of the run control that the receiver code calls.

#include "spectrograph/state/reply_wait.h"
#include "spectrograph/state/session_log.h"

#include <QString>

#include <functional>

namespace spectrograph::acquisition {

// The session log and the reply wait live below both this subsystem and the network.
using state::ReplyWait;
using state::SessionLog;
using state::UiReplyWait;

// Run control and neighbours reached from the receiver code.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual void setSweepTimerEnabled(bool enabled) = 0;
    // Client mode: asks the server for the receiver's input state; false when not connected.
    virtual bool queryServerInput() = 0;
};

// What a channel-count or kind change asks of the charts and of other panels.
class DisplayHooks {
public:
    virtual ~DisplayHooks() = default;
    virtual bool bottomDisplayHidden() const = 0;
    // Limit slider maximum and value.
    virtual void setSliderLimit(int adcMax) = 0;
    // Per-channel display arrays sized to indexes 0..channels, cleared.
    virtual void resizeChannelArrays(int channels) = 0;
    virtual double colorGain() const = 0;
};

}  // namespace spectrograph::acquisition
