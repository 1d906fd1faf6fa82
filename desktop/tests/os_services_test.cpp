/*
 * Checks process lookup, document opening, link classification and the timed pause against fakes.
 * The pause cases share a fixture in which a real QTimer pushes a manual clock forward, so time
 * moves only while Pause lets events run. m_elapsedMs therefore counts simulated milliseconds, not
 * real ones.
 */
#include <QTimer>

#include <gtest/gtest.h>

#include "desktop/os_services.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/ui_wait.h"

namespace desktop {
namespace {

TEST(OsServices, IsProcessRunning) {
    platform::fakes::FakeProcessFinder finder;
    finder.addProcess(QStringLiteral("velisto"), 10);
    struct Case {
        const char* name;
        bool running;
    };
    // A bare ".exe" has no name left once the suffix is dropped, and it must match nothing.
    const Case cases[] = {
        {"velisto", true},          {"VELISTO", true}, {"Velisto.exe", true}, {"C:\\bin\\Velisto.EXE", true},
        {"/usr/bin/velisto", true}, {"ondrel", false}, {"", false},           {".exe", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsProcessRunning(finder, QString::fromLatin1(c.name)), c.running) << c.name;
    }
}

TEST(OsServices, OpenDocumentAndConnectionState) {
    platform::fakes::RecordingProcessLauncher launcher;
    launcher.openUrlResult = false;  // a failure stays silent
    OpenDocument(launcher, QStringLiteral("https://example.invalid/news"));
    // A null target never reaches the launcher, so opened() holds just the first address.
    OpenDocument(launcher, QString());
    EXPECT_EQ(launcher.opened(), QStringList{QStringLiteral("https://example.invalid/news")});

    // The modem entry carries false, so being listed is not enough for a link to count as
    // connected.
    const QList<NetworkLink> lanOnly{{LinkKind::Lan, true}, {LinkKind::Modem, false}};
    EXPECT_TRUE(IsInternetConnected(lanOnly));
    EXPECT_TRUE(IsLanConnection(lanOnly));
    EXPECT_FALSE(IsModemConnection(lanOnly));
    EXPECT_FALSE(IsInternetConnected({}));
    // The real links differ between machines, so only their kind is checked, and an empty list
    // passes.
    for (const NetworkLink& link : systemNetworkLinks()) {
        EXPECT_TRUE(link.kind == LinkKind::Lan || link.kind == LinkKind::Modem);
    }
}

class PauseTest : public ::testing::Test {
protected:
    // Moves the clock on by stepMs on every timer tick while the pause runs.
    void runClock(int stepMs) {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this, stepMs] {
            m_clock.advanceMs(stepMs);
            m_elapsedMs += stepMs;
        });
        m_timer.start();
    }

    platform::fakes::ManualClock m_clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0, 700), Qt::UTC)};
    platform::UiWait m_wait{m_clock};
    QTimer m_timer;
    std::int64_t m_elapsedMs = 0;
    int m_cleared = 0;
};

TEST_F(PauseTest, EndsAtTheFirstWholeSecondReadingPastTheDeadline) {
    runClock(100);
    // Started at 12:00:00.7 (read as 12:00:00): 1.1 s ends at the reading 12:00:02.
    Pause(m_wait, m_clock, 1.1, {}, [this] { ++m_cleared; });
    EXPECT_EQ(m_clock.utcNow().time().second(), 2);  // not 12:00:01, not 12:00:03
    // From 12:00:00.700 to the reading 12:00:02 is 1300 ms, or 13 ticks of 100 ms.
    EXPECT_GE(m_elapsedMs, 1300);
    EXPECT_EQ(m_cleared, 1);
}

TEST_F(PauseTest, QuittingEndsAtOnce) {
    runClock(100);
    bool quitting = true;
    Pause(
        m_wait, m_clock, 30, [&quitting] { return quitting; }, [this] { ++m_cleared; });
    // quitting() is already true, so the pause ends before a single timer tick is handled.
    EXPECT_EQ(m_elapsedMs, 0);
    EXPECT_EQ(m_cleared, 1);

    quitting = false;
    // Now the flag turns during the wait. The full 3600 s would take 36,000 ticks of 100 ms, so a
    // smaller total shows that the flag ended the pause.
    QTimer::singleShot(20, [&quitting] { quitting = true; });
    Pause(m_wait, m_clock, 3600, [&quitting] { return quitting; }, {});
    EXPECT_LT(m_elapsedMs, 3'600'000);
}

}  // namespace
}  // namespace desktop
