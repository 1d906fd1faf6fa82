/*
 * Advances scheduled observations as a small state machine, one step per timer tick. ScheduleState
 * is 0 with no window pending, 1 while one waits for its start and 2 while its run is on; m_join
 * tracks a client's wait for its server alongside it. A tick handles Escape, drops stale windows,
 * picks an entry, then waits, starts or ends, so one tick can pass through several stages. The arm
 * methods set the state and enable the timer, and finishTick() keeps it going while work remains.
 * TimedObservationSet tells whether the pending window came from the user or from the table.
 */
#include "spectrograph/instruments/schedule_timer.h"

#include <QFileInfo>

#include <cmath>

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/instruments/schedule_settings.h"

namespace spectrograph::instruments {

namespace {

// Date values count days, so a second is 1/86400 and a wait of 8 seconds adds about 0.0000926 to a
// date.
constexpr double kSecond = 1.0 / 86400.0;
const QString kCancelled = QStringLiteral(" Schedule CANCELED by lifeform!");

double wholeDays(double date) {
    return std::floor(date);
}

QString dateText(double date) {
    return common::formatDate(date, u"mm/dd/yyyy");
}

QString timeText(double date) {
    return common::formatDate(date, u"hh:nn:ss");
}

}  // namespace

// A quote switches grouping and is dropped, so "C:\My Tools\run.exe" -x gives two parts, the first
// with its blank kept. inWord is tracked apart from the text so that an empty pair of quotes still
// yields an empty argument, while a run of blanks yields none. An unclosed quote groups to the end
// of the line; a backslash is an ordinary character.
QStringList afterScheduleCommand(const QString& commandLine) {
    QStringList parts;
    QString current;
    bool quoted = false, inWord = false;
    for (const QChar c : commandLine) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inWord)
                parts.append(current);
            current.clear();
            inWord = false;
        } else {
            current.append(c);
            inWord = true;
        }
    }
    if (inWord)
        parts.append(current);
    return parts;
}

// The services are references, so moving the struct copies no object: what they refer to must
// outlive the timer.
ScheduleTimer::ScheduleTimer(ScheduleTimerServices services) : m_s(std::move(services)) {}

void ScheduleTimer::Timer1_Timer() {
    auto& run = m_s.run;
    // Returns before the timer is touched, so it keeps ticking and the schedule is looked at again
    // once the stop is over.
    if (run.Quitting || run.Stopping)
        return;
    // Off while the tick works, so that a call that runs an event loop, such as a message, cannot
    // bring in a second tick. The paths through finishTick() turn it on again.
    m_s.controls.setTimerEnabled(ControlId::Timer1, false);
    const double now = m_s.ut.correctedNow();
    if (m_runInProgress && run.ScheduleState != 2) {
        // The run was stopped by hand: the schedule rests until it is armed again.
        m_runInProgress = false;
        m_join = Join::None;
        return;
    }

    if (cancelArmedSchedule())
        return;
    // Escape while a timed observation waits cancels it: no zero-length run, no repeat.
    if (run.EscPressed && run.ScheduleState == 1 && m_join == Join::None) {
        run.EscPressed = false;
        run.ScheduleState = 0;
        m_s.data.TimedObservationSet = false;
        m_s.log.setStatusText(kCancelled);
        m_s.log.AddtoLog(kCancelled);
    }
    // Done before the choice: a window dropped here leaves ScheduleState at 0, so the next entry
    // can be chosen in this same tick.
    dropStalePending(now);

    if (m_s.options.DorvaneDoSchedule && run.ScheduleState == 0 && m_join == Join::None) {
        if (run.isClientMode() && !m_s.connection.serverSelected()) {
            // The schedule waits until a server is chosen in the list.
            if (!m_serverAsked) {
                // Set before the message opens, so the question is not repeated on later ticks
                // while the schedule goes on waiting.
                m_serverAsked = true;
                m_s.prompts.message(QStringLiteral(
                    "Select a server in the list... do not double click unless you want to connect now."));
            }
            finishTick();
            return;
        }
        chooseEntry(now);
    }

    // A join spans several ticks and takes each of them whole. Once the server's sweeps are seen,
    // the run starts in that same tick.
    if (m_join != Join::None) {
        if (joinServer(now))
            startScheduledRun(now);
        finishTick();
        return;
    }

    if (run.ScheduleState == 1 && now < m_s.data.skdStartDateTime) {
        m_s.view.setTimeLabel(common::formatDate(now, u"mm/dd/yyyy hh:nn:ss"));
        m_s.log.setStatusText(QStringLiteral("Schedule waiting: ") + dateText(m_s.data.skdStartDateTime) +
                              QStringLiteral(" - ") + timeText(m_s.data.skdStartDateTime) + u' ' +
                              dateText(m_s.data.skdEndDateTime) + QStringLiteral("   ") +
                              timeText(m_s.data.skdEndDateTime) + QStringLiteral(" Esc Cancels."));
        finishTick();
        return;
    }

    // m_nextStartTry is 0 for a newly chosen window, which lets it start at once; after a failed
    // start it holds the time of the next try. A client's first call normally just opens the
    // connection, and later ticks continue in the m_join branch above.
    if (run.ScheduleState == 1 && now <= m_s.data.skdEndDateTime && now >= m_nextStartTry) {
        if (run.isClientMode()) {
            if (joinServer(now))
                startScheduledRun(now);
        } else {
            startScheduledRun(now);
        }
    }

    if (!run.EscPressed && run.ScheduleState == 2)
        m_s.log.setStatusText(QStringLiteral("Schedule Running Until ") + dateText(m_s.data.skdEndDateTime) +
                              QStringLiteral("   ") + timeText(m_s.data.skdEndDateTime) +
                              QStringLiteral(" Esc Cancels."));

    if (run.ScheduleState == 2 && (run.EscPressed || now >= m_s.data.skdEndDateTime))
        endScheduledRun(now);
    finishTick();
}

