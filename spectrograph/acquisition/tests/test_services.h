#pragma once
// Recording stand-ins for the shell's log and the run control.

#include "platform/clock.h"
#include "platform/fakes/instant_wait.h"
#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/strip_chart.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/tests/quiet_icom_radio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace spectrograph::acquisition::testing {

class RecordingLog : public SessionLog {
public:
    void AddtoLog(const QString& text) override { lines << text; }
    void showStatusText(const QString& text) override {
        status = text;
        statusHistory << text;
    }
    void setLastNamedRoutine(const QString& name) override { lastRoutine = name; }

    QStringList lines;
    QString status;
    QStringList statusHistory;
    QString lastRoutine;
};

// A log that keeps nothing, for benchmarks that measure only the code under it.
class QuietLog : public SessionLog {
public:
    void AddtoLog(const QString&) override {}
    void showStatusText(const QString&) override {}
    void setLastNamedRoutine(const QString&) override {}
};

// StopChart as the run control does it: clears Scanning. The texts for the clients are kept.
class RecordingHooks : public RunHooks, public state::ClientLink, public state::RunCommands {
public:
    explicit RecordingHooks(state::RunState& run) : m_run(run) {}
    void StopChart() override {
        ++stops;
        m_run.Scanning = false;
    }
    void setSweepTimerEnabled(bool enabled) override { sweepTimer = enabled; }
    int NumClients() const override { return 0; }
    void SendTextToClients(const QString& text) override { clientTexts << text; }
    bool queryServerInput() override { return false; }
    void cmdStart_Click() override {}
    void SelectSpecMenu(int32_t) override {}
    void SetNumChannels(int32_t) override {}
    void replaySweep(const QByteArray&) override {}

    int stops = 0;
    bool sweepTimer = false;
    QStringList clientTexts;

private:
    state::RunState& m_run;
};

// The charts, panels, statistics and correction arrays a receiver change reaches, all absent.
class QuietDisplayHooks : public ChannelSums,
                          public state::ChartSetUp,
                          public state::ChartColours,
                          public state::RunCorrections {
public:
    void ResetColorOffset(int) override {}
    void takeStoredColours(double, double, float, float) override {}
    void SetColorOffset(double, int) override {}
    void SetColorGain(double) override {}
    void SetColorGain2(double) override {}
    void takeStoredView(const state::StoredView&) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void HideLowerDisplay() override {}
    void LoadColorFile(QString&) override {}
    void scaleToADCres() override {}
    void resize(int) override {}
    void checkCorrection() override {}
    bool LoadCorrectionArray(const QString&) override { return false; }
    bool CorrectionLoaded() const override { return false; }
    bool normalizeOn() const override { return false; }
    void mnuNormalizeClick() override {}
    void mnuUseCorrectionFileClick() override {}
};

// The strip-chart data source, absent.
class QuietStripChart : public RunStripChart {
public:
    void setStripChartReceivers(int) override {}
    void GetSendData(double, int) override {}
};

// The Icom receiver, absent.
using QuietIcom = state::testing::QuietIcomRadio;

namespace detail {
struct MachineClock {
    platform::SystemClock machineClock;
};
}  // namespace detail

// The program's wait on the machine's clock: events run until the condition holds or the time is up.
class PumpingWait : private detail::MachineClock, public platform::UiWait {
public:
    PumpingWait() : platform::UiWait(machineClock) {}
};

// Ends at once as the given end, after one look at the condition.
using platform::fakes::InstantWait;

// The bound only matters when the condition never comes: generous, since bytes through a socat
// pty pair can wait seconds for a turn on a loaded machine.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return true;
        QThread::msleep(2);
    }
    return condition();
}

}  // namespace spectrograph::acquisition::testing
