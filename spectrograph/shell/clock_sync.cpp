/*
 * Drives the clock client around runs. Loading creates it through the factory, and unloading shuts
 * it down and hands it to the event loop for deletion. At run start InitSyncOnRun loads or reports
 * the client, then UpdateClock asks for a correction and waits with events running until onSntpMsg
 * raises m_updateFinished. AtomicClockAlive tells the rest of the shell that a client is loaded,
 * while SynchOnRun says whether one is wanted.
 */
#include "spectrograph/shell/clock_sync.h"

#include <QLocale>

#include "spectrograph/shell/clock_client.h"
#include "spectrograph/shell/clock_settings.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

namespace {
const QString kUpdatingText = QStringLiteral("Please wait. Updating computer clock.");
const QString kTimedOutText = QStringLiteral("Timed out trying to update the computer clock.");
}  // namespace

ClockSync::ClockSync(state::ShellState& state, state::SessionLog& log, const state::UtTime& ut,
                     state::ControlSurface& controls, state::RunState& run, platform::SettingsStore& settings,
                     ClockClientFactory factory, platform::UiWait& wait, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_log(log),
      m_ut(ut),
      m_controls(controls),
      m_run(run),
      m_settings(settings),
      m_factory(std::move(factory)),
      m_wait(wait) {}

ClockSync::~ClockSync() = default;

QString ClockSync::stamp() const {
    return QStringLiteral("Atomic Clock:") + m_ut.utNow().toString(QStringLiteral("yyMMddHHmmss"));
}

void ClockSync::LoadAtomicClock() {
    if (m_state.AtomicClockAlive)
        return;
    // The stand-in runs inside this process, so there is no client program to start first.
    auto created = m_factory ? m_factory()
                             : common::Result<std::unique_ptr<ClockClient>>::failure(
                                   QStringLiteral("No clock client available."));
    // A failed load leaves AtomicClockAlive false, so a later call tries again.
    if (!created.ok()) {
        m_log.AddtoLog(QStringLiteral("Error loading Atomic Clock: ") + created.errorText());
        return;
    }
    m_client = std::move(created).value();
    connect(m_client.get(), &ClockClient::SNTPMsg, this, &ClockSync::onSntpMsg);
    m_state.AtomicClockAlive = true;
    m_controls.setVisible(ControlId::mnuShowAtomicClock, true);
    m_log.AddtoLog(stamp() + QStringLiteral(" Started"));
}

void ClockSync::UnloadAtomicClock() {
    if (m_client)
        m_client->shutDown();
    // Two seconds with the window system running; Escape does not shorten it.
    for (int i = 0; i < 100; ++i) {
        // Each Escape begins a new full wait, and the bound of 100 keeps repeated presses from
        // holding the loop forever.
        const platform::WaitEnd end = m_wait.wait(kUnloadWaitMs);
        if (end != platform::WaitEnd::Escape)
            break;
    }
    m_controls.setVisible(ControlId::mnuShowAtomicClock, false);
    if (m_client) {
        // Deletion is left to the event loop in case the client's own code is still on the call
        // stack. Disconnecting first keeps a late message from reaching onSntpMsg.
        ClockClient* client = m_client.release();
        client->disconnect(this);
        client->deleteLater();
    }
    m_state.AtomicClockAlive = false;
    m_log.AddtoLog(stamp() + QStringLiteral("   Stopped"));
}

void ClockSync::mnuAtomicClockClick() {
    if (m_state.SynchOnRun == 1) {
        m_state.SynchOnRun = 0;
        UnloadAtomicClock();
    } else {
        m_state.SynchOnRun = 1;
        LoadAtomicClock();
    }
    // The check mark follows the client, not the option: after a failed load SynchOnRun is 1 and
    // stored, yet the menu stays unchecked.
    m_controls.setChecked(ControlId::mnuAtomicClock, m_state.AtomicClockAlive);
    storeSynchOnRun(m_settings, m_state.SynchOnRun);
}

void ClockSync::mnuShowAtomicClockClick() {
    if (m_client)
        m_client->showWindow(true);
}

void ClockSync::InitSyncOnRun() {
    if (m_state.SynchOnRun != 0) {
        if (m_state.AtomicClockAlive && m_client)
            m_log.AddtoLog(stamp() + QStringLiteral("  Last known correction: ") +
                           m_client->lastCorrection());
        else
            LoadAtomicClock();
    }
    // A client loaded just above is reported in the same call.
    if (m_state.AtomicClockAlive && m_client && !m_run.CollectingSeed) {
        const double min = m_client->minCorrection();
        QString text = QLocale::c().toString(min, 'f', 2);
        const int sep = text.indexOf(QLatin1Char('.'));
        const bool negative = text.startsWith(QLatin1Char('-'));
        // Pads the whole part to three digits behind any sign: 5.5 becomes "5.50", sep is 1, and
        // two zeros give "005.50"; -5.5 gives "-005.50".
        const int intDigits = sep - (negative ? 1 : 0);
        if (intDigits < 3)
            text.insert(negative ? 1 : 0, QString(3 - intDigits, QLatin1Char('0')));
        m_log.AddtoLog(stamp() + QStringLiteral("  Running - Min Correction: ") + text +
                       QStringLiteral(" ms"));
        if (m_state.SynchOnRun != 0)
            m_client->updateClockNow();
    }
}

void ClockSync::UpdateClock() {
    if (m_state.SynchOnRun == 0 || m_run.Quitting || m_run.CollectingSeed || !m_state.AtomicClockAlive ||
        !m_client)
        return;
    m_log.setStatusText(kUpdatingText);
    // Cleared before the request, because a client that answers during the call would otherwise
    // have its answer erased and the wait would run its full 8 seconds.
    m_updateFinished = false;
    m_client->updateClockNow();
    const platform::WaitEnd end = m_wait.wait(kUpdateWaitMs, [this] { return m_updateFinished; });
    if (end == platform::WaitEnd::Escape)
        m_run.EscPressed = true;
    // The flag is tested again so that an answer arriving right at the deadline is not reported as
    // a timeout.
    if (end == platform::WaitEnd::Deadline && !m_updateFinished) {
        m_log.setStatusText(kTimedOutText);
        m_log.AddtoLog(kTimedOutText);
        m_state.ClockMsgs.append(kTimedOutText);
    }
}

void ClockSync::onSntpMsg(const QString& newSNTPMsg) {
    m_log.AddtoLog(newSNTPMsg);
    // Outside a run a message goes only to the log; during one it is also kept in ClockMsgs and
    // shown as status.
    if (!newSNTPMsg.isEmpty() && (m_run.StartingRun || m_run.Scanning || m_run.Stopping)) {
        m_state.ClockMsgs.append(newSNTPMsg);
        m_log.setStatusText(newSNTPMsg);
    }
    // Even an empty message ends the wait in UpdateClock.
    m_updateFinished = true;
}

void ClockSync::shutDownAtExit() {
    if (m_state.AtomicClockAlive && m_client)
        m_client->shutDown();
}

// Pairs with restoreAutoUpdate. A second call before the restore would save the value just
// switched off and lose the earlier one.
void ClockSync::keepAutoUpdate() {
    if (!m_client)
        return;
    m_state.SavedAutoUpdate = m_client->autoUpdate();
    m_client->setAutoUpdate(false);
}

void ClockSync::restoreAutoUpdate() {
    if (m_client)
        m_client->setAutoUpdate(m_state.SavedAutoUpdate);
}

double ClockSync::correctionMs() const {
    return m_client ? m_client->correction() : 0.0;
}

}  // namespace spectrograph::shell
