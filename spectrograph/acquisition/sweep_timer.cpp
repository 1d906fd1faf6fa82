/*
 * Moves sweep records from the ring into the pipeline on each Timer2 tick and judges progress by
 * whether m_times.sweeps changed. Records that do not fit a tick's time budget wait in m_pending,
 * which has to be emptied before anything newer is processed. Ticks without progress add up to a
 * stall, which leads to a status text, a restart or, in client mode, a disconnect. Timer2 stays
 * stopped while a scanning tick works and is started again at its end only if the run is still
 * scanning.
 */
#include "spectrograph/acquisition/sweep_timer.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_settings.h"
#include "spectrograph/acquisition/sweep_ring.h"

#include <algorithm>

namespace spectrograph::acquisition {

SweepTimer::SweepTimer(state::RunState& run, const state::RunTimes& times, const state::ShellOptions& options,
                       SweepRing& ring, SessionLog& log, const platform::Clock& clock, platform::UiWait& wait,
                       platform::SettingsStore& settings, const RunNeighbours& neighbours, Actions actions,
                       QObject* parent)
    : QObject(parent),
      m_run(run),
      m_times(times),
      m_options(options),
      m_ring(ring),
      m_log(log),
      m_clock(clock),
      m_wait(wait),
      m_settings(settings),
      m_neighbours(neighbours),
      m_actions(std::move(actions)) {
    m_timer2.setObjectName(QStringLiteral("Timer2"));
    m_timerDate.setObjectName(QStringLiteral("TimerDate"));
    // A zero or negative option falls back to 500 ms. Timer2 is only prepared here and waits for
    // setEnabled(), whereas TimerDate runs from now on and its handler checks for a run.
    setInterval(options.UpdateInterval > 0 ? options.UpdateInterval : kDefaultIntervalMs);
    m_timerDate.setInterval(kDateIntervalMs);
    connect(&m_timer2, &QTimer::timeout, this, &SweepTimer::Timer2_Timer);
    connect(&m_timerDate, &QTimer::timeout, this, &SweepTimer::TimerDate_Timer);
    m_timerDate.start();
}

void SweepTimer::setEnabled(bool enabled) {
    // Starting an active QTimer begins its interval again, so repeated enabling would keep putting
    // the tick off.
    if (enabled && !m_timer2.isActive())
        m_timer2.start();
    else if (!enabled)
        m_timer2.stop();
}

void SweepTimer::setInterval(int ms) {
    // A QTimer with interval 0 fires whenever the event loop is idle, and an interval of 0 would
    // also add nothing to the stall count.
    m_timer2.setInterval(std::max(ms, 1));
}

void SweepTimer::mnuUpdateInterval_Click(int ms) {
    setInterval(ms);
    storeUpdateInterval(m_settings, ms);
}

int SweepTimer::UpdateIntervalChecks() const {
    const int ms = m_timer2.interval();
    // An interval outside the menu, such as 250, gives 0 and no entry is checked.
    return (ms == 100 || ms == 200 || ms == 500 || ms == 1000) ? ms : 0;
}

bool SweepTimer::mnuSweepProcessBuffer_Click() {
    m_showBacklog = !m_showBacklog;
    return m_showBacklog;
}

double SweepTimer::localNowValue() const {
    return common::fromQDateTime(m_clock.localNow());
}

void SweepTimer::drain() {
    // Three quarters of the interval, but at least 50 ms: 500 gives 375, while 60 gives 45 and is
    // raised to 50. The clock is read between records, so a single slow record can overrun the
    // budget.
    const int budget = m_budgetMs > 0 ? m_budgetMs : std::max(50, interval() * 3 / 4);
    const int64_t start = m_clock.monotonicMs();
    auto overBudget = [&] { return m_clock.monotonicMs() - start >= budget; };
    auto keep = [&](const QByteArray& record) {
        if (static_cast<int>(m_pending.size()) >= SweepRing::kSlots)
            m_pending.pop_front();  // as the ring itself would overwrite the oldest
        m_pending.push_back(record);
    };
    while (!m_pending.empty() && m_run.Scanning && !m_run.Quitting && !overBudget()) {
        // Taken off the queue before the call, so the record is not in m_pending if the pipeline
        // call leads back to code that drains or clears it.
        const QByteArray record = std::move(m_pending.front());
        m_pending.pop_front();
        m_neighbours.pipeline.ProcessScan(record);
    }
    // The ring is read even when the budget is spent. Once one record is kept, m_pending is no
    // longer empty and the later ones queue behind it, which preserves their order.
    m_ring.ProcessBuffer([&](const QByteArray& record) {
        if (m_pending.empty() && !overBudget())
            m_neighbours.pipeline.ProcessScan(record);
        else
            keep(record);
    });
    // Leftovers of an ended run must not reach the next one.
    if (!m_run.Scanning)
        m_pending.clear();
}

// Takes the records in the same order as drain(), backlog first and then the ring, but without
// looking at the clock.
void SweepTimer::drainAll() {
    while (!m_pending.empty() && m_run.Scanning && !m_run.Quitting) {
        const QByteArray record = std::move(m_pending.front());
        m_pending.pop_front();
        m_neighbours.pipeline.ProcessScan(record);
    }
    m_ring.ProcessBuffer([&](const QByteArray& record) { m_neighbours.pipeline.ProcessScan(record); });
    if (!m_run.Scanning)
        m_pending.clear();
}

void SweepTimer::Timer2_Timer() {
    m_log.setLastNamedRoutine(QStringLiteral("Timer2"));
    if (m_run.Quitting)
        return;
    // Esc is used up by one tick: the flag is cleared and the rest is skipped, with Timer2 still
    // active.
    if (m_run.EscPressed) {
        if (m_actions.StopChart)
            m_actions.StopChart();
        m_run.EscPressed = false;
        return;
    }
    if (m_run.Scanning) {
        // Keeps a further tick from starting inside this one should events be handled meanwhile,
        // for example during the wait in stallRestart().
        m_timer2.stop();
        const int32_t before = m_times.sweeps;
        drain();
        if (m_times.sweeps == before) {
            // Stall time grows in whole intervals. At 500 ms the third empty tick reaches 1.5 s
            // and shows the text, and the seventh reaches 3.5 s and starts logging it.
            m_stallMs += interval();
            const double stalled = StallSeconds();
            if (stalled > 1) {
                const QString stallText = QStringLiteral("Stalled ") +
                                          common::formatNumber(stalled, u"0.00") +
                                          QStringLiteral(" seconds.");
                m_log.setStatusText(stallText);
                m_stallShown = true;
                // Read after the text is set, so a different count later means that someone else
                // has written to the status line.
                m_stallMessage = m_log.statusMessages();
                if (stalled > 3)
                    m_log.AddtoLog(stallText);
            }
            // The option as start-up read it: read at each tick, not when the timer was made.
            const double restartAfter = m_options.StallRestart;
            if (restartAfter > 0 && stalled >= restartAfter) {
                stallRestart();
                // The restart may have started the timer again although no run came of it.
                if (!m_run.Scanning && m_timer2.isActive())
                    m_timer2.stop();
                // Returning here avoids setEnabled() below, which would start the timer again if
                // Scanning is still set.
                if (m_restartFailed) {
                    m_restartFailed = false;
                    return;
                }
            }
        } else {
            // A message given since the stall's stays.
            if (m_stallShown && m_log.statusMessages() == m_stallMessage)
                m_log.setStatusText(QString());
            resetStall();
            m_neighbours.controls.setCaption(ControlId::LBLSweeps, common::strText(m_times.sweeps));
        }
        if (m_run.isClientMode() && StallSeconds() > kClientSilenceSeconds) {
            m_log.AddtoLog(QStringLiteral("No new data received in approx. 15 secs."));
            if (m_neighbours.client.link.clientConnected())
                m_neighbours.client.link.disconnectClient();
            // The return leaves Timer2 stopped even though Scanning may still be true.
            m_timer2.stop();
            return;
        }
        if (m_run.isServerMode())
            renewPublication();
    }
    setEnabled(m_run.Scanning);
}

// Uses the same click twice, first to end the run and then to begin it again, with a wait between
// them so the second does not arrive while the first is still being carried out.
void SweepTimer::stallRestart() {
    // The restart writes its own status: the stall is no longer what the line shows.
    m_stallShown = false;
    const bool client = m_run.isClientMode();
    if (client)
        m_neighbours.client.run.cmdConnectClick();
    else if (m_actions.cmdStart_Click)
        m_actions.cmdStart_Click();
    const platform::WaitEnd end = m_wait.wait(kRestartWaitMs, [&] {
        return !m_run.Stopping && !(client && m_neighbours.client.run.DisconnectingFromServer());
    });
    // On a timeout the second click is left out, and m_restartFailed tells the calling tick to
    // leave the timer stopped.
    if (end == platform::WaitEnd::Deadline) {
        const QString text = QStringLiteral("Could not stop for a Restart.");
        m_log.setStatusText(text);
        m_log.AddtoLog(text);
        m_timer2.stop();
        m_restartFailed = true;
        return;
    }
    if (client)
        m_neighbours.client.run.cmdConnectClick();
    else if (m_actions.cmdStart_Click)
        m_actions.cmdStart_Click();
}

void SweepTimer::renewPublication() {
    if (!m_neighbours.publisher.PublisherLoaded())
        m_neighbours.publisher.startPublisher();
    const double now = localNowValue();
    if (now > m_run.NextPublishTime && m_options.MakePublic) {
        // Date values count days, so three minutes are 3/1440. The next time is set before the
        // calls, so an attempt that fails also waits its three minutes.
        m_run.NextPublishTime = now + kPublishEveryMinutes / 1440.0;
        if (m_options.CheckIP)
            m_neighbours.publisher.GetInternetIP();
        if (m_neighbours.publisher.IsPublished())
            m_neighbours.publisher.RefreshServer();
        else
            m_neighbours.publisher.PublishServer();
    }
    // Outside the time test, so a change of MakePublic is passed on at the next tick that gets
    // here.
    m_neighbours.publisher.setPublisherRefresh(m_options.MakePublic);
}

void SweepTimer::TimerDate_Timer() {
    if (!m_run.Scanning || m_run.isClientMode())
        return;
    // Both conditions are needed: with the option off, a connected stream does not keep the timer
    // from drawing.
    if (m_neighbours.informationStream.jisConnected() && m_options.JISstreamOn)
        return;
    m_neighbours.banners.DrawBanner(0);
    m_neighbours.banners.DrawBanner(1);
}

}  // namespace spectrograph::acquisition
