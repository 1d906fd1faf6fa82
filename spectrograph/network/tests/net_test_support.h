/*
 * Builds one end of the link out of real network objects and recorders that tests can read back. A
 * Station owns the state, and makeServer and makeClient hand that state to a real NetServer or
 * NetClient together with the log, the host and the run control. What the network code then asks
 * of the window lands in RecordingHost as stored values or call texts, while starts and stops pass
 * on to RecordingRunControl, which changes Scanning in the same RunState. The free functions at
 * the end of the recorders decode received bytes and make sweep records. Servers and clients refer
 * back into their Station, so it must outlive them.
 */
#pragma once
// A server and a client of our own wired to recording stand-ins of the main window, on real
// loopback sockets.

#include "platform/clock.h"
#include "platform/fakes/instant_wait.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/network/tests/quiet_host.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/remote_run.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "tests/support/wait_until.h"

#include <QStringList>

#include <functional>
#include <map>
#include "spectrograph/state/control_registry.h"

namespace spectrograph::network::testing {

// Keeps log lines and status texts apart. status holds just the latest text, and statusHistory
// holds them in order, for a test that needs one already overwritten.
class RecordingLog : public state::SessionLog {
public:
    void AddtoLog(const QString& text) override { lines << text; }
    void showStatusText(const QString& text) override {
        status = text;
        statusHistory << text;
    }
    void setLastNamedRoutine(const QString& name) override { lastRoutine = name; }
    // Matches part of a line, so a test can leave out an ending it cannot know, such as the port
    // number after "on Port: ".
    bool logged(const QString& part) const {
        for (const auto& l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    QStringList lines;
    QString status;
    QStringList statusHistory;
    QString lastRoutine;
};

// The server list and the publisher's menu entries as the link leaves them.
class RecordingPublisherWindow final : public PublisherWindow {
public:
    void setServerRows(const QStringList& r, const QStringList& t) override {
        rows = r;
        tips = t;
    }
    int selectedServerRow() const override { return selected; }
    void setMakePublic(bool checked) override { makePublic = checked; }
    // Works one way: no call of this window sets makePublicEnabled back to false.
    void enableMakePublic() override { makePublicEnabled = true; }
    void setShowPublisher(bool checked) override { showPublisher = checked; }
    QStringList rows;
    QStringList tips;
    // An input, unlike the fields around it: the test sets the row that selectedServerRow hands
    // back, and it is -1 until then.
    int selected = -1;
    bool makePublic = false;
    bool makePublicEnabled = false;
    bool showPublisher = false;
};

// A reply wait that keeps events running (or, with events off, looks once and gives up).
class LoopWait final : public platform::fakes::InstantWait {
public:
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition = {}, int = 10) override {
        // With events on, sockets keep working while the condition is polled up to timeoutMs. With
        // events off the timeout plays no part: the condition is asked once, and false counts at
        // once as the deadline.
        const bool met = events ? support::waitUntil(condition, timeoutMs) : condition();
        return met ? platform::WaitEnd::Condition : platform::WaitEnd::Deadline;
    }
    bool events = true;
};

// Stands in for the run itself: each call is counted and Scanning is set as a start or stop would
// leave it, so network code reading the shared RunState sees a consistent picture. startRemoteRun
// counts in inits and cmdStart_Click in starts, which lets a test tell the two ways of starting
// apart.
class RecordingRunControl : public state::RemoteRun {
public:
    explicit RecordingRunControl(state::RunState& run) : m_run(run) {}
    void cmdStart_Click() { ++starts, m_run.Scanning = true; }
    void StopChart() {
        // Scanning is cleared before the hook runs, so onStop already sees a stopped run;
        // startRemoteRun keeps the same order for onInit.
        ++stops, m_run.Scanning = false;
        if (onStop)
            onStop();
    }
    void startRemoteRun() override {
        ++inits, m_run.Scanning = true;
        if (onInit)
            onInit();
    }
    void drainSweeps() override { ++drains; }
    int starts = 0;
    int stops = 0;
    int inits = 0;
    int drains = 0;
    std::function<void()> onInit;  // what the real run start does besides (a live save)
    std::function<void()> onStop;

private:
    state::RunState& m_run;
};

// The main window as far as the network code reaches it: records calls, keeps captions.
class RecordingHost : public QuietHost {
public:
    explicit RecordingHost(state::RunState& run) : m_run(run) {}

