/*
 * Drives a run controller through start, sweeping and stop, with its receivers on fakes,
 * simulators, a pty pair or a loopback socket, and checks the shared run state, the log, the
 * settings and what the far end was sent. The fixture owns the state objects; build() wires them
 * into the controller and has to run before a test uses it. A test then attaches its receiver and
 * chooses the kind through the settings. Sweeps come back through ProcessScan, which counts them
 * in the same times object the controller was given. Fixed pauses are recorded, while waits with a
 * condition go to the wait the test passed in.
 */
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/companion_programs.h"
#include "spectrograph/acquisition/fs200_protocol.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/sdr14_simulator.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/tests/quiet_neighbours.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "common/window_search.h"
#include "platform/clock.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/fake_serial_port.h"
#include "platform/fakes/fake_tcp_socket.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/receiver_simulator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using namespace spectrograph::state;

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");

// The run's neighbours, and the clock synchronisation, whose correction the test sets.
class RecordingNeighbours : public QuietNeighbours, public RunClockSync {
public:
    // Keeps a reference to the run times, so these must outlive the object; the fixture declares
    // them first.
    explicit RecordingNeighbours(RunTimes& t) : m_times(t) {}
    // As the pipeline does: each sweep counted.
    void ProcessScan(const QByteArray& record) override {
        lastRecord = record;
        ++m_times.sweeps;
    }
    // Appends instead of overwriting, so a test can tell no call (an empty list) from one call or
    // several.
    void correctRunEnd(double correctionMs) override { corrections.push_back(correctionMs); }
    void InitSyncOnRun() override {}
    void UpdateClock() override {}
    void keepAutoUpdate() override {}
    void restoreAutoUpdate() override {}
    double correctionMs() const override { return clockCorrection; }
    bool CheckDataDirectory() override { return writable; }
    bool clientConnected() const override { return connectedToServer; }
    // Both requests go into one list, which lets the client test compare their order as well as
    // their presence.
    void requestParameters() override { serverFrames << QStringLiteral("5020"); }
    void requestStart() override { serverFrames << QStringLiteral("5010"); }
    // Holds the last state set for a control. A control that was not touched has no entry and
    // reads as the default the caller gives to value().
    void setEnabled(spectrograph::ControlId name, bool on) override { enabled[name] = on; }

    bool writable = true;
    bool connectedToServer = false;
    QStringList serverFrames;
    QByteArray lastRecord;
    std::vector<double> corrections;
    double clockCorrection = 0;
    QHash<spectrograph::ControlId, bool> enabled;

private:
    RunTimes& m_times;
};

// The run control's fixed pauses (waits without a condition), noted and not waited; every other
// wait is the test's.
class PausesNoted : public InstantWait {
public:
    platform::WaitEnd wait(int timeoutMs, const std::function<bool()>& condition = {},
                           int pollMs = 10) override {
        // An empty function converts to false, which is how a fixed pause is told from a
        // conditioned wait. The pause is noted in seconds, so 2000 ms becomes 2.0, and Deadline is
        // returned as if the time had run out.
        if (!condition) {
            pauses.push_back(timeoutMs / 1000.0);
            return platform::WaitEnd::Deadline;
        }
        return waits->wait(timeoutMs, condition, pollMs);
    }
    // Not owned. build() sets it before the controller exists; the wait it points to must live as
    // long as the controller may wait on a condition.
    platform::UiWait* waits = nullptr;
    std::vector<double> pauses;
};

