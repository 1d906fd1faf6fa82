/*
 * Checks which of its ends UiWait::wait() reports: deadline, condition, Escape or quit, also when
 * waits are nested. Since wait() blocks in its own event loop, whatever should happen during it is
 * scheduled on a QTimer beforehand and runs inside that loop. With a ManualClock, time for the
 * deadline moves only when the test advances it, while the QTimers still run in real time. Result
 * variables start with a value the test does not expect, so a wait that never ran is noticed.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fakes/manual_clock.h"
#include "platform/ui_wait.h"

namespace {

using platform::UiWait;
using platform::WaitEnd;

// A window with a child that has focus and ignores keys, so Escape typed into the child
// propagates to the window.
struct Window {
    QWidget top;
    // Owned by top as its child, so it needs no delete.
    QWidget* edit = new QWidget(&top);
    Window() {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(edit);
        edit->setFocusPolicy(Qt::StrongFocus);
        top.show();
        edit->setFocus();
    }
    void pressEscape() { QTest::keyClick(edit, Qt::Key_Escape); }
};

TEST(UiWait, EndsAtDeadlineByTheInjectedClockWhileTimersKeepRunning) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The clock moves only here, 100 ms a tick, so a 1000 ms deadline takes at least 10 ticks.
        // A few more may pass before the wait looks at the clock again, hence the loose upper
        // bound.
        clock.advanceMs(100);
    });
    timer.start(2);
    EXPECT_EQ(wait.wait(1000), WaitEnd::Deadline);
    EXPECT_GE(ticks, 10);
    EXPECT_GE(clock.monotonicMs(), 1000);
    EXPECT_LT(clock.monotonicMs(), 5000) << "the deadline follows the injected clock, not the real one";
    EXPECT_FALSE(wait.isWaiting());
}

TEST(UiWait, EndsOnRealDeadline) {
    platform::SystemClock clock;
    UiWait wait(clock);
    const auto start = clock.monotonicMs();
    EXPECT_EQ(wait.wait(150), WaitEnd::Deadline);
    const auto elapsed = clock.monotonicMs() - start;
    EXPECT_GE(elapsed, 150);
    EXPECT_LT(elapsed, 1000);
    // With a timeout of 0 the deadline is already reached on the first check, so no event loop
    // runs.
    EXPECT_EQ(wait.wait(0), WaitEnd::Deadline);
}

TEST(UiWait, EndsWhenConditionHolds) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    bool flag = false;
    QTimer::singleShot(30, [&] { flag = true; });
    bool waitingInside = false;
    // Fires inside the nested loop, the only place where isWaiting() can be seen as true.
    QTimer::singleShot(5, [&] { waitingInside = wait.isWaiting(); });
    EXPECT_EQ(wait.wait(-1, [&] { return flag; }), WaitEnd::Condition);
    EXPECT_TRUE(waitingInside);
    // A condition that already holds ends the wait at once, even with no time left.
    EXPECT_EQ(wait.wait(0, [] { return true; }), WaitEnd::Condition);
}

TEST(UiWait, EndsOnEscapeInAnyWindow) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    Window window;
    QWidget other;
    other.show();
    // The wait filters events of the whole application, so Escape counts in either window, though
    // neither was named to it.
    for (QWidget* target : {static_cast<QWidget*>(window.edit), &other}) {
        QTimer::singleShot(20, [target] { QTest::keyClick(target, Qt::Key_Escape); });
        EXPECT_EQ(wait.wait(-1), WaitEnd::Escape);
    }
    // cancel() ends a wait with the same result as a key press.
    QTimer::singleShot(20, [&] { wait.cancel(); });
    EXPECT_EQ(wait.wait(-1), WaitEnd::Escape);
    // Other keys do not end it.
    bool later = false;
    QTimer::singleShot(10, [&] { QTest::keyClick(window.edit, Qt::Key_A); });
    QTimer::singleShot(60, [&] { later = true; });
    // Had the A key ended the wait at 10 ms, the result would be Escape and not the condition set
    // at 60 ms.
    EXPECT_EQ(wait.wait(-1, [&] { return later; }), WaitEnd::Condition);
}

TEST(UiWait, EscapeBeforeTheWaitDoesNotEndIt) {
    platform::SystemClock clock;
    UiWait wait(clock);
    Window window;
    // Pressed while nothing waits; a new outermost wait starts with no Escape pending.
    window.pressEscape();
    EXPECT_EQ(wait.wait(100), WaitEnd::Deadline);
}

TEST(UiWait, OneEscapeEndsOnlyTheInnermostWait) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    Window window;
    WaitEnd inner = WaitEnd::Quit;
    bool later = false;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] { window.pressEscape(); });
        inner = wait.wait(-1);
        // Leaves the outer wait running 50 ms longer, time enough for an Escape counted twice to
        // end it wrongly.
        QTimer::singleShot(50, [&] { later = true; });
    });
    // The key event propagates from the line edit to its window; the outer wait must not see it again.
    EXPECT_EQ(wait.wait(-1, [&] { return later; }), WaitEnd::Condition);
    EXPECT_EQ(inner, WaitEnd::Escape);
}

TEST(UiWait, InnerWaitPastItsDeadlineLeavesEscapeToTheOuterWait) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    Window window;
    WaitEnd inner = WaitEnd::Quit;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(10, [&] {
            clock.advanceMs(500);  // the inner wait has run out ...
            window.pressEscape();  // ... when the user asks the outer one to stop
        });
        // Its deadline is 100 ms away and the clock jumps 500, so the inner wait sees deadline and
        // Escape in the same pass. The deadline is checked first, and the Escape stays pending for
        // the outer wait.
        inner = wait.wait(100);
    });
    EXPECT_EQ(wait.wait(-1), WaitEnd::Escape);
    EXPECT_EQ(inner, WaitEnd::Deadline);
}

TEST(UiWait, EndsOnProgramExitAndLaterWaitsReturnAtOnce) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    WaitEnd outer = WaitEnd::Condition;
    WaitEnd inner = WaitEnd::Condition;
    // Each wait starts from a timer callback, which gives three levels of event loop: exec(),
    // outer and inner. One quit() must unwind them all.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(20, [] { QCoreApplication::quit(); });
            inner = wait.wait(-1);
        });
        outer = wait.wait(-1);
    });
    // If a wait held on after quit(), this would end the main loop with 1, and the check for 0
    // would fail.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(inner, WaitEnd::Quit);
    EXPECT_EQ(outer, WaitEnd::Quit);
    EXPECT_EQ(wait.wait(-1), WaitEnd::Quit);
}

TEST(UiWait, QuitAllEndsEveryWait) {
    platform::fakes::ManualClock clock;
    UiWait wait(clock);
    WaitEnd inner = WaitEnd::Condition;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(10, [&] { wait.quitAll(); });
        inner = wait.wait(-1);
    });
    EXPECT_EQ(wait.wait(-1), WaitEnd::Quit);
    EXPECT_EQ(inner, WaitEnd::Quit);
    // Quitting is permanent for the object and comes before the condition, so even one that holds
    // is not reported.
    EXPECT_EQ(wait.wait(0, [] { return true; }), WaitEnd::Quit);
}

}  // namespace
