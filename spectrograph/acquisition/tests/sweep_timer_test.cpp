/*
 * Drives a SweepTimer by hand: each tick moves a manual clock on by the timer's interval and calls
 * Timer2_Timer(), which drains the ring into the neighbours' ProcessScan() or, when nothing came,
 * lets a stall grow. Run state, times, options and log are shared by reference between fixture,
 * ring and timer, so a test sets a field, ticks and reads the result. Stall texts, restarts,
 * client and server duties, banners and the time budget of a tick are covered without real
 * waiting.
 */
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/quiet_neighbours.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"

#include <gtest/gtest.h>

#include <vector>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using spectrograph::state::RunState;
using spectrograph::state::RunTimes;
using spectrograph::state::ShellOptions;

namespace {

// Counts the pipeline's records and the client-side calls.
class TimerNeighbours : public QuietNeighbours {
public:
    explicit TimerNeighbours(RunTimes& t) : m_times(t) {}
    void ProcessScan(const QByteArray& record) override {
        processed.push_back(record);
        // The count goes into the same RunTimes the timer was given, so a processed record is
        // visible to the timer as progress of the run.
        ++m_times.sweeps;
    }
    bool clientConnected() const override { return connected; }
    void disconnectClient() override {
        connected = false;
        ++disconnects;
    }
    void cmdConnectClick() override { ++connectClicks; }
    void DrawBanner(int which) override { banners.push_back(which); }
    bool jisConnected() const override { return jis; }
    void PublishServer() override { ++publishes; }
    void RefreshServer() override { ++refreshes; }
    // Turns true with the first PublishServer(), which lets a test tell a first publication from a
    // later renewal.
    bool IsPublished() const override { return publishes > 0; }

    std::vector<QByteArray> processed;
    std::vector<int> banners;
    bool connected = true;
    bool jis = false;
    int disconnects = 0;
    int connectClicks = 0;
    int publishes = 0;
    int refreshes = 0;

private:
    RunTimes& m_times;
};

class SweepTimerTest : public ::testing::Test {
protected:
    SweepTimerTest() {
        run.Scanning = true;
        ring.InitByteBuffers();
    }

    // Runs n ticks; returns the status text after each.
    std::vector<QString> ticks(int n) {
        std::vector<QString> out;
        for (int i = 0; i < n; ++i) {
            // The clock moves before the call, so the first tick already sees one full interval
            // gone by. The interval is read anew each time, and a changed one takes effect at the
            // next tick.
            clock.advanceMs(timer.interval());
            timer.Timer2_Timer();
            out.push_back(log.status);
        }
        return out;
    }