// The run control with every real part but the clock and wait chosen by the test.
class RunControlTest : public ::testing::Test {
protected:
    // The UT time and the companion programs are made before the controller, because its services
    // are given references to both. The wait is kept by address, so the caller's object must
    // outlive the controller's use of it.
    void build(const platform::Clock& clock, platform::UiWait& wait) {
        ut = std::make_unique<spectrograph::state::UtTime>(clock, shell);
        pausing.waits = &wait;
        // Trace files of a run land here and go away with the temporary directory.
        shell.DataDirectory = dataDir.path();
        options.UpdateInterval = 100;
        // The bridge link's options as start-up reads them from an empty store.
        options.RCVRremoteIP = QStringLiteral("127.0.0.1");
        options.RCVRremoteport = 8888;
        ring.InitByteBuffers();
        companions =
            std::make_unique<CompanionPrograms>(launcher, finder, windows, QStringLiteral("/opt/spectro"));
        controller = std::make_unique<RunController>(
            run, display, times, shell, options, ring, trace, selection,
            RunController::Services{settings, clock, *ut, prompts, pausing, log, neighbours.refs(),
                                    *companions, buttons});
    }
    // The kind goes in through the settings store as text, so a test can change it between two
    // starts of the same controller.
    void useKind(int kind) {
        settings.setValue(kApp, kSettings, QStringLiteral("Spec"), QString::number(kind));
    }
    // The SDR-14 on its simulator as the run's receiver; the waits end at once.
    void useSdr14(const platform::Clock& clock) {
        // Calls build() itself, so a test that uses this does not. The controller and the receiver
        // share the run state, the ring and the log, and neither waits on a wait of the test's
        // own.
        build(clock, sdrWait);
        sdr14 = std::make_unique<Sdr14Receiver>(run, ring, sdr, settings, log, sdrWait);
        controller->setSdr14Receiver(sdr14.get());
        useKind(2);
    }

    // Members are built in the order written here: the ring takes run and log, the selection takes
    // the hooks and the window, and the neighbours take times, so those have to stay above them.
    QTemporaryDir dataDir;
    RunState run;
    DisplayState display;
    RunTimes times;  // the run's, as the pipeline advances them
    ShellState shell;
    ShellOptions options;
    RecordingLog log;
    SweepRing ring{run, log};
    RunTrace trace;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    QuietDisplayHooks displayHooks;
    QuietStripChart stripChart;
    QuietIcom icom;
    spectrograph::state::testing::QuietControls window;
    ReceiverSelection selection{run,        settings, prompts,      log,          display,      displayHooks,
                                stripChart, icom,     displayHooks, displayHooks, displayHooks, window};
    RecordingNeighbours neighbours{times};
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeProcessFinder finder;
    common::NoWindowTitles windows;
    std::unique_ptr<CompanionPrograms> companions;
    spectrograph::state::RunButtons buttons;
    PausesNoted pausing;
    std::unique_ptr<spectrograph::state::UtTime> ut;
    std::unique_ptr<RunController> controller;
    InstantWait sdrWait{platform::WaitEnd::Deadline};
    Sdr14Simulator sdr;
    std::unique_ptr<Sdr14Receiver> sdr14;
};

// A stand-alone run on the simulated FS200 at the far end of a pty pair.
TEST_F(RunControlTest, SerialRunDrawsSweepsAndStopsTheReceiver) {
    auto pair = std::make_unique<testsupport::SocatPtyPair>();
    if (!pair->ok())
        GTEST_SKIP() << "socat pty pair not available";
    platform::SystemClock clock;
    PumpingWait wait;
    build(clock, wait);
    // The port number set below and the COM5 entry must agree: the entry leads the receiver to the
    // near end of the pair, while the simulator answers at the far end.
    settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"), pair->nearEnd());
    run.ComPort2 = 5;
    useKind(0);
    auto msComm1 = platform::makeSerialPort(&settings, kApp);
    auto msComm2 = platform::makeSerialPort(&settings, kApp);
    SerialReceiver serial(run, ring, *msComm1, *msComm2,
                          SerialReceiver::Services{settings, clock, prompts, wait, log, controller->hooks(),
                                                   neighbours, *controller});
    controller->setSerialReceiver(&serial);
    testsupport::ReceiverSimulator simulator(pair->farEnd(), false);
    ASSERT_TRUE(simulator.isOpen());
    // The trace is switched on before the start, so that the records of the whole run reach the
    // file.
    controller->mnuStartTrace_Click();

    controller->cmdStart_Click();
    ASSERT_TRUE(run.Scanning);
    EXPECT_EQ(controller->cmdStartCaption(), QStringLiteral("&Stop"));
    EXPECT_TRUE(controller->sweepTimer().isEnabled());
    // Comparing the whole list also proves that the start made no other fixed pause.
    EXPECT_EQ(pausing.pauses, std::vector<double>({2.0}));
    // The sweeps come at the simulator's pace, so the test waits for at least five and does not
    // expect an exact number.
    ASSERT_TRUE(pumpUntil([&] { return times.sweeps >= 5; }, 10000));
    EXPECT_EQ(neighbours.lastRecord.size(), 402);

    // The same button stops a run that is under way.
    controller->cmdStart_Click();
    EXPECT_FALSE(run.Scanning);
    EXPECT_FALSE(run.Stopping);
    EXPECT_EQ(controller->cmdStartCaption(), QStringLiteral("&Start"));
    EXPECT_FALSE(controller->sweepTimer().isEnabled());
    // The start's 2.0 is still first in the list; the stop adds its own shorter pause at the end.
    EXPECT_EQ(pausing.pauses.back(), 0.1);
    // The stop byte has to come directly before the tuning frame, and nothing may follow the
    // frame. The bytes cross the pty with a delay, so the check below is repeated until they have
    // arrived.
    const QByteArray stopThenTune =
        QByteArray(1, static_cast<char>(fs200::kStopSweep)) + fs200::setFFrame(*fs200::tuningWord(35.0));
    ASSERT_TRUE(pumpUntil([&] { return simulator.received().endsWith(stopThenTune); }));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Chart Stopped.")));
    EXPECT_TRUE(log.status.startsWith(QStringLiteral("Stopped ")));

    // The trace file holds what was received, 12 + 402 bytes per record.
    const QStringList traces = QDir(dataDir.path()).entryList({QStringLiteral("Trace*.dat")});
    ASSERT_EQ(traces.size(), 1);
    // With 5 records, for example, the file would be 5 * 414 = 2070 bytes long; a partly written
    // record would break the equality.
    EXPECT_EQ(QFileInfo(dataDir.filePath(traces[0])).size(), qint64(trace.TraceCount()) * (12 + 402));
    // A record can be traced without having been counted as a sweep, so the sweep count is a lower
    // bound here.
    EXPECT_GE(trace.TraceCount(), times.sweeps);
}