// With nothing armed, pending or joining, the timer stays off until one of the arm methods enables
// it.
void ScheduleTimer::finishTick() {
    m_s.controls.setTimerEnabled(ControlId::Timer1, m_s.options.DorvaneDoSchedule ||
                                                        m_s.run.ScheduleState > 0 || m_join != Join::None);
}

// Acts on an armed schedule alone. For a timed observation without one it returns false and leaves
// EscPressed set, for the tick to handle.
bool ScheduleTimer::cancelArmedSchedule() {
    auto& run = m_s.run;
    if (!m_s.options.DorvaneDoSchedule || !run.EscPressed)
        return false;
    m_s.log.setStatusText(kCancelled);
    m_s.view.setRunFromFileChecked(false);
    m_s.options.DorvaneDoSchedule = false;
    run.EscPressed = false;
    // A window chosen but not begun is dropped with the schedule; a run in progress goes on.
    if (run.ScheduleState == 1 && !m_s.data.TimedObservationSet)
        run.ScheduleState = 0;
    m_join = Join::None;
    m_s.view.closeReportWindows();
    storeDoSchedule(false);
    return true;
}

void ScheduleTimer::dropStalePending(double now) {
    auto& run = m_s.run;
    if (run.ScheduleState != 1)
        return;
    // An entry of a schedule that was disarmed meanwhile is not run, nor its server joined.
    if (!m_s.data.TimedObservationSet && !m_s.options.DorvaneDoSchedule) {
        run.ScheduleState = 0;
        m_join = Join::None;
        return;
    }
    if (m_join != Join::None)
        return;
    // A window that passed without its run starting.
    if (now > m_s.data.skdEndDateTime) {
        if (m_s.data.TimedObservationSet && m_s.data.TimedRunDaily && !m_s.data.table.daily) {
            // Moves a missed daily observation by whole days, keeping its time of day and length.
            // With an end of 45000.5 and now at 45002.75, the difference 2.25 rounds up to 3 and
            // the new end is 45003.5, no longer in the past.
            const double days = std::ceil(now - m_s.data.skdEndDateTime);
            m_s.data.skdStartDateTime += days;
            m_s.data.skdEndDateTime += days;
        } else {
            // Giving up the window also forgets the retry, which belonged to this window's late
            // start.
            run.ScheduleState = 0;
            m_retryEntry = -1;
        }
    }
}

