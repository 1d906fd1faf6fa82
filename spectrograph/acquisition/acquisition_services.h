#pragma once
// Services of the shell and of the run control that the receiver code calls.
// Each has do-nothing defaults so the receiver code can run before its peers exist.

#include "platform/ui_wait.h"

#include <QString>

#include <functional>

namespace spectrograph::acquisition {

// Session log, status line (LBLCS) and the last named routine.
class SessionLog {
public:
    virtual ~SessionLog() = default;
    virtual void AddtoLog(const QString& text) { (void)text; }
    virtual void setStatusText(const QString& text) { (void)text; }
    virtual QString statusText() const { return {}; }
    virtual void setLastNamedRoutine(const QString& name) { (void)name; }
};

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

// A wait that keeps the window system running (the one nested loop), ended by the
// condition, the deadline, Escape or program exit.
class ReplyWait {
public:
    virtual ~ReplyWait() = default;
    virtual platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition) = 0;
};

// Adapter over the shared wait helper.
class UiReplyWait final : public ReplyWait {
public:
    explicit UiReplyWait(platform::UiWait& wait) : m_wait(wait) {}
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition) override {
        return m_wait.wait(timeoutMs, condition, 20);
    }

private:
    platform::UiWait& m_wait;
};

}  // namespace spectrograph::acquisition