// One controller goes through all the failures in turn, so a flag or a disabled button left behind
// by one case would also show in those after it.
TEST_F(RunControlTest, StartFailuresLeaveTheButtonUsableAndNoRun) {
    platform::SystemClock clock;
    // Makes the kind 2 case end in the driver message; the check after the loop then shows that
    // the absent device was not called at all.
    sdr.available = false;
    useSdr14(clock);  // each case chooses its own kind
    const struct {
        int kind;
        int mode;
        bool writable;
        const char* message;  // message box, or status text when none
        bool box;
    } cases[] = {
        {0, 1, false,
         "Your specified data directory:\r\n%1\r\nis not writeable.\r\nPlease check the directory.", true},
        {0, 1, true, "FS200 Scanning Aborted..", false},
        {5, 1, true, "Dual FSX Scanning Aborted..", false},
        {8, 1, true, " FSX Switching Dual Receiver Scanning Aborted..", false},
        {6, 3, true, "FSX Scanning Aborted..", false},
        {2, 1, true,
         "SDR-14 receiver not available. No SDR-14 driver exists on this system: choose another receiver "
         "under \"Receiver:\".",
         true},
        {0, 2, true, "You are in Client Mode but not Connected", true},
    };
    for (const auto& c : cases) {
        // Puts the temporary directory's path into the first message; texts without the mark stay
        // as they are.
        const QString expected =
            QString::fromLatin1(c.message).replace(QStringLiteral("%1"), shell.DataDirectory);
        SCOPED_TRACE(expected.toStdString());
        useKind(c.kind);
        run.OpMode = c.mode;
        neighbours.writable = c.writable;
        // The answer has to be scripted before the click, because the box is asked for during the
        // start.
        if (c.box)
            prompts.expectMessage(platform::MsgResult::Ok);
        controller->cmdStart_Click();
        // The messages pile up over the cases, so the newest one is compared.
        if (c.box)
            EXPECT_EQ(prompts.messages().last(), expected);
        else
            EXPECT_EQ(log.status, expected);
        EXPECT_FALSE(run.Scanning);
        EXPECT_FALSE(run.StartingRun);
        EXPECT_TRUE(controller->cmdStartEnabled());
        EXPECT_EQ(controller->cmdStartCaption(), QStringLiteral("&Start"));
        // A client's receiver menus stay with its mode (disabled).
        if (c.mode != 2) {
            // The default of true stands for a menu the start did not touch, which counts as
            // enabled.
            EXPECT_TRUE(neighbours.enabled.value(spectrograph::ControlId::mnuSpectrograph, true))
                << "receiver menus";
        }
    }
    EXPECT_TRUE(sdr.calls().isEmpty());
}