// A daily table that has nothing left today stays armed for tomorrow; a dated one with no window
// left has expired and is disarmed.
void ScheduleTimer::chooseEntry(double now) {
    const bool found = m_s.data.table.daily ? chooseDaily(now) : chooseDated(now);
    if (found) {
        m_s.data.TimedObservationSet = false;
        m_s.run.ScheduleState = 1;
        m_nextStartTry = 0;
    } else if (!m_s.data.table.daily) {
        expire();
    }
}

// Compares by end time, with a second's tolerance for rounding in date arithmetic. A window ending
// no later than the last one counts as run, including one cut short by Escape, so it is not begun
// again. The initial -1e9 lets every real window through.
bool ScheduleTimer::windowAlreadyRun(double end) const {
    return end <= m_lastEndedWindow + kSecond;
}

// Takes the first entry in table order that still fits today, not the earliest, so the order of
// the table decides between overlapping windows.
bool ScheduleTimer::chooseDaily(double now) {
    auto& data = m_s.data;
    const double today = wholeDays(now);
    const double timeOfDay = now - today;
    m_s.options.SaveOnSchedules = false;
    for (size_t k = 0; k < data.table.entries.size(); ++k) {
        const ScheduleRec& e = data.table.entries[k];
        bool found = false;
        // With both times 0.25 and now at 45000.5, the window runs until 45001.25. After it ends,
        // the next choice gets an end one day later, which windowAlreadyRun() accepts, so
        // observation carries on.
        if (e.StartTime == e.StopTime) {
            // Round the clock: from now to the stop time of the next day.
            data.skdStartDateTime = now;
            data.skdEndDateTime = today + 1 + e.StopTime;
            found = true;
        } else {
            // A stop before the start lies on the next day. 22:00 to 02:00 gives an end of about
            // 1.083 days, so at 23:00 the window is open and ends tomorrow at 02:00.
            const double end = e.StopTime > e.StartTime ? e.StopTime : e.StopTime + 1;
            if (timeOfDay < end) {
                found = true;
                // Already inside the window: it starts now and keeps its planned end, so it is
                // shorter than the entry says.
                if (timeOfDay >= e.StartTime) {
                    data.skdStartDateTime = now;
                    data.skdEndDateTime = today + end;
                } else {
                    data.skdStartDateTime = today + e.StartTime;
                    data.skdEndDateTime = today + end;
                    if (data.skdEndDateTime <= data.skdStartDateTime)
                        data.skdEndDateTime += 1;
                }
            }
        }
        if (found && !windowAlreadyRun(data.skdEndDateTime)) {
            m_waitingForDay = 0;
            data.CurrentScheduleEntry = static_cast<int>(k);
            m_s.options.SaveOnSchedules = e.SaveSPS;
            return true;
        }
    }
    const QString waiting =
        QStringLiteral("Waiting for ") + dateText(today + 1) + QStringLiteral(" schedule.     Esc Cancels.");
    // Shown on every tick, as another text may have taken the line; logged once per day waited for.
    m_s.log.setStatusText(waiting);
    if (m_waitingForDay != today + 1) {
        m_waitingForDay = today + 1;
        m_s.log.AddtoLog(waiting);
    }
    return false;
}

// Picks the earliest start not yet passed; on equal starts the first in the table wins. At 10:05 a
// window from 10:00 to 11:00 is skipped, unless it is the entry whose join failed, which stays
// eligible until 11:00.
bool ScheduleTimer::chooseDated(double now) {
    auto& data = m_s.data;
    int best = -1;
    for (size_t k = 0; k < data.table.entries.size(); ++k) {
        const ScheduleRec& e = data.table.entries[k];
        const bool retried = static_cast<int>(k) == m_retryEntry && now < e.StopTime;
        if ((e.StartTime < now && !retried) || windowAlreadyRun(e.StopTime))
            continue;
        if (best < 0 || e.StartTime < data.table.entries[static_cast<size_t>(best)].StartTime)
            best = static_cast<int>(k);
    }
    if (best < 0)
        return false;
    const ScheduleRec& e = data.table.entries[static_cast<size_t>(best)];
    // A retried entry keeps its original start, now in the past, so the wait is skipped and the
    // join begins again at once.
    data.skdStartDateTime = e.StartTime;
    data.skdEndDateTime = e.StopTime;
    data.CurrentScheduleEntry = best;
    return true;
}