    RunState run;
    RunTimes times;  // the run's, as the pipeline advances them
    ShellOptions options;
    RecordingLog log;
    SweepRing ring{run, log};
    platform::fakes::ManualClock clock;
    // Reports the awaited condition as met, so a restart carries straight on from its stop to its
    // start.
    InstantWait wait{platform::WaitEnd::Condition};
    platform::fakes::MemorySettingsStore settings;
    TimerNeighbours neighbours{times};
    int stops = 0;
    int startClicks = 0;
    // Declared last because it takes the members above by reference. The start action names the
    // timer itself, which is fine as it runs only on a later tick.
    SweepTimer timer{run,
                     times,
                     options,
                     ring,
                     log,
                     clock,
                     wait,
                     settings,
                     neighbours.refs(),
                     SweepTimer::Actions{[this] {
                                             ++stops;
                                             run.Scanning = false;
                                         },
                                         [this] {
                                             ++startClicks;
                                             // One button both stops and starts, so a full restart
                                             // is two clicks: the first clears Scanning, the
                                             // second sets it again and resets the stall.
                                             run.Scanning = !run.Scanning;
                                             if (run.Scanning)
                                                 timer.resetStall();
                                         }}};
};

TEST_F(SweepTimerTest, StallTextsLogAndRestartAtTheirTicks) {
    options.StallRestart = 10;
    // A tick is 0.5 s and status[n] belongs to tick n + 1. The text is still empty at 1.0 s, first
    // appears at 1.5 s on the third tick, and reads 9.50 on the nineteenth. The twentieth reaches
    // the limit of 10 s.
    const std::vector<QString> status = ticks(20);
    EXPECT_EQ(status[1], QString());
    EXPECT_EQ(status[2], QStringLiteral("Stalled 1.50 seconds."));
    EXPECT_EQ(status[18], QStringLiteral("Stalled 9.50 seconds."));
    // Log entries from the seventh tick (3.5 s) on.
    EXPECT_EQ(log.lines.size(), 14);
    EXPECT_EQ(log.lines.first(), QStringLiteral("Stalled 3.50 seconds."));
    // The twentieth tick stops and starts the run again.
    EXPECT_EQ(startClicks, 2);
    EXPECT_TRUE(run.Scanning);
    EXPECT_EQ(timer.StallSeconds(), 0);
    EXPECT_TRUE(timer.isEnabled());
}

// In client mode the restart is a new connection: disconnect, then connect.
TEST_F(SweepTimerTest, ClientReconnectsAtTheStoredStallTime) {
    run.OpMode = 2;
    options.StallRestart = 5;
    // Nine ticks make 4.5 s, just short of the limit of 5; the tenth reaches it. The two clicks
    // are the disconnect and the connect.
    ticks(9);
    EXPECT_EQ(neighbours.connectClicks, 0);
    ticks(1);
    EXPECT_EQ(neighbours.connectClicks, 2);
}

TEST_F(SweepTimerTest, NoRestartWithStallRestartZero) {
    // Forty ticks are 20 s of silence. Zero switches the restart off, while the stall text goes on
    // counting.
    ticks(40);
    EXPECT_EQ(startClicks, 0);
    EXPECT_EQ(log.status, QStringLiteral("Stalled 20.00 seconds."));
}

TEST_F(SweepTimerTest, HangingStopEndsTheRestartAttempt) {
    // This wait ends at its deadline, as if the run never came to a stop. The start action only
    // sets Stopping, so Scanning stays on.
    InstantWait hang{platform::WaitEnd::Deadline};
    SweepTimer stuck{run,
                     times,
                     options,
                     ring,
                     log,
                     clock,
                     hang,
                     settings,
                     neighbours.refs(),
                     SweepTimer::Actions{{}, [this] { run.Stopping = true; }}};
    options.StallRestart = 1;
    stuck.setEnabled(true);
    // Two ticks of 0.5 s reach the limit of 1 s. The clock is not advanced here, so the stall
    // grows with the ticks and not with clock time. After the failed stop the timer turns itself
    // off, and the attempt is not repeated.
    stuck.Timer2_Timer();
    stuck.Timer2_Timer();
    EXPECT_EQ(log.status, QStringLiteral("Could not stop for a Restart."));
    EXPECT_TRUE(log.lines.contains(log.status));
    EXPECT_FALSE(stuck.isEnabled());
}

TEST_F(SweepTimerTest, NewRecordsClearTheStallAndAreProcessedInOrder) {
    // Four ticks bring the stall to 2.0 s, so there is a text on the status line for the records
    // to clear.
    ticks(4);
    ring.store(QByteArray(402, '\1'));
    ring.store(QByteArray(402, '\2'));
    ticks(1);
    EXPECT_EQ(log.status, QString());
    EXPECT_EQ(timer.StallSeconds(), 0);
    ASSERT_EQ(neighbours.processed.size(), 2u);
    EXPECT_EQ(neighbours.processed[1].at(0), '\2');
}

// Sweeps flowing again clear the status line only where it shows the stall: a shorter pause
// leaves another part's text, and a stall the restart wrote over is not cleared afterwards.
TEST_F(SweepTimerTest, FlowingSweepsClearOnlyAStallTheLineShows) {
    struct Case {
        const char* name;
        int silentTicks;
        bool othersTextAfter;
        bool stalledBefore;
        QString after;
    };
    const Case cases[] = {
        {"stall shown", 4, false, true, QString()},
        {"pause of one second", 2, false, false, QStringLiteral("Synch OK..")},
        {"stall written over", 4, true, true, QStringLiteral("Synch OK..")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one timer, so each must begin without the stall of the one before.
        timer.resetStall();
        log.status = QStringLiteral("Synch OK..");
        ticks(c.silentTicks);
        EXPECT_EQ(timer.Stalled(), c.stalledBefore);
        if (c.othersTextAfter) {
            // The stall restart writes its own status.
            options.StallRestart = timer.StallSeconds() + 0.5;
            ticks(1);
            options.StallRestart = 0;
            EXPECT_FALSE(timer.Stalled());
            log.status = QStringLiteral("Synch OK..");
        }
        ring.store(QByteArray(402, '\1'));
        ticks(1);
        EXPECT_EQ(log.status, c.after);
        EXPECT_FALSE(timer.Stalled());
        run.Scanning = true;
    }
}

// Another part's message given during a stall stays when the sweeps flow again.
TEST_F(SweepTimerTest, AMessageGivenDuringAStallStaysWhenTheSweepsFlowAgain) {
    ticks(4);
    ASSERT_TRUE(timer.Stalled());
    ASSERT_TRUE(log.status.startsWith(QStringLiteral("Stalled "))) << log.status.toStdString();
    // The message goes through setStatusText() and not straight into the status field, because the
    // log must learn that the line no longer shows the stall.
    static_cast<spectrograph::state::SessionLog&>(log).setStatusText(
        QStringLiteral("Picture Saved to Clipboard."));
    ring.store(QByteArray(402, '\1'));
    ticks(1);
    EXPECT_FALSE(timer.Stalled());
    EXPECT_EQ(log.status, QStringLiteral("Picture Saved to Clipboard."));
}

TEST_F(SweepTimerTest, ClientDropsASilentServerAtThe31stTick) {
    run.OpMode = 2;
    timer.setInterval(1000);
    // Thirty silent ticks are still accepted and the next one disconnects. The timer also turns
    // itself off, so the disconnect happens once.
    ticks(30);
    EXPECT_EQ(neighbours.disconnects, 0);
    ticks(1);
    EXPECT_EQ(neighbours.disconnects, 1);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("No new data received in approx. 15 secs.")));
    EXPECT_FALSE(timer.isEnabled());
}