TEST_F(RunControlTest, ClientStartSendsItsRequestsFourSecondsApart) {
    platform::SystemClock clock;
    InstantWait wait{platform::WaitEnd::Deadline};
    build(clock, wait);
    run.OpMode = 2;
    neighbours.connectedToServer = true;
    controller->cmdStart_Click();
    EXPECT_EQ(neighbours.serverFrames, QStringList({"5020", "5010"}));
    // Both pauses are recorded and not waited, so the test does not take the eight seconds they
    // add up to.
    EXPECT_EQ(pausing.pauses, std::vector<double>({4.0, 4.0}));
    EXPECT_EQ(log.status, QStringLiteral("Start Command Sent"));
    // Sending the requests does not turn the caption to Stop.
    EXPECT_EQ(controller->cmdStartCaption(), QStringLiteral("&Start"));
}

TEST_F(RunControlTest, SdrRunStartsTheDeviceAndStopsIt) {
    platform::SystemClock clock;
    useSdr14(clock);
    controller->cmdStart_Click();
    ASSERT_TRUE(run.Scanning);
    // Data ready is raised first and the timer then ticked by hand, so one sweep is collected
    // without depending on the event loop.
    sdr.raiseDataReady();
    controller->sweepTimer().Timer2_Timer();
    EXPECT_EQ(times.sweeps, 1);
    controller->cmdStart_Click();
    // Looks at the last two calls alone, since the start made calls of its own before them: the
    // device is stopped first and its FFT set up afterwards.
    EXPECT_EQ(sdr.calls().mid(sdr.calls().size() - 2), QStringList({"Stop()", "SetupFFT(0,1,0)"}));
    EXPECT_FALSE(run.Scanning);
}

// The band of a run is what the frequency boxes hold when Start is pressed: the receiver is tuned to
// it, the run's band and the log name it, and the boxes' texts are stored as they are.
TEST_F(RunControlTest, ARunTakesItsBandFromTheBoxesAndStoresTheirTexts) {
    struct Case {
        const char* low;
        const char* high;
        double lowHz;
        double highHz;
        const char* lowLine;
    };
    // The second row has blanks around the number: the log line is trimmed, but the stored text
    // keeps them. The third uses a decimal comma: "19,75" tunes to 19.75e6 Hz, while the log and
    // the settings still show the comma.
    const Case cases[] = {
        {"18", "28", 18e6, 28e6, "Low F 18 MHz"},
        {" 18.5 ", "27.25", 18.5e6, 27.25e6, "Low F 18.5 MHz"},
        {"19,75", "29,5", 19.75e6, 29.5e6, "Low F 19,75 MHz"},
    };
    platform::SystemClock clock;
    useSdr14(clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        run.band.setLowText(QString::fromLatin1(c.low));
        run.band.setHighText(QString::fromLatin1(c.high));
        // A line from an earlier case must not satisfy this one.
        log.lines.clear();
        controller->cmdStart_Click();
        ASSERT_TRUE(run.Scanning);
        EXPECT_EQ(run.LowF, c.lowHz);
        EXPECT_EQ(run.HiF, c.highHz);
        // The frequencies are whole numbers of Hz well inside the 32-bit range, so the casts lose
        // nothing: 18.5e6 becomes 18500000.
        EXPECT_EQ(sdr14->SDR14StartFreq, static_cast<int32_t>(c.lowHz));
        EXPECT_EQ(sdr14->SDR14EndFreq, static_cast<int32_t>(c.highHz));
        EXPECT_TRUE(log.lines.contains(QString::fromLatin1(c.lowLine))) << log.lines.join(u'|').toStdString();
        EXPECT_EQ(settings.value(kApp, kSettings, QStringLiteral("LowF")), QString::fromLatin1(c.low));
        EXPECT_EQ(settings.value(kApp, kSettings, QStringLiteral("HiF")), QString::fromLatin1(c.high));
        // Ends the run, as the next case's click would otherwise stop it and not start a new one.
        controller->cmdStart_Click();
        EXPECT_FALSE(run.Scanning);
    }
}

