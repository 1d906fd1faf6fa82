#pragma once
// A run controller, entry settings, client and view that record what the schedule timer asks,
// around a manual UT clock.

#include <QStringList>

#include "common/date_value.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/instruments/schedule_timer.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::instruments::testing {

class FakeRun : public ScheduledRun,
                public state::RunCommands,
                public state::LiveRecording,
                public state::LiveSaveButton {
public:
    explicit FakeRun(state::RunState& run, QStringList& journal) : m_run(run), m_journal(journal) {}
    bool startSucceeds = true;
    bool live = false;

    void cmdStart_Click() override {
        m_journal << QStringLiteral("start");
        if (startSucceeds)
            m_run.Scanning = true;
    }
    void StopChart() override {
        m_journal << QStringLiteral("stop");
        m_run.Scanning = false;
    }
    bool LiveSaving() const override { return live; }
    void setLiveSaving(bool on) override { live = on; }
    void InitLiveSave() override {}
    bool liveFileOpen() const override { return live; }
    void closeLiveSaveFile() override {}
    // The live-save button starts a recording or ends it.
    void cmdXsave_Click() override {
        m_journal << (live ? QStringLiteral("live off") : QStringLiteral("live on"));
        live = !live;
    }
    void enableSaveOnDemand() override {}
    void SetNumChannels(int32_t channels) override {
        m_journal << QStringLiteral("channels %1").arg(channels);
    }
    void SelectSpecMenu(int32_t) override {}
    void replaySweep(const QByteArray&) override {}

private:
    state::RunState& m_run;
    QStringList& m_journal;
};

class FakeSettings : public ScheduleEntrySettings {
public:
    explicit FakeSettings(QStringList& journal) : m_journal(journal) {}
    void setRunBanner(int which, const QString& text) override {
        m_journal << QStringLiteral("banner %1 %2").arg(which).arg(text);
    }
    void setColorGain(double gain) override { m_journal << QStringLiteral("gain %1").arg(gain); }
    void setColorOffset(int offset) override { m_journal << QStringLiteral("offset %1").arg(offset); }
    void setBandEdge(bool high, double hz) override {
        m_journal << QStringLiteral("%1 %2")
                         .arg(high ? QStringLiteral("HiF") : QStringLiteral("LowF"))
                         .arg(QString::number(hz, 'f', 0));
    }

private:
    QStringList& m_journal;
};

class FakeClient : public ScheduleClient {
public:
    explicit FakeClient(QStringList& journal) : m_journal(journal) {}
    bool selected = true;
    bool isConnected = false;
    bool connectWorks = true;

    bool serverSelected() const override { return selected; }
    bool connected() const override { return isConnected; }
    void connect() override {
        m_journal << QStringLiteral("connect");
        isConnected = connectWorks;
    }
    void disconnect() override {
        m_journal << QStringLiteral("disconnect");
        isConnected = false;
    }
    void disconnectAfterSchedule() override {
        m_journal << QStringLiteral("disconnect after schedule");
        isConnected = false;
    }

private:
    QStringList& m_journal;
};

class FakeView : public ScheduleView, public state::SessionLog, public state::testing::QuietControls {
public:
    QString statusLine;
    QStringList logLines;
    bool timer = false;
    bool checked = false;
    int reportWindowsClosed = 0;
    int expiredShown = 0;
    int serverAsked = 0;

    void setStatusText(const QString& text) override { statusLine = text; }
    QString statusText() const override { return statusLine; }
    void AddtoLog(const QString& text) override { logLines << text; }
    void setLastNamedRoutine(const QString&) override {}
    void setTimeLabel(const QString&) override {}
    void setRunFromFileChecked(bool c) override { checked = c; }
    bool runFromFileChecked() const override { return checked; }
    void closeReportWindows() override { ++reportWindowsClosed; }
    void showExpired() override { ++expiredShown; }
    void askForServer() override { ++serverAsked; }
    void setTimerEnabled(ControlId id, bool enabled) override {
        if (id == ControlId::Timer1)
            timer = enabled;
    }
};

// Everything a ScheduleTimer needs, with UT now set by the test.
struct ScheduleWorld {
    state::RunState run;
    state::ShellOptions options;
    ScheduleData data;
    QStringList journal;
    FakeRun runControl{run, journal};
    FakeSettings settings{journal};
    FakeClient client{journal};
    FakeView view;
    platform::fakes::MemorySettingsStore store;
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeProcessFinder finder;
    double now = common::dateSerial(2024, 12, 2) + common::timeSerial(12, 0, 0);
    ScheduleTimer timer{ScheduleTimerServices{run, options, data, runControl, settings, client, view, view,
                                              store, launcher, finder, [this] { return now; }, runControl,
                                              view, runControl, runControl}};

    // Advances the clock by seconds and ticks.
    void tickAfter(double seconds) {
        now += seconds / 86400.0;
        timer.Timer1_Timer();
    }
    QString storedDoSchedule() const {
        return store.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                           QStringLiteral("DorvaneDoSchedule"));
    }
};

}  // namespace spectrograph::instruments::testing