// Clearing DorvaneDoSchedule also stops the choosing of entries, so the expiry is announced once
// and not on every tick.
void ScheduleTimer::expire() {
    m_s.log.setStatusText(QStringLiteral("Schedule expired."));
    m_s.options.DorvaneDoSchedule = false;
    m_s.view.setRunFromFileChecked(false);
    m_s.view.showExpired();
    storeDoSchedule(false);
    m_s.view.closeReportWindows();
}

// Called once per tick and never blocks: it returns true in the tick that sees the server
// scanning, and false while waiting or after giving up. Stages fall through, so a client already
// connected to a scanning server gets true on the first call.
bool ScheduleTimer::joinServer(double now) {
    auto& run = m_s.run;
    auto& server = m_s.server;
    if (m_join == Join::None) {
        if (!server.clientConnected() && !run.EscPressed) {
            m_s.connection.connectToChosenServer();
            m_join = Join::Connecting;
            m_joinDeadline = now + kJoinSeconds * kSecond;
            const QString text = QStringLiteral("Waiting for Connection....Esc Cancels");
            m_s.log.setStatusText(text);
            m_s.log.AddtoLog(QStringLiteral("Running Timed Observation."));
            m_s.log.AddtoLog(text);
            return false;
        }
        m_join = Join::Connecting;
    }
    if (run.EscPressed) {
        const QString text = QStringLiteral("Schedule Aborted");
        m_s.log.setStatusText(text);
        m_s.log.AddtoLog(text);
        run.ScheduleState = 0;
        run.EscPressed = false;
        if (server.clientConnected())
            server.disconnectClient();
        m_join = Join::None;
        return false;
    }
    if (m_join == Join::Connecting) {
        if (!server.clientConnected()) {
            if (now > m_joinDeadline)
                joinFailed(QStringLiteral("Can't Connect - Will Try Again Soon."),
                           QStringLiteral("Can't Connect - Schedule Canceled"));
            return false;
        }
        m_join = Join::AwaitingSweeps;
        // The sweeps get a fresh 8 seconds, however long the connection took.
        m_joinDeadline = now + kJoinSeconds * kSecond;
        m_s.log.setStatusText(QStringLiteral("Waiting for Scanning....Esc Cancels"));
    }
    if (run.Scanning) {
        m_join = Join::None;
        return true;
    }
    if (!server.clientConnected()) {
        joinFailed(QStringLiteral("Can't Connect - Will Try Again Soon."),
                   QStringLiteral("Can't Connect - Schedule Canceled"));
    } else if (now > m_joinDeadline) {
        joinFailed(QStringLiteral("Remote Not Scanning - Will Try Again Soon."),
                   QStringLiteral("Remote Not Scanning - Schedule Canceled"));
        server.disconnectClient();
    }
    return false;
}

// Back to state 0, so an armed schedule chooses again on the next tick. Remembering the entry lets
// chooseDated() take it although its start has passed; a timed observation is not remembered and
// ends here.
void ScheduleTimer::joinFailed(const QString& armedText, const QString& cancelledText) {
    m_s.run.ScheduleState = 0;
    m_join = Join::None;
    if (!m_s.data.TimedObservationSet)
        m_retryEntry = m_s.data.CurrentScheduleEntry;
    const QString text = m_s.options.DorvaneDoSchedule ? armedText : cancelledText;
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(text);
}

