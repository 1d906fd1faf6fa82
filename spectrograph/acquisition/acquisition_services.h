#pragma once
// Services of the shell and of the run control that the receiver code calls.
// Each has do-nothing defaults so the receiver code can run before its peers exist.

#include "spectrograph/shell/state/reply_wait.h"
#include "spectrograph/shell/state/session_log.h"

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
    virtual void StopChart() {}
    virtual void setSweepTimerEnabled(bool enabled) { (void)enabled; }
    // Server mode: a status text for every client.
    virtual void SendTextToClients(const QString& text) { (void)text; }
    // Client mode: asks the server for the receiver's input state (frame 5041); false when not connected.
    virtual bool queryServerInput() { return false; }
};

// What a channel-count or kind change asks of the charts and of other panels.
class DisplayHooks {
public:
    virtual ~DisplayHooks() = default;
    virtual void ResetColorOffset(int which) { (void)which; }
    virtual void SetUpCharts() {}
    virtual void ShowLowerDisplay() {}
    virtual void HideLowerDisplay() {}
    virtual bool bottomDisplayHidden() const { return false; }
    virtual void resizeMainWindow() {}
    // Limit slider maximum and value.
    virtual void setSliderLimit(int adcMax) { (void)adcMax; }
    // Per-channel display arrays sized to indexes 0..channels, cleared.
    virtual void resizeChannelArrays(int channels) { (void)channels; }
    // Correction arrays checked against the new geometry.
    virtual void checkCorrection() {}
    virtual void showIcomPanel() {}
    // Receivers reported to the strip-chart program (1 or 2), when acting as its data source.
    virtual void setStripChartReceivers(int count) { (void)count; }
    virtual double colorGain() const { return 1.0; }
};

}  // namespace spectrograph::acquisition
