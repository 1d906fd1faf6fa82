#pragma once
// A wait for a peer's reply that keeps the window system running (the one nested loop), ended
// by the condition, the deadline, Escape or program exit.

#include "platform/ui_wait.h"

#include <functional>

namespace spectrograph::state {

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

}  // namespace spectrograph::state