// The entry's settings go in before the start command, so that the run begins with them. A client
// issues no start, as it has joined a run already going on.
void ScheduleTimer::startScheduledRun(double now) {
    auto& run = m_s.run;
    enableSaveOnDemand();
    if (!m_s.data.TimedObservationSet)
        applyEntrySettings();
    if (!run.Scanning && !run.Stopping && !run.isClientMode())
        m_s.runCommands.cmdStart_Click();
    // Success is judged by Scanning, not by the command. State 1 with a later m_nextStartTry gives
    // another try in 10 seconds, until the window's end passes.
    if (!run.Scanning) {
        // Not running: wait, and try again while the window lasts.
        m_s.log.AddtoLog(QStringLiteral("Scheduled run could not start"));
        run.ScheduleState = 1;
        m_nextStartTry = now + kStartRetrySeconds * kSecond;
        return;
    }
    run.ScheduleState = 2;
    m_runInProgress = true;
    m_retryEntry = -1;
    // The same button starts and stops live saving, so it is pressed here only when saving is off,
    // and in endScheduledRun() only when it is on.
    if (!m_s.recording.LiveSaving() && m_s.options.SaveOnSchedules)
        m_s.liveSaveButton.cmdXsave_Click();
}

void ScheduleTimer::enableSaveOnDemand() {
    m_s.options.SaveOnDemand = true;
    m_s.controls.setChecked(ControlId::mnuSaveOnDemand, true);
    m_s.runButtons.setSaveVisible(true);
}

void ScheduleTimer::applyEntrySettings() {
    const auto& entries = m_s.data.table.entries;
    const int index = m_s.data.CurrentScheduleEntry;
    // The index was stored when the entry was chosen, so it is checked against the table as it is
    // now.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const ScheduleRec& e = entries[static_cast<size_t>(index)];
    const bool client = m_s.run.isClientMode();
    // Counts outside 100 to 500 are ignored. In client mode the channel count and band edges are
    // left alone, while banners, gain and offset still apply.
    if (!client && e.Channels >= 100 && e.Channels <= 500 && !state::isBridge(m_s.run.chosenKind()))
        m_s.runCommands.SetNumChannels(e.Channels);
    if (!e.BannerTop.isEmpty())
        m_s.settings.setRunBanner(0, e.BannerTop);
    if (!e.BannerBottom.isEmpty())
        m_s.settings.setRunBanner(1, e.BannerBottom);
    if (e.ColorGain > 0)
        m_s.settings.setColorGain(e.ColorGain);
    if (e.ColorOffset > 0)
        m_s.settings.setColorOffset(e.ColorOffset);
    if (e.HiF > 0 && !client)
        setBandEdge(true, e.HiF);
    if (e.LoF > 0 && !client)
        setBandEdge(false, e.LoF);
}

void ScheduleTimer::setBandEdge(bool high, double hz) {
    // The box is filled from the rounded value so that both agree: 24500000.4 Hz is stored as
    // 24500000 and shown as 24.5.
    const double whole = common::roundHalfEven(hz);
    (high ? m_s.run.HiF : m_s.run.LowF) = whole;
    m_s.controls.setCaption(high ? ControlId::txtHiF : ControlId::txtLowF, common::strText(whole / 1e6));
}

void ScheduleTimer::endScheduledRun(double now) {
    auto& run = m_s.run;
    // Read first, because the calls below may change the flag and the daily repeat depends on how
    // the run ended.
    const bool byEscape = run.EscPressed;
    if (m_s.recording.LiveSaving())
        m_s.liveSaveButton.cmdXsave_Click();
    m_s.runCommands.StopChart();
    if (run.isClientMode() && m_s.options.ClientScheduleDisconnect) {
        m_s.log.AddtoLog(QStringLiteral("Schedule Finished - Disconnecting."));
        m_s.connection.disconnectAfterSchedule();
    }
    runAfterScheduleProgram();
    run.ScheduleState = 0;
    m_runInProgress = false;
    // Must precede the daily shift below; afterwards skdEndDateTime would be tomorrow's end, and
    // windows not yet run would count as done.
    m_lastEndedWindow = m_s.data.skdEndDateTime;
    const QString ended = QStringLiteral("Timed Observation .. Ended ") + timeText(now);
    m_s.log.setStatusText(ended);
    m_s.log.AddtoLog(ended);
    auto& data = m_s.data;
    // Moves the window one day on, for example 45000.25 to 45001.25, and waits again. Escape ends
    // the repetition too.
    if (data.TimedObservationSet && data.TimedRunDaily && !data.table.daily && !byEscape) {
        data.skdStartDateTime += 1;
        data.skdEndDateTime += 1;
        m_s.log.setStatusText(QStringLiteral("Running daily timed observation - Starts at ") +
                              timeText(data.skdStartDateTime));
        run.ScheduleState = 1;
    }
}