    NetServer* server = nullptr;  // DrawBanner sends through it, as the display does
    // Handed out as it stands at the moment of asking, so a test fills it in before the client
    // connects.
    ServerParameters params;
    QByteArray banners[2] = {"Top banner", "Bottom banner"};
    std::optional<ServerChoice> choice;
    bool saveInProgress = false;

    void setVisible(ControlId name, bool v) override { visible[name] = v; }
    void setEnabled(ControlId name, bool v) override { enabled[name] = v; }
    void setChecked(ControlId name, bool v) override { checked[name] = v; }
    void setCaption(ControlId name, const QString& c) override { captions[name] = c; }
    // Looks up without operator[], which would insert an entry and cannot be used in a const
    // method. A caption that was never set reads as an empty string.
    QString caption(ControlId name) const { return captions.count(name) ? captions.at(name) : QString(); }
    void setWindowCaption(const QString& c) override { windowCaption = c; }
    void setTimerEnabled(ControlId name, bool v) override {
        // Stored before the hook is called, so onTimer finds the new value already in timers.
        timers[name] = v;
        if (onTimer)
            onTimer(name, v);
    }
    std::function<void(ControlId, bool)> onTimer;
    ServerParameters serverParameters() const override { return params; }
    void DrawBanner(int which) override {
        // Without a server, as in a Station that only makes a client, drawing a banner does
        // nothing. which indexes banners and must be 0 or 1.
        if (server)
            server->sendBanner(which, banners[which]);
    }
    // Keeps the text as it was passed, unparsed: true selects hiFBox and false lowFBox.
    void setFrequencyBox(bool high, const QString& t) override { (high ? hiFBox : lowFBox) = t; }
    void Set8500Vol(int v) override { calls << QStringLiteral("vol %1").arg(v); }
    void Tune8500Once(long hz) override { calls << QStringLiteral("tune %1").arg(hz); }
    double icomFrequencyHz() const override { return 21'200'000; }
    QString FS200_GetInput() override { return QStringLiteral("1"); }
    void RunCal() override { calls << QStringLiteral("cal"); }
    void showMessageWindow(const QString& t) override { clientList = t; }
    void SetNumChannels(int32_t count) override {
        // Replaces the geometry in the shared RunState, so the network code works with the new
        // channel count from here on. The receiver setting is read from the old geometry's state
        // first and carried over.
        m_run.geometry = state::SweepGeometry::make(count, m_run.twoReceivers());
        calls << QStringLiteral("channels %1").arg(count);
    }
    void SelectSpecMenu(int32_t kind) override { calls << QStringLiteral("spec %1").arg(kind); }
    // Starts and stops reach the recording run control.
    void cmdStart_Click() override {
        if (runControl)
            runControl->cmdStart_Click();
    }
    void StopChart() override {
        if (runControl)
            runControl->StopChart();
    }
    // Set by the Station's constructor. While it is null, starts and stops are dropped without a
    // trace.
    RecordingRunControl* runControl = nullptr;
    void CheckForSave() override { calls << QStringLiteral("checkForSave"); }
    bool ChartHasData() const override { return chartHasData; }
    void setChartHasData(bool on) override { chartHasData = on; }
    bool DataSaved() const override { return dataSaved; }
    void ILSLogout() override { calls << QStringLiteral("ILSLogout"); }
    void GetServerList() override { calls << QStringLiteral("GetServerList"); }
    std::optional<ServerChoice> selectedServer() const override { return choice; }
    bool SaveInProgress() const override { return saveInProgress; }
    bool LiveSaving() const override { return liveSaving; }
    void setLiveSaving(bool on) override { liveSaving = on; }
    // The Start/Stop Saving toggle.
    void cmdXsave_Click() override {
        ++liveSaveToggles;
        // Flips the state, so a second call turns saving off again, whereas InitLiveSave below
        // leaves it on however often it is called. Separate counters show which of the two was
        // used.
        liveSaving = !liveSaving;
    }
    // A new pair recorded from now on.
    void InitLiveSave() override {
        ++liveSaveStarts;
        liveSaving = true;
    }
    void SetColorOffset(double v, int which) override { colorOffset[which] = v; }
    // Both gain setters share one map, with key 1 for this one and key 2 for SetColorGain2.
    void SetColorGain(double g) override { colorGain[1] = g; }
    void SetColorGain2(double g) override { colorGain[2] = g; }
    void setCorrectionValue(int i, double v, std::optional<double> v2) override {
        // A missing second value is stored as -1: index 3 with 1.5 and no v2 becomes {1.5, -1}.
        correction[i] = {v, v2.value_or(-1)};
    }
    void correctionComplete() override { ++correctionCompletions; }
    void restartAverage() override { ++averageRestarts; }

