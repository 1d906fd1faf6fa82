// The nested wait. Each pass checks, in order: program exit, the condition, the deadline and
// then Escape, so a wait that has already run out leaves a pending Escape to the wait outside it.

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "platform/clock.h"
#include "platform/ui_wait.h"

namespace platform {
namespace {
constexpr int kWake = 1;
}

UiWait::UiWait(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &UiWait::quitAll);
}

UiWait::~UiWait() {
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

WaitEnd UiWait::wait(int timeoutMs, const std::function<bool()>& condition, int pollMs) {
    if (m_quitting)
        return WaitEnd::Quit;
    const std::int64_t deadline = timeoutMs >= 0 ? m_clock.monotonicMs() + timeoutMs : -1;
    auto* app = QCoreApplication::instance();
    if (!app)
        return WaitEnd::Quit;

    // An Escape pressed while nothing waited is not meant for this wait.
    if (m_depth == 0) {
        m_escapePending = false;
        app->installEventFilter(this);
    }
    QEventLoop loop;
    QEventLoop* outer = m_loop;
    m_loop = &loop;
    ++m_depth;

    QTimer poll;
    poll.setInterval(std::clamp(pollMs, 1, 1000));
    connect(&poll, &QTimer::timeout, &loop, [&loop] { loop.exit(kWake); });
    poll.start();

    WaitEnd end = WaitEnd::Quit;
    for (;;) {
        if (m_quitting) {
            end = WaitEnd::Quit;
            break;
        }
        if (condition && condition()) {
            end = WaitEnd::Condition;
            break;
        }
        if (deadline >= 0 && m_clock.monotonicMs() >= deadline) {
            end = WaitEnd::Deadline;
            break;
        }
        if (m_escapePending) {
            m_escapePending = false;
            end = WaitEnd::Escape;
            break;
        }
        // -1: the application is leaving its main loop and nested loops can no longer run.
        if (loop.exec() == -1) {
            m_quitting = true;
            end = WaitEnd::Quit;
            break;
        }
    }
    poll.stop();

    --m_depth;
    m_loop = outer;
    if (m_depth == 0) {
        app->removeEventFilter(this);
        m_escapePending = false;
    } else if (m_quitting || m_escapePending) {
        m_loop->exit(kWake);  // let the outer wait see it now
    }
    return end;
}

void UiWait::cancel() {
    if (m_depth == 0)
        return;
    m_escapePending = true;
    if (m_loop)
        m_loop->exit(kWake);
}

void UiWait::recheck() {
    if (m_loop)
        m_loop->exit(kWake);
}

void UiWait::quitAll() {
    m_quitting = true;
    if (m_loop)
        m_loop->exit(kWake);
}

bool UiWait::eventFilter(QObject* watched, QEvent* event) {
    if (m_depth > 0 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // A key press reaches the filter once per widget it propagates to, all within this
        // wait's pass, so the flag counts it once.
        m_escapePending = true;
        if (m_loop)
            m_loop->exit(kWake);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
