#pragma once
// A wait that lets no real time pass, for logic whose waits a test steps through.

#include <QList>

#include <functional>

#include "platform/fakes/manual_clock.h"
#include "platform/ui_wait.h"

namespace platform::fakes {

namespace detail {
// The clock the wait is built over, made before it.
struct WaitClock {
    ManualClock waitClock;
};
}  // namespace detail

// Notes the timeout asked for, runs onWait (the test's events during the wait), then looks at the
// condition once and ends: on the condition when it holds, else as `end` says.
class InstantWait : private detail::WaitClock, public UiWait {
public:
    explicit InstantWait(WaitEnd end = WaitEnd::Deadline) : UiWait(waitClock), end(end) {}

    WaitEnd wait(int timeoutMs, const std::function<bool()>& condition = {}, int = 10) override {
        timeouts << timeoutMs;
        if (onWait)
            onWait(timeoutMs);
        if (condition && condition())
            return WaitEnd::Condition;
        return end;
    }

    WaitEnd end;
    QList<int> timeouts;
    std::function<void(int timeoutMs)> onWait;
};

}  // namespace platform::fakes
