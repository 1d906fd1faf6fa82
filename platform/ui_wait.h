#pragma once
// The one nested event loop: a wait that keeps windows and timers running and ends at a
// deadline, on Escape, on program exit or when a condition holds.

#include <QObject>

#include <functional>

namespace platform {

class Clock;

enum class WaitEnd { Condition, Deadline, Escape, Quit };

class UiWait : public QObject {
    Q_OBJECT
public:
    explicit UiWait(const Clock& clock, QObject* parent = nullptr);
    ~UiWait() override;

    // Waits up to timeoutMs (by the injected clock's monotonic time; < 0 means no deadline).
    // condition is checked on every pass, at least every pollMs; it may be empty. Virtual so a
    // test can stand in a wait that ends at once or moves its own clock.
    virtual WaitEnd wait(int timeoutMs, const std::function<bool()>& condition = {}, int pollMs = 10);

    // True while a wait is running (re-entrancy guard for callers).
    bool isWaiting() const { return m_depth > 0; }
    // Ends the innermost running wait as if Escape were pressed (e.g. from a menu).
    void cancel();
    // Has the innermost running wait check its condition now (an event has changed what it
    // reads) instead of at its next pass.
    void recheck();
    // Ends every wait now and makes later ones return Quit at once (program exit).
    void quitAll();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    const Clock& m_clock;
    int m_depth = 0;
    bool m_escapePending = false;
    bool m_quitting = false;
    class QEventLoop* m_loop = nullptr;
};

}  // namespace platform