TEST_F(SweepTimerTest, EscapeStopsTheRunAtTheNextTick) {
    run.EscPressed = true;
    ticks(1);
    EXPECT_EQ(stops, 1);
    // The flag is used up by the tick; left set, it would stop the next run as well.
    EXPECT_FALSE(run.EscPressed);
}

TEST_F(SweepTimerTest, UpdateIntervalEntries) {
    // 750 has no menu entry: it is still applied and stored, but the checked value becomes 0. The
    // stored text has a leading space, such as " 750".
    const std::pair<int, int> cases[] = {{100, 100}, {200, 200}, {500, 500}, {1000, 1000}, {750, 0}};
    for (const auto& [ms, checked] : cases) {
        timer.mnuUpdateInterval_Click(ms);
        EXPECT_EQ(timer.interval(), ms);
        EXPECT_EQ(timer.UpdateIntervalChecks(), checked) << ms;
        EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                                 QStringLiteral("UpdateInterval")),
                  QStringLiteral(" %1").arg(ms));
    }
}

TEST_F(SweepTimerTest, BannersAreRedrawnOnlyWhenNothingElseFeedsThem) {
    // Banners are drawn only during a run and not in mode 2. In mode 3 they are left out when the
    // JIS side is both connected and switched on; the last row shows that connected alone is not
    // enough.
    const struct {
        bool scanning;
        int mode;
        bool jisConnected;
        bool jisOn;
        bool drawn;
    } cases[] = {{true, 1, false, false, true},
                 {false, 1, false, false, false},
                 {true, 2, false, false, false},
                 {true, 3, true, true, false},
                 {true, 3, true, false, true}};
    for (const auto& c : cases) {
        neighbours.banners.clear();
        run.Scanning = c.scanning;
        run.OpMode = c.mode;
        neighbours.jis = c.jisConnected;
        options.JISstreamOn = c.jisOn;
        timer.TimerDate_Timer();
        // Drawn means banner 0 and then banner 1, once each.
        EXPECT_EQ(neighbours.banners == std::vector<int>({0, 1}), c.drawn);
    }
}

TEST_F(SweepTimerTest, ServerRenewsThePublicationEveryThreeMinutes) {
    run.OpMode = 3;
    options.MakePublic = true;
    ticks(1);
    EXPECT_EQ(neighbours.publishes, 1);
    // 300 ticks of 0.5 s are 150 s, below the 180 s limit. Another 100 bring it to 200 s, enough
    // for one renewal but not for a second.
    ticks(300);  // 150 s
    EXPECT_EQ(neighbours.refreshes, 0);
    ticks(100);  // past 3 minutes
    EXPECT_EQ(neighbours.refreshes, 1);
}

TEST_F(SweepTimerTest, ABusyTickLeavesTheRestForTheNextInOrder) {
    // Every record takes 30 ms of the injected clock; a tick may spend 100 ms.
    struct Slow : TimerNeighbours {
        Slow(RunTimes& t, platform::fakes::ManualClock& c) : TimerNeighbours(t), clock(c) {}
        void ProcessScan(const QByteArray& record) override {
            TimerNeighbours::ProcessScan(record);
            clock.advanceMs(30);
        }
        platform::fakes::ManualClock& clock;
    } slow{times, clock};
    // Shares the fixture's clock with the slow pipeline, so the 30 ms per record count against the
    // budget.
    SweepTimer batched{run, times, options, ring, log, clock, wait, settings, slow.refs(), {}};
    batched.setBatchBudgetMs(100);
    for (int i = 0; i < 10; ++i)
        ring.store(QByteArray(402, static_cast<char>(i)));
    batched.Timer2_Timer();
    // The budget is checked between records: 90 ms after three still allows a fourth, which ends
    // at 120 ms. Later ticks take four and then the last two, so ten records need three ticks.
    EXPECT_EQ(slow.processed.size(), 4u);
    EXPECT_EQ(batched.pendingRecords(), 6);
    batched.Timer2_Timer();
    batched.Timer2_Timer();
    ASSERT_EQ(slow.processed.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(slow.processed[static_cast<size_t>(i)].at(0), static_cast<char>(i));
}

}  // namespace