// Runs while a schedule is armed; a timed observation on its own launches nothing.
void ScheduleTimer::runAfterScheduleProgram() {
    const QString commandLine = m_s.options.DorvaneShell.trimmed();
    if (commandLine.isEmpty() || !m_s.options.DorvaneDoSchedule)
        return;
    QStringList command = afterScheduleCommand(commandLine);
    if (command.isEmpty())
        return;
    const QString program = command.takeFirst();
    // Compared by file name without its folder, so a copy still running from an earlier window is
    // not started a second time.
    if (m_s.finder.isRunning(QFileInfo(program).fileName()))
        return;
    const auto started = m_s.launcher.startDetached(program, command);
    if (!started)
        m_s.log.AddtoLog(QStringLiteral("Could not start ") + program + QStringLiteral(": ") +
                         started.errorText());
}

void ScheduleTimer::storeDoSchedule(bool armed) {
    storeReportScheduleArmed(m_s.store, armed);
}

// A refusal changes nothing but the message. A start already past is accepted as long as the end
// lies ahead; the run then begins on the next tick.
bool ScheduleTimer::armTimedObservation(QString& refusal) {
    const double now = m_s.ut.correctedNow();
    if (m_s.data.skdEndDateTime <= now) {
        refusal = QStringLiteral("The End Time for the Observation has Already Passed!");
        return false;
    }
    if (m_s.data.skdStartDateTime >= m_s.data.skdEndDateTime) {
        refusal = QStringLiteral("The Start time is greater or equal to the end time! ");
        return false;
    }
    m_s.run.EscPressed = false;
    m_s.run.ScheduleState = 1;
    // Marks the window as the user's own: table entry settings are not applied to it, and
    // disarming the schedule does not drop it.
    m_s.data.TimedObservationSet = true;
    m_nextStartTry = 0;
    m_s.controls.setTimerEnabled(ControlId::Timer1, true);
    m_s.log.AddtoLog(QStringLiteral("Running Schedule: ") +
                     common::formatDate(m_s.data.skdStartDateTime, u"yymmdd hh:nn:ss") +
                     QStringLiteral(" - ") + common::formatDate(m_s.data.skdEndDateTime, u"yymmdd hh:nn:ss"));
    return true;
}

// State 0 forces a fresh choice, and the retry index is cleared because it refers to a position in
// the previous table. m_lastEndedWindow is kept, so loading a file again does not repeat a window
// already run.
void ScheduleTimer::armScheduleTable() {
    m_s.view.setRunFromFileChecked(true);
    m_s.run.EscPressed = false;
    m_s.options.DorvaneDoSchedule = true;
    m_s.run.ScheduleState = 0;
    m_serverAsked = false;
    m_retryEntry = -1;
    m_waitingForDay = 0;
    m_s.controls.setTimerEnabled(ControlId::Timer1, true);
}

// Unlike armScheduleTable(), this stores the armed state and leaves ScheduleState alone when
// arming, so a window already waiting or running is kept.
void ScheduleTimer::setReportScheduleArmed(bool armed) {
    m_s.options.DorvaneDoSchedule = armed;
    storeDoSchedule(armed);
    if (armed) {
        // An Escape pressed before the schedule was armed does not cancel it.
        m_s.run.EscPressed = false;
        m_serverAsked = false;
        m_retryEntry = -1;
        m_waitingForDay = 0;
    }
    // A window chosen but not begun is dropped; a scheduled run in progress still ends at its end time.
    if (!armed && m_s.run.ScheduleState == 1 && !m_s.data.TimedObservationSet)
        m_s.run.ScheduleState = 0;
    m_s.controls.setTimerEnabled(ControlId::Timer1, armed || m_s.run.ScheduleState > 0);
    m_s.log.setStatusText(armed ? QStringLiteral("Schedule Activated")
                                : QStringLiteral("Schedule De-Activated"));
}

}  // namespace spectrograph::instruments