    // A name is present only once it has been set, so a test can tell false from never touched.
    std::map<ControlId, bool> visible, enabled, checked, timers;
    std::map<ControlId, QString> captions;
    QString windowCaption, lowFBox, hiFBox, clientList;
    QStringList calls;
    bool chartHasData = false;
    bool dataSaved = true;
    bool liveSaving = false;
    int liveSaveToggles = 0;
    int liveSaveStarts = 0;
    std::map<int, double> colorOffset, colorGain;
    std::map<int, std::pair<double, double>> correction;
    int correctionCompletions = 0;
    int averageRestarts = 0;

private:
    state::RunState& m_run;
};

// Commands found in bytes a peer received.
inline QList<Frame> framesOf(const QByteArray& bytes, int sweepBytes = 0) {
    // Each call starts with a new reader and parses from the first byte, so a test can poll with
    // the same growing buffer and no state carries over from the last look.
    FrameReader reader(1 << 22);
    reader.setSweepBytes(sweepBytes);
    return reader.feed(bytes);
}

// Keeps order and repeats, so tests can compare whole sequences or count one code. Frames of other
// kinds, such as sweeps, are left out.
inline QList<int> codesOf(const QByteArray& bytes) {
    QList<int> codes;
    for (const Frame& f : framesOf(bytes))
        if (f.kind == Frame::Kind::Command)
            codes << f.code;
    return codes;
}

// A sweep record of `channels` values closed by FE FE.
inline QByteArray sweepRecord(int channels, int seed = 1) {
    QByteArray r;
    for (int i = 0; i < channels; ++i) {
        // The mask keeps values within 0 to 4095, so a high byte is at most 0F and FE FE cannot
        // occur among the values. With seed 1, channel 0 gives 31, stored as 00 1F, and channel
        // 399 gives 2824, stored as 0B 08.
        const int v = (seed * 31 + i * 7) & 0x0FFF;
        r.append(char(v >> 8)).append(char(v & 0xFF));
    }
    r.append("\xFE\xFE", 2);
    return r;
}

// One side of the link: its own state, log, host and run control.
struct Station {
    // Declared ahead of host and runControl because both take a reference to it when they are
    // constructed; clock precedes waiter for the same reason.
    state::RunState run;
    state::ShellOptions options;
    state::ShellState shell;
    state::NetworkState net;
    state::CurrentData data;
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    RecordingLog log;
    RecordingHost host{run};
    RecordingRunControl runControl{run};
    platform::UiWait waiter{clock};
    QList<QByteArray> ring;  // sweeps stored, in order

    Station() {
        host.runControl = &runControl;
        options.MaxClients = 5;
        options.LocalServerPort = 0;  // a free port
        options.LocalIP = QStringLiteral("127.0.0.1");
        options.Observer = QStringLiteral("Jo Observer");
        options.ObservatoryName = QStringLiteral("Home Obs");
        shell.MainCaption = QStringLiteral("Fenlowe Zidizedaduve 1.0.0  ");
        // 400 channels with one receiver make a sweep record of 802 bytes, the size the sweep
        // tests count with.
        run.geometry = state::SweepGeometry::make(400, false);
    }

    std::unique_ptr<NetServer> makeServer() {
        auto server = std::make_unique<NetServer>(
            NetServer::Services{run, options, shell, net, settings, clock, log,
                                [] { return platform::makeTcpListener(); }, waiter, save});
        server->attach(host.refs());
        // Closes the loop for banners: the host's DrawBanner now sends through this server. The
        // host keeps a plain pointer, so the server must live as long as banners may be drawn, and
        // a second call redirects them to the newer server.
        host.server = server.get();
        return server;
    }

    std::unique_ptr<NetClient> makeClient(int parametersTimeoutMs = NetClient::kParametersTimeoutMs) {
        // The sweep callback captures this Station and copies each record into ring, since the
        // view it gets does not own its bytes. The Station must therefore stay where it is while
        // the client lives.
        auto client = std::make_unique<NetClient>(
            NetClient::Services{run, options, shell, net, data, settings, prompts, clock, log,
                                [this](QByteArrayView r) { ring.append(r.toByteArray()); }, waiter,
                                [] { return platform::makeTcpSocket(); }, parametersTimeoutMs});
        // A client also needs the run control, which the server's attach does not take, so runs it
        // starts are counted there directly.
        client->attach(host.refs(), runControl);
        return client;
    }
};

}  // namespace spectrograph::network::testing
