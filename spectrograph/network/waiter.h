#pragma once
// The waits of the connect command and of the loss handling: events keep running, and the wait
// ends on its condition, its deadline, Escape or program exit.

#include "platform/ui_wait.h"
#include "spectrograph/state/reply_wait.h"

#include <functional>

namespace spectrograph::network {

// The reply wait both subsystems use, with a way to end it from outside.
class Waiter : public state::ReplyWait {
public:
    // Ends the running wait as Escape would.
    virtual void cancel() = 0;
};

class UiWaiter final : public Waiter {
public:
    explicit UiWaiter(platform::UiWait& wait) : m_wait(wait) {}
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition) override {
        return m_wait.wait(timeoutMs, condition, 20);
    }
    void cancel() override { m_wait.cancel(); }

private:
    platform::UiWait& m_wait;
};

}  // namespace spectrograph::network
