/*
 * Brings receivers into and out of a run by three routes: a serial port, an SDR-14 device, or a
 * network bridge for which a companion program may be started first. RunController calls prepare()
 * before the banners are drawn, start() once the controls are set, and stop() from StopChart.
 * Serial and SDR-14 runs are initialised in prepare(); a bridge run waits until start(), because
 * its band and channel count arrive with the bridge's header. A start() that returns false has
 * already given the Start button back, so its caller simply returns.
 */
#include "spectrograph/acquisition/receiver_starts.h"

#include "platform/user_prompts.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/companion_programs.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"

namespace spectrograph::acquisition {

namespace {

// A last connection attempt to the bridge, and a stop's disconnection, are given this long.
constexpr int kLastConnectMs = 2000;
constexpr int kDisconnectMs = 1000;
// First wait, covering both the connection and the arrival of the header; kReinitialisationMs
// bounds the wait after the parameters are asked for a second time.
constexpr int kHeaderMs = 30000;
constexpr int kReinitialisationMs = 15000;
// Taken when the configured port is 0.
constexpr uint16_t kDefaultBridgePort = 8282;

}  // namespace

// ---- serial receivers

bool RunController::SerialStart::prepare() {
    return m_owner.initScanningOrRefuse();
}

QString RunController::SerialStart::abortText() const {
    switch (m_owner.m_run.chosenKind()) {
        case state::ReceiverKind::FS200:
            return QStringLiteral("FS200 Scanning Aborted..");
        case state::ReceiverKind::DPS:
            return QStringLiteral("Dual FSX Scanning Aborted..");
        case state::ReceiverKind::FSX12Switching:
            return QStringLiteral(" FSX Switching Dual Receiver Scanning Aborted..");
        default:
            return QStringLiteral("FSX Scanning Aborted..");
    }
}

bool RunController::SerialStart::start() {
    RunController& o = m_owner;
    SerialReceiver* serial = o.m_serial;
    // The run holds its band in hertz and FS200_Init is given megahertz: 28000000 becomes 28.0.
    // The sweep command goes out only after the initialisation succeeded.
    if (serial && serial->FS200_Init(o.m_run.HiF / 1e6, o.m_run.LowF / 1e6)) {
        serial->FS200_Sweep();
        o.m_s.log.AddtoLog(QStringLiteral("Sweep command sent to FS receiver."));
        return true;
    }
    // Put together before StopChart, which works on the port as well, but shown after it, because
    // StopChart writes its own line to the status text.
    QString text = abortText();
    if (serial && !serial->portProblem().isEmpty())
        text += u' ' + serial->portProblem();
    // The run was set up already: the stop takes the window back to idle and ends the
    // live recording it opened.
    o.StopChart();
    o.statusAndLog(text);
    for (const ControlId button : {ControlId::cmdReadInput, ControlId::cmdSetDDStoF, ControlId::cmdResetDDS})
        o.m_s.neighbours.controls.setEnabled(button, true);
    o.startEnds();
    return false;
}

void RunController::SerialStart::stop() {
    if (SerialReceiver* serial = m_owner.m_serial) {
        // The sweep is stopped first, and 100 ms pass before the next command goes to the
        // receiver.
        serial->FS200_StopSweep();
        m_owner.pause(0.1);
        serial->FS200_SetF(35.0);
    }
}

// ---- SDR-14

// The device is checked before the run state changes: a refusal leaves no run flag.
bool RunController::Sdr14Start::prepare() {
    RunController& o = m_owner;
    // An empty text means the device can be used. Otherwise the text is logged, shown and
    // prompted, and the start is refused before InitScanning sets Scanning or opens a live
    // recording.
    const QString refusal = o.m_sdr14 ? o.m_sdr14->prepareStart(o.m_run.band.lowHz(), o.m_run.band.highHz())
                                      : Sdr14Receiver::unavailableText();
    if (!refusal.isEmpty()) {
        o.m_s.log.AddtoLog(refusal);
        o.status(refusal);
        o.m_s.prompts.message(refusal);
        o.startRefused();
        return false;
    }
    return o.initScanningOrRefuse();
}

bool RunController::Sdr14Start::start() {
    if (m_owner.m_sdr14)
        m_owner.m_sdr14->startDevice();
    return true;
}

void RunController::Sdr14Start::stop() {
    if (m_owner.m_sdr14)
        m_owner.m_sdr14->stopDevice();
}

// ---- receiver bridges

// The run is initialised once the bridge has reported its parameters (start()).
bool RunController::BridgeStart::prepare() {
    return true;
}

// Works in a fixed order: companion program, connection, parameters, initialisation. InitScanning
// comes last because it computes the run's frequencies and step from the band and channel count
// that applyBridgeHeader stores.
bool RunController::BridgeStart::start() {
    RunController& o = m_owner;
    m_sdrPlayOpeningShown = false;
    if (o.m_run.chosenKind() == state::ReceiverKind::RtlWideSpectrum)
        startRavelin();
    else if (o.m_run.chosenKind() == state::ReceiverKind::SDRPlay)
        startSdrPlay();
    // Escape during the companion program's opening cuts those waits short; cleared here, it does
    // not end the connection wait at once.
    o.m_run.EscPressed = false;
    if (!o.m_bridge) {
        o.statusAndLog(QStringLiteral("Could not connect to radio."));
        o.startEnds();
        return false;
    }
    // Both report their own failure and call startEnds, so a plain return is enough.
    if (!connect() || !awaitParameters())
        return false;
    o.m_s.log.AddtoLog(QStringLiteral("Connected to network radio."));
    if (!o.InitScanning()) {
        o.m_s.log.AddtoLog(QStringLiteral("Could not initialize scanning."));
        o.m_bridge->setHeaderPending(false);
        o.startEnds();
        return false;
    }
    o.m_run.Scanning = true;
    return true;
}

void RunController::BridgeStart::stop() {
    BridgeReceiver* bridge = m_owner.m_bridge;
    if (bridge && bridge->isConnected()) {
        // The connection gets up to a second to close. StopChart tests isConnected() again later
        // and repeats the disconnection for a bridge kind if it is still open.
        bridge->disconnectFromBridge();
        (void)m_owner.m_s.wait.wait(kDisconnectMs, [&] { return !bridge->isConnected(); });
    }
}

void RunController::BridgeStart::startRavelin() {
    RunController& o = m_owner;
    CompanionPrograms& c = o.m_s.companions;
    if (!c.ravelinRunning()) {
        o.status(QStringLiteral("Opening Ravelin"));
        // A failure to start is logged and the connection is tried all the same, after the four
        // seconds that are also given to a program already running.
        const auto started = c.startRavelin();
        if (!started)
            o.m_s.log.AddtoLog(started.errorText());
    } else {
        o.status(QStringLiteral("Ravelin found"));
    }
    o.pause(4);
    o.status(QString());
}

// The companion program is looked for, and started on this machine when the bridge is local.
void RunController::BridgeStart::startSdrPlay() {
    RunController& o = m_owner;
    CompanionPrograms& c = o.m_s.companions;
    // Single until the bridge's header says otherwise (applyBridgeHeader).
    o.m_run.NetworkRcvrIsDual = false;
    o.status(QStringLiteral("Looking for SDRPlay2FSG"));
    const bool loopback = o.RCVRremoteIP == kLoopback;
    if (loopback && c.sdrPlayRunning()) {
        o.statusAndLog(QStringLiteral("SDRPlay2FSG found ... Connecting"));
        return;
    }
    if (!loopback)
        return;
    const QString opening = QStringLiteral("Opening SDRPlay2FSG - Please wait...Escape Cancels.");
    o.status(opening);
    m_sdrPlayOpeningShown = true;
    const auto started = c.startSdrPlay(o.SDRPlayConfigFile);
    o.m_s.log.AddtoLog(opening);
    if (!started)
        o.m_s.log.AddtoLog(started.errorText());
    // waitForSdrPlay also returns true on Escape, hence the second test.
    if (!waitForSdrPlay(opening) || o.m_run.EscPressed)
        return;
    // Up to five more seconds for a program that is already up, one per pass. Escape, the
    // program's end or a sweep count other than 0 ends the countdown early.
    for (int remaining = 5; remaining > 0; --remaining) {
        if (o.m_run.EscPressed || !c.sdrPlayRunning() || o.m_times.sweeps != 0)
            break;
        o.status(QStringLiteral("Giving SDRPlay2FSG time to start ") + common::strText(remaining) +
                 QStringLiteral(" sec."));
        if (o.m_s.wait.wait(1000, [&] { return o.m_run.EscPressed; }) == platform::WaitEnd::Escape)
            o.m_run.EscPressed = true;
    }
}

// Up to 15 s for the program to come up; false when it did not and Escape was not pressed.
bool RunController::BridgeStart::waitForSdrPlay(const QString& opening) {
    RunController& o = m_owner;
    // Fifteen waits of one second rather than one long wait, so that the status can count down and
    // the program is looked for again on each pass.
    for (int remaining = 15; remaining > 0; --remaining) {
        if (o.m_run.EscPressed || o.m_s.companions.sdrPlayRunning())
            return true;
        o.status(opening + QStringLiteral("  Timeout in ") + common::strText(remaining) +
                 QStringLiteral(" sec."));
        if (o.m_s.wait.wait(1000, [&] { return o.m_run.EscPressed; }) == platform::WaitEnd::Escape)
            o.m_run.EscPressed = true;
    }
    return false;
}

// Connects and waits for the bridge's parameters; false (the start ended) when no connection came.
bool RunController::BridgeStart::connect() {
    RunController& o = m_owner;
    BridgeReceiver& bridge = *o.m_bridge;
    bridge.disconnectFromBridge();
    if (o.RCVRremoteport == 0)
        o.RCVRremoteport = kDefaultBridgePort;
    // Set before connecting: the wait below ends as soon as the header is no longer pending, so a
    // flag left false would end it at once.
    bridge.setHeaderPending(true);
    const auto port = static_cast<uint16_t>(o.RCVRremoteport);
    bridge.connectToBridge(o.RCVRremoteIP, port);
    const QString connecting = QStringLiteral("Connecting to radio on ") + o.RCVRremoteIP + QLatin1Char(':') +
                               QString::number(o.RCVRremoteport);
    o.statusAndLog(connecting);
    o.status(connecting + QStringLiteral("  Press Escape to Cancel...."));
    // A header taken, a header refused or Escape ends this wait early. Success is judged below by
    // the connection and not by the header, so a connected bridge without parameters goes on to
    // awaitParameters.
    const platform::WaitEnd end = o.m_s.wait.wait(kHeaderMs, [&] {
        return !bridge.BridgeHeaderPending() || bridge.headerRefused() || o.m_run.EscPressed;
    });
    if (end == platform::WaitEnd::Escape || end == platform::WaitEnd::Quit)
        o.m_run.EscPressed = true;
    const bool deadlinePassed = end == platform::WaitEnd::Deadline;
    if (!bridge.isConnected() && deadlinePassed && !o.m_run.EscPressed) {
        // One last attempt, given a moment to complete.
        bridge.connectToBridge(o.RCVRremoteIP, port);
        (void)o.m_s.wait.wait(kLastConnectMs, [&] { return bridge.isConnected() || o.m_run.EscPressed; });
    }
    if (bridge.isConnected() && !o.m_run.EscPressed)
        return true;
    o.StopChart();
    QString message;
    if (deadlinePassed)
        message = QStringLiteral("Connection to radio timed out.");
    else if (o.m_run.EscPressed)
        message = QStringLiteral("Connection attempt to radio canceled by lifeform.");
    else if (bridge.BridgeHeaderPending())
        message = QStringLiteral("Could not connect to radio.");
    else if (m_sdrPlayOpeningShown)
        message = QStringLiteral("Opening SDRPlay2FSG - Please wait...Escape Cancels.");
    o.statusAndLog(message);
    bridge.setHeaderPending(false);
    // Left set, it would cut short the waits for the SDRPlay program at the next start.
    o.m_run.EscPressed = false;
    o.startEnds();
    return false;
}

// Connected without parameters: they are asked for once more.
bool RunController::BridgeStart::awaitParameters() {
    RunController& o = m_owner;
    BridgeReceiver& bridge = *o.m_bridge;
    if (!bridge.BridgeHeaderPending())
        return true;
    // The header is still marked pending here, so the same condition serves for the second answer,
    // with 15 s instead of 30.
    o.m_s.log.AddtoLog(QStringLiteral("Requesting re-initialization from radio."));
    bridge.requestParameters();
    const platform::WaitEnd again = o.m_s.wait.wait(kReinitialisationMs, [&] {
        return !bridge.BridgeHeaderPending() || bridge.headerRefused() || o.m_run.EscPressed;
    });
    if (again == platform::WaitEnd::Escape)
        o.m_run.EscPressed = true;
    if (!bridge.BridgeHeaderPending())
        return true;
    o.StopChart();
    o.m_s.log.AddtoLog(QStringLiteral("Did not receive network radio parameters."));
    bridge.setHeaderPending(false);
    o.startEnds();
    return false;
}

}  // namespace spectrograph::acquisition