// With the zone detected, a run started after a daylight-saving change is stamped in UT, as its
// sweeps are: local time less the offset found at start-up would be an hour out.
TEST_F(RunControlTest, ARunStartedAfterADaylightSavingChangeIsStampedInUt) {
    const QDateTime utc(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);
    platform::fakes::ManualClock clock{utc, 3600};
    shell.DetectTZ = true;
    // The correction is in days, so this is minus one hour. At 01:30 UT the local time is now
    // 03:30; with this old correction it would give 02:30, not the 01:30:00 expected below.
    shell.UTCorrection = -1.0 / 24;    // the zone as start-up found it
    clock.setZoneOffsetSeconds(7200);  // summer time has begun since
    useSdr14(clock);
    controller->cmdStart_Click();
    ASSERT_TRUE(run.Scanning);
    const QStringList started = log.lines.filter(QStringLiteral("Run started: "));
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.front().startsWith(QStringLiteral("Run started: 2026/03/29 01:30:00 ")))
        << started.front().toStdString();
    // The time of the sweep command is compared as an instant, so it must match the manual clock
    // exactly.
    EXPECT_EQ(run.SweepCommandTime, utc);
    controller->cmdStart_Click();
}

// Bridge kinds on a fake socket: the connection waits end at once as the wait says.
TEST_F(RunControlTest, BridgeConnectionFailuresAndThePortDefault) {
    platform::SystemClock clock;
    const struct {
        platform::WaitEnd end;
        bool connects;
        const char* lastLog;
        bool askedAgain;
    } cases[] = {
        {platform::WaitEnd::Deadline, false, "Connection to radio timed out.", false},
        {platform::WaitEnd::Escape, false, "Connection attempt to radio canceled by lifeform.", false},
        {platform::WaitEnd::Deadline, true, "Did not receive network radio parameters.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLog);
        InstantWait wait{c.end};
        build(clock, wait);
        platform::fakes::FakeTcpSocket socket;
        socket.autoConnect = c.connects;
        BridgeReceiver bridge(run, ring, trace, log, controller->hooks(), *controller, socket);
        controller->setBridgeReceiver(&bridge);
        // Zero means that no port is set: the start falls back to 8282 and writes it back to the
        // controller. The 8888 that build() put in the options is not used.
        controller->RCVRremoteport = 0;
        useKind(7);
        controller->cmdStart_Click();
        EXPECT_EQ(log.lines.last(), QString::fromLatin1(c.lastLog));
        EXPECT_EQ(socket.port(), 8282);
        EXPECT_EQ(controller->RCVRremoteport, 8282);
        // The query is sent once there is a connection, so it must be missing from the first two
        // cases.
        EXPECT_EQ(socket.written().contains("???"), c.askedAgain);
        EXPECT_FALSE(run.Scanning);
        EXPECT_FALSE(run.StartingRun);
        // The flag has to be down again after the Escape case too.
        EXPECT_FALSE(run.EscPressed);
        EXPECT_TRUE(controller->cmdStartEnabled());
        // The controller holds pointers to this pass's bridge and wait, so it goes before they do;
        // the next pass builds a new one.
        controller.reset();
    }
}

TEST_F(RunControlTest, SdrPlayBridgeIsStartedWithAnArgumentList) {
    platform::SystemClock clock;
    InstantWait wait{platform::WaitEnd::Deadline};
    build(clock, wait);
    platform::fakes::FakeTcpSocket socket;
    BridgeReceiver bridge(run, ring, trace, log, controller->hooks(), *controller, socket);
    controller->setBridgeReceiver(&bridge);
    // The blanks and the semicolon would split the path if it went through a shell or a joined
    // command line; it has to arrive as one argument.
    controller->SDRPlayConfigFile = QStringLiteral("/home/obs/My Radio; rm -rf.config");
    useKind(10);
    controller->cmdStart_Click();
    ASSERT_EQ(launcher.launches().size(), 1);
    // The path starts with the program directory that build() gave to the companion programs.
    EXPECT_EQ(launcher.launches()[0].program, QStringLiteral("/opt/spectro/SDRPlay/SDRPlay2FSG.exe"));
    EXPECT_EQ(launcher.launches()[0].arguments, QStringList({"-run", "/home/obs/My Radio; rm -rf.config"}));

    // Running already, or at another address: nothing is started.
    finder.addProcess(CompanionPrograms::kSdrPlayProcess, 42);
    controller->cmdStart_Click();
    controller->RCVRremoteIP = QStringLiteral("192.168.1.20");
    // With the process gone again, the other address is the one reason left for not launching.
    finder.removeProcess(CompanionPrograms::kSdrPlayProcess);
    controller->cmdStart_Click();
    EXPECT_EQ(launcher.launches().size(), 1);
}

// A run on a loopback bridge peer: header, frames, then the peer goes away.
TEST_F(RunControlTest, BridgeRunOnALoopbackPeerEndsWhenThePeerLeaves) {
    platform::SystemClock clock;
    PumpingWait wait;
    build(clock, wait);
    auto socket = platform::makeTcpSocket();
    BridgeReceiver bridge(run, ring, trace, log, controller->hooks(), *controller, *socket);
    controller->setBridgeReceiver(&bridge);
    // The header gives a centre of 100 MHz and a span of 2.048 MHz, so the band is 100 - 1.024 =
    // 98.976 to 100 + 1.024 = 101.024 MHz. Its 256 channels at two bytes each and two bytes more
    // make the 514 bytes of a sweep.
    support::BridgePeer peer("F 100000000|S 2048000|O 0|C 256|");
    ASSERT_TRUE(peer.isListening());
    // The peer's own port is used, so the test relies on no fixed number.
    controller->RCVRremoteport = peer.port();
    useKind(7);
    controller->cmdStart_Click();
    ASSERT_TRUE(run.Scanning);
    // The frequency boxes show the band the header named.
    EXPECT_EQ(run.band.highText(), QStringLiteral("101.024"));
    EXPECT_EQ(run.band.lowText(), QStringLiteral("98.976"));
    EXPECT_EQ(run.HiF, 101'024'000.0);
    EXPECT_EQ(run.geometry.SweepBytes, 514);
    EXPECT_EQ(run.ADCres, 4095);

    std::vector<QByteArray> frames;
    for (int i = 0; i < 20; ++i)
        frames.push_back(support::BridgePeer::frame(256, i));
    peer.sendFrames(frames, 300, 7);
    ASSERT_TRUE(pumpUntil([&] { return times.sweeps >= 20; }));
    // Equality with the last frame sent shows that the stream was cut at the right places and that
    // no bytes were lost or shifted.
    EXPECT_EQ(neighbours.lastRecord, frames.back());

    peer.closeClient();
    // No button is pressed here: the lost connection alone has to end the run and bring the
    // caption back.
    ASSERT_TRUE(pumpUntil([&] { return !run.Scanning; }));
    EXPECT_EQ(controller->cmdStartCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Chart Stopped.")));
}

// Selecting a receiver kind, by any path, closes the receiver port on both serial controls.
TEST_F(RunControlTest, SelectingAReceiverKindClosesTheReceiverPort) {
    platform::SystemClock clock;
    InstantWait wait{platform::WaitEnd::Deadline};
    build(clock, wait);
    platform::fakes::FakeSerialPort sComm, msComm;
    SerialReceiver serial(run, ring, sComm, msComm,
                          SerialReceiver::Services{settings, clock, prompts, wait, log, controller->hooks(),
                                                   neighbours, *controller});
    controller->setSerialReceiver(&serial);
    struct Case {
        const char* what;
        std::function<void()> select;
    };
    // The lambdas capture by reference and read the state when called, so "same kind again"
    // selects whatever kind the case before it left behind. That case shows that a selection
    // without a change closes the ports too.
    const Case cases[] = {
        {"FS200 entry", [&] { selection.mnuFS200_Click(); }},
        {"FSX entry", [&] { selection.mnuFSX_Click(); }},
        {"DPS entry", [&] { selection.mnuFSXdual_Click(); }},
        {"switching entry", [&] { selection.mnuDualEmulator_Click(); }},
        {"SDR-14 entry", [&] { selection.mnuSDR14_Click(); }},
        {"bridge entry", [&] { selection.mnuNetworkStream_Click(); }},
        {"wide spectrum entry", [&] { selection.mnuRTLWideSpectrum_Click(); }},
        {"same kind again", [&] { selection.SelectSpecMenu(run.Spec); }},
        {"kind of a loaded file", [&] { selection.SelectSpecMenu(3); }},
    };
    for (const Case& c : cases) {
        // The ports are opened anew in each pass, because the selection before closed them. The
        // second pass leaves the first port closed, so closing must also work when one of the two
        // is not open.
        for (const bool both : {true, false}) {
            ASSERT_TRUE(msComm.open());
            if (both) {
                ASSERT_TRUE(sComm.open());
            }
            c.select();
            EXPECT_FALSE(sComm.isOpen()) << c.what;
            EXPECT_FALSE(msComm.isOpen()) << c.what;
        }
    }
    // Without a serial receiver a selection still works.
    controller->setSerialReceiver(nullptr);
    ASSERT_TRUE(msComm.open());
    selection.mnuFSX12Bit_Click();
    EXPECT_EQ(run.RCVR, 6);
    EXPECT_TRUE(msComm.isOpen());
}

// A stop with the clock synchronised moves the run's end by the clock's correction, through the
// pipeline that owns it; without a synchronised clock, or while a seed is collected, it stays.
TEST_F(RunControlTest, AStopWithTheClockSetMovesTheRunsEndByItsCorrection) {
    platform::SystemClock clock;
    InstantWait wait{platform::WaitEnd::Deadline};
    build(clock, wait);
    controller->setClockSync(&neighbours);
    neighbours.clockCorrection = 250;
    const struct {
        const char* what;
        int synchOnRun;
        bool clockAlive;
        bool collectingSeed;
        std::vector<double> corrections;
    } cases[] = {
        {"synchronised", 1, true, false, {250}},
        {"no synchronising on runs", 0, true, false, {}},
        {"no clock client", 1, false, false, {}},
        {"collecting a seed", 1, true, true, {}},
    };
    for (const auto& c : cases) {
        neighbours.corrections.clear();
        shell.SynchOnRun = c.synchOnRun;
        shell.AtomicClockAlive = c.clockAlive;
        run.CollectingSeed = c.collectingSeed;
        // Stopping is called directly with no run started, which is enough for the correction to
        // be passed on.
        controller->StopChart();
        EXPECT_EQ(neighbours.corrections, c.corrections) << c.what;
    }
}

TEST_F(RunControlTest, RateReportIsGuardedAndStopIsNotReentered) {
    platform::SystemClock clock;
    InstantWait wait{platform::WaitEnd::Deadline};
    build(clock, wait);
    // Calls for another stop from inside the stop's own picture saving. Without a guard the two
    // would call each other without end; with it, one save and one "Chart Stopped." line remain.
    struct ZeroRate : RecordingNeighbours {
        using RecordingNeighbours::RecordingNeighbours;
        void DoPictureSaves() override {
            owner->StopChart();
            ++saves;
        }  // a nested stop
        RunController* owner = nullptr;
        int saves = 0;
    } zero{times};
    // A second controller on the same run state, with the nested-stop neighbours in place of the
    // fixture's. It takes the plain wait, so its pauses are not recorded.
    RunController stopper(
        run, display, times, shell, options, ring, trace, selection,
        RunController::Services{settings, clock, *ut, prompts, wait, log, zero.refs(), *companions, buttons});
    // Has to be set before the stop, since the save hook calls through this pointer.
    zero.owner = &stopper;
    // Twenty sweeps without a span between the first and the last: no period to report.
    times.sweeps = 20;
    stopper.StopChart();
    // With no time between the first and the last sweep the rate is reported as 0 and not divided
    // by a zero span.
    EXPECT_EQ(stopper.lastRate(), 0);
    EXPECT_EQ(zero.saves, 1);
    EXPECT_EQ(log.lines.count(QStringLiteral("Chart Stopped.")), 1);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Sample Rate:  0 sweeps / sec.")));

    // Five sweeps report the fixed period, not a measured one.
    times.sweeps = 5;
    controller->StopChart();
    // The fixed period is in days: 1.075E-6 * 86400 = 0.09288 s, so the rate is about 10.77 sweeps
    // per second.
    EXPECT_NEAR(controller->lastRate(), 1.0 / (1.075E-6 * 86400.0), 1e-9);
}

}  // namespace
