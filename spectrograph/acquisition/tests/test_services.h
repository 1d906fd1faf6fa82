#pragma once
// Recording stand-ins for the shell's log and the run control.

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/state/run_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace spectrograph::acquisition::testing {

class RecordingLog : public SessionLog {
public:
    void AddtoLog(const QString& text) override { lines << text; }
    void setStatusText(const QString& text) override {
        status = text;
        statusHistory << text;
    }
    QString statusText() const override { return status; }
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
    void setStatusText(const QString&) override {}
    QString statusText() const override { return {}; }
    void setLastNamedRoutine(const QString&) override {}
};

// StopChart as the run control does it: clears Scanning.
class RecordingHooks : public RunHooks {
public:
    explicit RecordingHooks(state::RunState& run) : m_run(run) {}
    void StopChart() override {
        ++stops;
        m_run.Scanning = false;
    }
    void setSweepTimerEnabled(bool enabled) override { sweepTimer = enabled; }
    void SendTextToClients(const QString& text) override { clientTexts << text; }
    bool queryServerInput() override { return false; }

    int stops = 0;
    bool sweepTimer = false;
    QStringList clientTexts;

private:
    state::RunState& m_run;
};

// The charts and panels a receiver change reaches, all absent.
class QuietDisplayHooks : public DisplayHooks {
public:
    void ResetColorOffset(int) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void HideLowerDisplay() override {}
    bool bottomDisplayHidden() const override { return false; }
    void setSliderLimit(int) override {}
    void resizeChannelArrays(int) override {}
    void checkCorrection() override {}
    void showIcomPanel() override {}
    void setStripChartReceivers(int) override {}
    double colorGain() const override { return 1.0; }
};

// Lets events run until the condition holds or the time is up.
class PumpingWait : public ReplyWait {
public:
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition) override {
        ++waits;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (condition && condition())
                return platform::WaitEnd::Condition;
            QThread::msleep(2);
        }
        return platform::WaitEnd::Deadline;
    }
    int waits = 0;
};

// Ends at once as the given end, after one look at the condition.
class InstantWait : public ReplyWait {
public:
    explicit InstantWait(platform::WaitEnd end) : m_end(end) {}
    platform::WaitEnd wait(int, const std::function<bool()>& condition) override {
        if (condition && condition())
            return platform::WaitEnd::Condition;
        return m_end;
    }

private:
    platform::WaitEnd m_end;
};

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
