/*
 * Turns receiver commands into bytes on whichever of the two serial controls is in use, and passes
 * the sweep bytes that come back through the framer into the ring. Plain commands share one send
 * routine, while the input query, sweep start and sweep stop handle the port themselves because
 * they also change how arriving bytes are treated. Two flags steer this: Scanning guards the port
 * during a run, and m_receiving decides whether the event handler reads arriving bytes or leaves
 * them to the query's polling. FS200_Init sets a run up before FS200_Sweep starts its stream.
 */
#include "spectrograph/acquisition/serial_receiver.h"

#include "spectrograph/acquisition/fs200_protocol.h"
#include "spectrograph/acquisition/receiver_kinds.h"

#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/serial_settings.h"

namespace spectrograph::acquisition {

namespace {

QByteArray oneByte(uint8_t value) {
    return QByteArray(1, static_cast<char>(value));
}

// Input count 0: drops what is waiting. The port's flush() would also drop output not yet sent.
void discardInput(platform::SerialPort& p) {
    if (p.isOpen())
        p.readAll();
}

}  // namespace

SerialReceiver::SerialReceiver(state::RunState& run, SweepRing& ring, platform::SerialPort& msComm1,
                               platform::SerialPort& msComm2, Services services, QObject* parent)
    : QObject(parent),
      m_run(run),
      m_ring(ring),
      m_msComm1(msComm1),
      m_msComm2(msComm2),
      m_services(services) {
    for (platform::SerialPort* p : {&m_msComm1, &m_msComm2}) {
        connect(p, &platform::SerialPort::received, this, [this, p] { onReceived(p); });
        connect(p, &platform::SerialPort::errorOccurred, this,
                [this, p](const QString& description) { onPortError(p, description); });
    }
}

platform::SerialPort& SerialReceiver::port() const {
    return m_run.UseScomm ? m_msComm2 : m_msComm1;
}

// An open port is left as it is, so a new port number or speed in the run state takes effect only
// after a close.
bool SerialReceiver::ensureOpen(platform::SerialPort& p) {
    if (p.isOpen())
        return true;
    // A closed port opens on the receiver's port number and speed.
    p.setPortNumber(m_run.ComPort2);
    p.setSettings(m_run.SpecBaud + QStringLiteral(",n,8,1"));
    return p.open();
}

// WhenIdle only keeps a run from opening the port: if the sweep has it open already, the bytes
// still go out on it. True means that the whole frame was written and the wait for its output
// succeeded.
bool SerialReceiver::send(const QByteArray& bytes, Open open, bool closeAfter) {
    platform::SerialPort& p = port();
    if (open == Open::Always || (open == Open::WhenIdle && !m_run.Scanning))
        ensureOpen(p);
    bool ok = p.isOpen() && p.write(bytes) == bytes.size();
    if (ok)
        ok = p.waitForBytesWritten(1000);
    // Closing while a sweep runs would cut off its stream, so a request to close is ignored then.
    if (closeAfter && !m_run.Scanning && p.isOpen())
        p.close();
    return ok;
}

void SerialReceiver::setInputLabel(const QString& text) {
    m_inputLabel = text;
    Q_EMIT inputLabelChanged(text);
}

// Queries the receiver by polling: reopens the port with the current settings, sends the request
// byte, and gathers input until the first bytes, Escape, quitting or the deadline. During a run it
// returns an empty string, which FS200_Init would take as a failed detection.
QString SerialReceiver::FS200_GetInput() {
    setInputLabel(QString());
    platform::SerialPort& p = port();
    // During a run the port carries the sweep stream; reconfiguring it would end reception.
    if (m_run.Scanning)
        return {};

    if (p.isOpen())
        p.close();
    p.setPortNumber(m_run.ComPort2);
    // Cleared before the port opens, otherwise onReceived would read the reply away from the
    // polling loop below.
    m_receiving = false;
    p.setSettings(m_run.SpecBaud + QStringLiteral(",n,8,1"));
    p.open();
    const QString portText = QStringLiteral("Port ") + QString::number(m_run.ComPort2) +
                             QStringLiteral(" (") + p.deviceName() + QStringLiteral(")");
    m_portProblem = p.isOpen() ? QString() : portText + QStringLiteral(": ") + p.errorString();
    QByteArray reply;
    if (p.isOpen()) {
        discardInput(p);
        if (p.write(oneByte(fs200::kGetInput)) == 1)
            p.waitForBytesWritten(1000);
        // Deadline read in whole seconds: 5 to 6 seconds.
        const int msInSecond = static_cast<int>(m_services.clock.localNow().time().msec());
        // At 250 ms past the second the wait is 5000 + 750 = 5750 ms; at exactly 0 ms it is 6000.
        const int timeoutMs = 5000 + (1000 - msInSecond);
        // The condition also gathers the data: each check appends what has arrived, so the wait
        // ends with the first bytes, whether or not more are to follow.
        const platform::WaitEnd end = m_services.wait.wait(timeoutMs, [&] {
            if (p.isOpen())
                reply += p.readAll();
            return m_run.Quitting || !reply.isEmpty() || m_run.EscPressed;
        });
        // Escape may be noticed by the wait itself or through the flag; both end up in the flag,
        // which the decoder is given.
        if (end == platform::WaitEnd::Escape)
            m_run.EscPressed = true;
        if (p.isOpen() && reply.isEmpty())
            reply += p.readAll();
    }
    if (p.isOpen() && reply.isEmpty())
        m_portProblem = portText + QStringLiteral(": no answer from the receiver");
    if (p.isOpen() && !m_run.Scanning)
        p.close();
    // Decoded before the flag is cleared, since Escape is one of its inputs; clearing it
    // afterwards keeps this key press from ending the next query's wait at once.
    const fs200::InputReply decoded = fs200::decodeInputReply(reply, m_run.EscPressed);
    setInputLabel(decoded.label);
    m_run.EscPressed = false;
    return decoded.result;
}

std::optional<uint32_t> SerialReceiver::stopAndTuningWord(double frequencyMHz) {
    if (m_run.Scanning)
        m_services.commands.StopChart();
    const auto word = fs200::tuningWord(frequencyMHz);
    if (!word) {
        m_services.log.AddtoLog(word.errorText());
        return std::nullopt;
    }
    return *word;
}

void SerialReceiver::FS200_SendFBytes(double frequencyMHz) {
    const auto word = stopAndTuningWord(frequencyMHz);
    if (!word)
        return;
    send(fs200::sendFBytesFrame(*word), Open::Always, true);
    m_services.log.AddtoLog(QStringLiteral("FS receiver Frequency command sent ") + fs200::hexText(*word));
}

void SerialReceiver::FS200_SetF(double frequencyMHz) {
    if (const auto word = stopAndTuningWord(frequencyMHz))
        send(fs200::setFFrame(*word), Open::Always, false);
}

void SerialReceiver::FS200_ResetDDS() {
    send(fs200::resetDdsFrame(), Open::Always, false);
}

void SerialReceiver::FS200_Steps(int steps) {
    const auto frame = fs200::fs200StepsFrame(steps);
    if (frame)
        send(*frame, Open::WhenIdle, false);
}

void SerialReceiver::FSX_Steps(int steps) {
    const auto frame = fs200::fsxStepsFrame(steps);
    if (frame)
        send(*frame, Open::WhenIdle, false);
}

void SerialReceiver::FS200_StepSize(double stepMHz) {
    const auto word = fs200::tuningWord(stepMHz);
    if (word)
        send(fs200::stepSizeFrame(*word, state::isFsx(m_run.chosenKind())), Open::WhenIdle, false);
}

void SerialReceiver::FS200_Delay(int32_t delay) {
    if (const auto frame = fs200::delayFrame(delay))
        send(*frame, Open::WhenIdle, true);
}

void SerialReceiver::FS200_SetIsDual() {
    send(oneByte(fs200::kSetIsDual), Open::Always, false);
    m_services.log.AddtoLog(QStringLiteral("FS receiver Set Dual command sent [D]"));
}

void SerialReceiver::FS200_ReSetIsDual() {
    send(oneByte(fs200::kReSetIsDual), Open::Always, false);
    m_services.log.AddtoLog(QStringLiteral("FS receiver UnSet Dual command sent [E]"));
}

void SerialReceiver::FS200_TurnOnPort() {
    send(oneByte(fs200::kTurnOnPort), Open::WhenIdle, true);
}

void SerialReceiver::FS200_TurnOffPort() {
    send(oneByte(fs200::kTurnOffPort), Open::WhenIdle, true);
}

void SerialReceiver::FS200_PowerDown() {
    send(oneByte(fs200::kPowerDown), Open::Always, false);
}

void SerialReceiver::FS200_40Z() {
    send(fs200::zeroFrame(), Open::WhenIdle, false);
}

void SerialReceiver::TuneTestRadio(double frequencyMHz) {
    m_services.log.setLastNamedRoutine(QStringLiteral("TuneTestRadio"));
    FS200_SetF(frequencyMHz);
}

// The order matters. Scanning is set first so that other commands no longer close the port, the
// framer is emptied and given the run's record size before events can deliver, and old input is
// dropped before the start byte goes out, so framing begins with the new stream.
void SerialReceiver::FS200_Sweep() {
    m_run.Scanning = true;
    platform::SerialPort& p = port();
    if (p.isOpen())
        p.close();
    m_framer.reset(m_run.geometry.SweepBytes);
    m_receiving = true;
    ensureOpen(p);
    if (p.isOpen())
        discardInput(p);
    m_run.SweepCommandTime = m_services.clock.utcNow();
    if (p.isOpen() && p.write(oneByte(fs200::kSweep)) == 1)
        p.waitForBytesWritten(1000);
    m_services.hooks.setSweepTimerEnabled(true);
}

// Reopens the port, sends the stop byte and only then clears Scanning; the port is not closed
// again afterwards. It also works when no run is going, which lets FS200_Init begin from a stopped
// receiver.
void SerialReceiver::FS200_StopSweep() {
    m_services.log.AddtoLog(QStringLiteral("FS receiver Stop Sweep command sent CHR(136)"));
    platform::SerialPort& p = port();
    const int repeats = m_run.UseScomm ? 2 : 1;
    for (int i = 0; i < repeats; ++i) {
        if (p.isOpen())
            p.close();
        // With the flag down before the port reopens, sweep bytes still arriving are not framed
        // into the ring.
        m_receiving = false;
        ensureOpen(p);
        if (p.isOpen()) {
            discardInput(p);
            if (p.write(oneByte(fs200::kStopSweep)) == 1)
                p.waitForBytesWritten(1000);
        }
        m_run.Scanning = false;
        m_services.hooks.setSweepTimerEnabled(false);
        if (p.isOpen())
            discardInput(p);
    }
}

bool SerialReceiver::refuseInit(const QString& reason) {
    const QString text = QStringLiteral("FS receiver not started: ") + reason;
    m_services.log.setStatusText(text);
    m_services.log.AddtoLog(text);
    return false;
}

// Works in three stages: compute and check the tuning words, stop the receiver and query it, then
// send the set-up commands. A failure in the first two returns false with the reason in the status
// line and the log.
bool SerialReceiver::FS200_Init(double hiFMHz, double lowFMHz) {
    const bool fsx = state::isFsx(m_run.chosenKind());
    const int channels = m_run.geometry.NumChannels;
    // With the default IF of 70 MHz, an FS200 run whose top is 20 MHz starts at 70 - 20 = 50 MHz;
    // the FSX kinds add their offset to the top frequency instead.
    const double startMHz = fsx ? hiFMHz + fs200::kFsxIfOffsetMHz : m_ifFrequencyMHz - hiFMHz;
    // 24 down to 18 MHz over 200 channels gives 6 / 200 = 0.03 MHz; a channel count of 0 gives a
    // step of 0 and avoids the division.
    const double stepMHz = channels > 0 ? (hiFMHz - lowFMHz) / channels : 0.0;

    // Checked before anything goes out, so a refused run leaves the receiver as it was.
    const auto startWord = fs200::tuningWord(startMHz);
    if (!startWord)
        return refuseInit(startWord.errorText());
    const auto stepWord = fs200::tuningWord(stepMHz);
    if (!stepWord)
        return refuseInit(QStringLiteral("the frequency step must be above 0 MHz."));
    if (!fsx && !fs200::fs200StepsFrame(channels))
        return refuseInit(QStringLiteral("the FS200 takes at most 255 channels."));

    // Has to come before the query: it clears Scanning, and FS200_GetInput returns empty while
    // that is set.
    FS200_StopSweep();
    m_services.log.AddtoLog(QStringLiteral("Initializing FS receiver. Port: ") +
                            common::strText(m_run.ComPort2) + QStringLiteral("  Baud: ") + m_run.SpecBaud);
    QString name;
    switch (m_run.chosenKind()) {
        case state::ReceiverKind::FS200:
            name = QStringLiteral("FS200");
            break;
        case state::ReceiverKind::DPS:
        case state::ReceiverKind::FSX12Switching:
            name = QStringLiteral("Dual Receiver Spec ");
            break;
        case state::ReceiverKind::FSX12:
            name = QStringLiteral("FSX-12 bit");
            break;
        default:
            name = QStringLiteral("FS-X");
            break;
    }
    m_services.log.setStatusText(QStringLiteral("Looking for ") + name +
                                 QStringLiteral(" ... Escape to Cancel"));

    const QString input = FS200_GetInput();
    // Either digit proves that the receiver answered; the empty result of a port that did not open
    // counts as not detected.
    if (input != QStringLiteral("1") && input != QStringLiteral("0")) {
        QString text = name + QStringLiteral(" Detection Failed.");
        if (!m_portProblem.isEmpty())
            text += u' ' + m_portProblem;
        m_services.log.setStatusText(text);
        if (m_run.isServerMode())
            m_services.clients.SendTextToClients(text);
        m_services.log.AddtoLog(text);
        return false;
    }
    const QString detected = name + QStringLiteral(" Detected ...");
    m_services.log.setStatusText(detected);
    m_services.log.AddtoLog(detected);
    platform::SerialPort& p = port();
    if (p.isOpen())
        discardInput(p);

    FS200_SendFBytes(startMHz);
    FS200_ResetDDS();
    if (fsx)
        FSX_Steps(channels);
    else
        FS200_Steps(channels);
    FS200_StepSize(stepMHz);
    FS200_Delay(fs200::kInitDelay);
    // One of the two is sent at each start, so the mode left by an earlier run does not carry
    // over.
    if (deliversHalves(m_run.chosenKind()))
        FS200_SetIsDual();
    else
        FS200_ReSetIsDual();
    // The start frequency goes out once more as the last step, after the DDS reset, and this
    // command does not close the port.
    FS200_SetF(startMHz);
    m_services.log.AddtoLog(QStringLiteral("FS receiver Initialization Completed"));
    return true;
}

void SerialReceiver::cmdSetDDStoF_Click(double frequencyMHz) {
    m_services.log.setLastNamedRoutine(QStringLiteral("cmdSetDDStoF"));
    if (!m_run.isClientMode())
        TuneTestRadio(frequencyMHz);
}

void SerialReceiver::cmdResetDDS_Click() {
    m_services.log.setLastNamedRoutine(QStringLiteral("cmdResetDDS"));
    if (!m_run.isClientMode())
        FS200_ResetDDS();
}

void SerialReceiver::cmdReadInput_Click() {
    m_services.log.setLastNamedRoutine(QStringLiteral("cmdReadInput"));
    if (!m_run.isClientMode()) {
        m_services.log.setStatusText(QStringLiteral("Getting Input ...Escape to Abort."));
        FS200_GetInput();
        m_services.log.setStatusText(QString());
    } else if (m_services.hooks.queryServerInput()) {
        m_services.log.setStatusText(QStringLiteral("Server queried for relay status. "));
    }
}

// Changes the number on the serial control only; the run state and the stored option follow in
// afterComPortChosen. Until then, opening through ensureOpen would go back to the old ComPort2.
bool SerialReceiver::SetComPort(int portNumber) {
    platform::SerialPort& p = port();
    auto fail = [&](const QString& description) {
        m_services.prompts.message(QStringLiteral("There was an error setting the com port. \r\n") +
                                   description);
        return false;
    };
    if (m_run.Scanning)
        return fail(QStringLiteral("The receiver port cannot be changed while a run is in progress."));
    if (p.portNumber() == portNumber)
        return true;
    if (p.isOpen()) {
        const auto answer =
            m_services.prompts.message(QStringLiteral("The FSG com port is open.  Do you want to close it?"),
                                       QStringLiteral("Com Port in Use."), platform::MsgButtons::YesNoCancel);
        // No and Cancel leave the port open, which the check below turns into a failure.
        if (answer == platform::MsgResult::Yes)
            p.close();
    }
    if (p.isOpen())
        return fail(QStringLiteral("The port is open."));
    p.setPortNumber(portNumber);
    if (p.portNumber() != portNumber)
        return fail(p.errorString());
    return true;
}

QString SerialReceiver::comPortChooserCaption() const {
    return QStringLiteral("Current Com Port =") + common::strText(port().portNumber());
}

void SerialReceiver::afterComPortChosen() {
    m_msComm1.close();
    m_msComm2.close();
    m_run.ComPort2 = port().portNumber();
    storeComPort(m_services.settings, m_run.ComPort2);
}

void SerialReceiver::closePort() {
    for (platform::SerialPort* p : {&m_msComm1, &m_msComm2})
        if (p->isOpen())
            p->close();
}

void SerialReceiver::mnuShowFS200Controls_Click() {
    m_run.ShowFS200 = !m_run.ShowFS200;
    storeShowFS200(m_services.settings, m_run.ShowFS200);
    Q_EMIT controlsPanelToggled(m_run.ShowFS200);
}

// The record is a view into the framer's working bytes and is valid only during this call, so a
// trace sink has to copy what it keeps.
void SerialReceiver::storeRecord(QByteArrayView record) {
    m_ring.store(record);
    if (m_traceSink)
        m_traceSink(record);
}

void SerialReceiver::onReceived(platform::SerialPort* source) {
    if (source != &port() || m_run.Quitting || m_run.Stopping)
        return;
    if (!m_receiving)
        return;  // the input query polls the port itself
    // Read even when no run is going, so late bytes are emptied from the port and not left for the
    // next reader.
    const QByteArray bytes = source->readAll();
    if (!m_run.Scanning)
        return;
    m_framer.feed(bytes, [this](QByteArrayView record) { storeRecord(record); });
    if (const QString report = m_framer.takeResyncReport(); !report.isEmpty())
        m_services.log.AddtoLog(report);
}

void SerialReceiver::onPortError(platform::SerialPort* source, const QString& description) {
    if (source != &port() || m_run.Quitting || m_run.Stopping)
        return;
    const QString text = QStringLiteral("Receiver port error: ") + description;
    m_services.log.setStatusText(text);
    m_services.log.AddtoLog(text);
    if (m_run.Scanning)
        m_services.commands.StopChart();
}

}  // namespace spectrograph::acquisition
