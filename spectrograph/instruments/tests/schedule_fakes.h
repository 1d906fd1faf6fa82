/*
 * Lets a test run a ScheduleTimer without a window, a server or a recorder. The fakes write to one
 * shared journal, so the order of its lines is the order of calls across them, and the run
 * controller, the view and the timer share one RunState. Flags such as live or isConnected feed
 * back what the timer reads next. A test sets the fields and the time, ticks the timer by hand and
 * then compares the journal and the view.
 */
#pragma once
// A run controller, entry settings, client and view that record what the schedule timer asks,
// around a manual UT clock.

#include <QMap>
#include <QStringList>

#include <cmath>

#include "common/date_value.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/instruments/schedule_timer.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/tests/fixed_ut.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::instruments::testing {

// Holds references to the run state and the journal, so both must outlive it. Starting and
// stopping change Scanning, which other users of the same RunState then see.
class FakeRun : public state::RunCommands, public state::LiveRecording, public state::LiveSaveButton {
public:
    explicit FakeRun(state::RunState& run, QStringList& journal) : m_run(run), m_journal(journal) {}
    bool startSucceeds = true;
    bool live = false;

    void cmdStart_Click() override {
        m_journal << QStringLiteral("start");
        // The journal already has "start" by now, so a refused start shows as an attempt while
        // Scanning keeps its value.
        if (startSucceeds)
            m_run.Scanning = true;
    }
    void StopChart() override {
        m_journal << QStringLiteral("stop");
        m_run.Scanning = false;
    }
    bool LiveSaving() const override { return live; }
    // Changes the flag without a journal line, unlike the button below, so a test can tell the two
    // ways apart.
    void setLiveSaving(bool on) override { live = on; }
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return live; }
    void closeLiveSaveFile() override {}
    // The live-save button starts a recording or ends it.
    void cmdXsave_Click() override {
        // Logged before the flag is flipped: the text names the state being entered, so a press
        // with live false writes "live on".
        m_journal << (live ? QStringLiteral("live off") : QStringLiteral("live on"));
        live = !live;
    }
    void SetNumChannels(int32_t channels) override {
        m_journal << QStringLiteral("channels %1").arg(channels);
    }
    void SelectSpecMenu(int32_t) override {}
    void replaySweep(const QByteArray&) override {}

private:
    state::RunState& m_run;
    QStringList& m_journal;
};

// Keeps no values: a call can be seen only as its journal line, for example "gain 1.5".
class FakeSettings : public ScheduleEntrySettings {
public:
    explicit FakeSettings(QStringList& journal) : m_journal(journal) {}
    void setRunBanner(int which, const QString& text) override {
        m_journal << QStringLiteral("banner %1 %2").arg(which).arg(text);
    }
    void setColorGain(double gain) override { m_journal << QStringLiteral("gain %1").arg(gain); }
    void setColorOffset(int offset) override { m_journal << QStringLiteral("offset %1").arg(offset); }

private:
    QStringList& m_journal;
};

// With connectWorks false, a connect is logged but isConnected stays false, which plays a server
// that cannot be reached.
class FakeClient : public state::ServerLink, public state::ScheduleConnection {
public:
    explicit FakeClient(QStringList& journal) : m_journal(journal) {}
    bool selected = true;
    bool isConnected = false;
    bool connectWorks = true;

    bool serverSelected() const override { return selected; }
    bool clientConnected() const override { return isConnected; }
    void connectToChosenServer() override {
        m_journal << QStringLiteral("connect");
        isConnected = connectWorks;
    }
    void disconnectClient() override {
        m_journal << QStringLiteral("disconnect");
        isConnected = false;
    }
    // Has the same effect as disconnectClient; the journal text tells which of the two was called.
    void disconnectAfterSchedule() override {
        m_journal << QStringLiteral("disconnect after schedule");
        isConnected = false;
    }

private:
    QStringList& m_journal;
};

// The main window: the band edges' boxes report the edge the run now has to the journal.
class FakeView : public ScheduleView, public state::SessionLog, public state::testing::QuietControls {
public:
    FakeView(const state::RunState& run, QStringList& journal) : m_run(run), m_journal(journal) {}
    QString statusLine;
    QStringList logLines;
    bool timer = false;
    bool checked = false;
    int reportWindowsClosed = 0;
    int expiredShown = 0;
    QMap<ControlId, QString> captions;
    QMap<ControlId, bool> checks;

    void showStatusText(const QString& text) override { statusLine = text; }
    void AddtoLog(const QString& text) override { logLines << text; }
    void setLastNamedRoutine(const QString&) override {}
    void setTimeLabel(const QString&) override {}
    void setRunFromFileChecked(bool c) override { checked = c; }
    void closeReportWindows() override { ++reportWindowsClosed; }
    void showExpired() override { ++expiredShown; }
    // Timer1 alone is tracked; switching any other timer leaves no trace here.
    void setTimerEnabled(ControlId id, bool enabled) override {
        if (id == ControlId::Timer1)
            timer = enabled;
    }
    void setCaption(ControlId id, const QString& caption) override {
        captions[id] = caption;
        // Logs the edge held in the run state, not the caption passed in, so the caller must
        // update HiF or LowF before it sets the caption. The value is rounded to a whole number.
        if (id == ControlId::txtHiF)
            m_journal << QStringLiteral("HiF ") + QString::number(m_run.HiF, 'f', 0);
        if (id == ControlId::txtLowF)
            m_journal << QStringLiteral("LowF ") + QString::number(m_run.LowF, 'f', 0);
    }
    void setChecked(ControlId id, bool on) override { checks[id] = on; }

private:
    const state::RunState& m_run;
    QStringList& m_journal;
};

// Everything a ScheduleTimer needs, with UT now set by the test.
struct ScheduleWorld {
    // The run state and the journal come before the fakes that refer to them, and the timer comes
    // last because it is given nearly everything else. Keep this order when adding members.
    state::RunState run;
    state::ShellOptions options;
    ScheduleData data;
    QStringList journal;
    FakeRun runControl{run, journal};
    FakeSettings settings{journal};
    FakeClient client{journal};
    FakeView view{run, journal};
    platform::fakes::MemorySettingsStore store;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeProcessFinder finder;
    state::RunButtons runButtons;
    // UT now, set by the test.
    state::testing::FixedUt clock{common::dateSerial(2024, 12, 2) + common::timeSerial(12, 0, 0)};
    // One object fills several roles: client is passed twice, view and runControl three times
    // each. A change made through one role is therefore visible through the others.
    ScheduleTimer timer{ScheduleTimerServices{run, options, data, settings, client, client, view, view, store,
                                              prompts, launcher, finder, clock.ut, runControl, view,
                                              runControl, runControl, runButtons}};

    double now() const { return clock.ut.correctedNow(); }
    void setNow(double dateValue) { clock.set(dateValue); }
    // Advances the clock by seconds and ticks.
    void tickAfter(double seconds) {
        // The clock moves in whole milliseconds, so 1.5 becomes 1500. It has to move before the
        // tick, which then sees the new time.
        clock.clock.advanceMs(std::llround(seconds * 1000));
        timer.Timer1_Timer();
    }
    QString storedDoSchedule() const {
        return store.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                           QStringLiteral("DorvaneDoSchedule"));
    }
};

}  // namespace spectrograph::instruments::testing
