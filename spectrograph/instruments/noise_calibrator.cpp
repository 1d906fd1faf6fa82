/*
 * Drives the noise calibrator with short text commands and turns its reply lines into panel state,
 * reply flags and run steps. A command that needs an answer clears its flag, is sent, and waits
 * until handleLine sets the flag or the time runs out. In a run the calibrator sets the pace: its
 * reports move StepMarker on, and Timer1_Timer raises and drops CalibrationRunning around the
 * measuring part of a step. Step 15 leads to endOfRun, which passes the result to the host.
 * Replies and ticks are handled during the waits, so state can change between two lines of one
 * method.
 */
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/session_log.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "common/format_kelvin.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/correction_settings.h"
#include "spectrograph/instruments/calibrator_settings.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::instruments {

namespace {
const QString kPortNotOpen = QStringLiteral("Com port not open..");
constexpr int kReplyWaitMs = 4000;
constexpr int kDurationWaitMs = 3000;
// Must match the size of the view's steps and temperatures arrays, which are indexed from 0 to
// kStepCount - 1.
constexpr int kStepCount = 17;

QString kelvinText(double temperature) {
    return common::FormatKelvin(temperature);
}
}  // namespace

QString stepAttenuationLabel(int step) {
    if (step <= 0)
        return QStringLiteral("50 ohm term.");
    // Three dB less per step: step 1 gives 42, step 12 gives 9 and step 15 gives 0. Values below
    // 10 get two leading spaces.
    const int dB = 45 - 3 * step;
    return dB < 10 ? QStringLiteral("  %1 dB").arg(dB) : QStringLiteral("%1 dB").arg(dB);
}

NoiseCalibrator::NoiseCalibrator(std::unique_ptr<platform::SerialPort> port, Services services,
                                 QObject* parent)
    : QObject(parent), m_port(std::move(port)), m_s(services) {
    // Timer1_Timer compares its tick count with CalStepDuration in seconds, so another interval
    // would change the length of the measuring window.
    m_timer1.setInterval(1000);
    m_delayTimer.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &NoiseCalibrator::Timer1_Timer);
    connect(&m_delayTimer, &QTimer::timeout, this, &NoiseCalibrator::DelayTimer_Timer);
    connect(m_port.get(), &platform::SerialPort::received, this, [this] { BRASKComm1_OnComm(2); });
}

NoiseCalibrator::~NoiseCalibrator() {
    unload();
}

void NoiseCalibrator::status(const QString& text) {
    m_view.LBLCS = text;
    changed();
}

// m_timer1On follows the request even when runTimers is false, so a test can read the wanted state
// while it calls the tick itself. Starting a QTimer that is already running restarts its interval,
// so a new step begins with a full second.
void NoiseCalibrator::setTimer1(bool on) {
    m_timer1On = on;
    if (!m_s.runTimers)
        return;
    if (on)
        m_timer1.start();
    else
        m_timer1.stop();
}

void NoiseCalibrator::setDelayTimer(bool on) {
    m_delayOn = on;
    if (!m_s.runTimers)
        return;
    if (on)
        m_delayTimer.start();
    else
        m_delayTimer.stop();
}

void NoiseCalibrator::showTemperatures() {
    for (int k = 0; k < kStepCount; ++k)
        m_view.temperatures[static_cast<size_t>(k)] = kelvinText(m_s.host.CalTemp(k));
    changed();
}

void NoiseCalibrator::showLoss() {
    const QString loss = common::strText(m_s.options.CalLoss);
    m_view.lossMenu = QStringLiteral("Losses to Antenna: ") + loss + QStringLiteral(" dB");
    m_view.lossBox = loss + QStringLiteral("dB");
    changed();
}

void NoiseCalibrator::showDuration() {
    m_view.durationMenu =
        QStringLiteral("Step Duration: ") + common::strText(CalStepDuration) + QStringLiteral(" sec.");
    changed();
}

void NoiseCalibrator::readStepDuration() {
    CalStepDuration = storedStepDuration(m_s.settings);
    showDuration();
}

void NoiseCalibrator::load() {
    readStepDuration();
    m_portNumber = storedCalibratorPort(m_s.settings);
    m_port->setPortNumber(m_portNumber);
    m_port->setSettings(QStringLiteral("19200,n,8,1"));
    m_view.ant = Lamp::Green;
    m_view.delayBox = common::strText(m_s.options.CalDelay);
    m_view.runDelayed = m_s.options.RunDelayedCal;
    showLoss();
    // Step 0 is the 50 ohm termination and is set to 290 K, not to a value worked out from the
    // calibration point; handleLine sets it again when a run opens.
    m_s.host.SetCalTemp(0, 290);
    m_s.calibration.FillCalTemp(m_s.options.CalibrationPoint);
    showTemperatures();
    // The measuring timer runs from the load; its ticks act only during a run.
    setTimer1(true);
    // Comes last because it can block for the whole reply wait or show a message; by now the view
    // is filled.
    askFirmware();
}

// The firmware number unlocks the attenuator and relay commands, so the window asks the
// calibrator on the configured port for it rather than showing a closed port.
void NoiseCalibrator::askFirmware() {
    if (!m_port->isOpen())
        ConnectToCalibrator();
    GetFirmwareVersion();
}

// m_unloaded is set first, so a wait in progress ends, send refuses and ConnectToCalibrator no
// longer opens the port. load does not clear it. The destructor may run this a second time, which
// changes nothing more.
void NoiseCalibrator::unload() {
    m_unloaded = true;
    m_s.run.CalibrationRunning = false;
    setTimer1(false);
    setDelayTimer(false);
    if (m_port->isOpen())
        m_port->close();
}

// False means the command was not written. The callers here ignore the result; where a reply flag
// is awaited, a failed write shows up as a time-out.
bool NoiseCalibrator::send(const QByteArray& command) {
    if (m_unloaded || !m_port->isOpen())
        return false;
    return m_port->write(command) >= 0;
}

// The caller must clear the flag before it sends the command, because a flag left true by an
// earlier reply would end the wait at once.
void NoiseCalibrator::waitFor(int ms, const bool* flag) {
    QElapsedTimer elapsed;
    elapsed.start();
    const auto done = [this, flag] { return m_unloaded || (flag && *flag); };
    for (;;) {
        // Worked out anew in each pass, so Escape does not extend the deadline: with 4000 ms and
        // an Escape after 1500, the next wait is 2500.
        const qint64 left = ms - elapsed.elapsed();
        // Escape does not end these waits; the reply, the deadline and program exit do.
        const platform::WaitEnd end = m_s.wait.wait(static_cast<int>(std::max<qint64>(left, 0)), done);
        if (end != platform::WaitEnd::Escape || done() || left <= 0)
            return;
    }
}

// Gives no result; whether the port opened has to be tested with isOpen afterwards.
void NoiseCalibrator::ConnectToCalibrator() {
    status(QStringLiteral("Connecting to Calibrator..."));
    if (!m_port->isOpen() && !m_unloaded) {
        m_port->setPortNumber(m_portNumber);
        m_port->setSettings(QStringLiteral("19200,n,8,1"));
        m_port->open();
    }
}

void NoiseCalibrator::SetRelaysON() {
    setRelays(true);
}

void NoiseCalibrator::SetRelaysOFF() {
    // Zero means that no version is known, and then the command is not sent.
    if (FirmwareVersion == 0)
        return;
    setRelays(false);
}

void NoiseCalibrator::setRelays(bool on) {
    if (!m_port->isOpen())
        ConnectToCalibrator();
    if (!m_port->isOpen()) {
        m_s.prompts.message(kPortNotOpen);
        return;
    }
    // Cleared before the send, so that a quick reply is not wiped out.
    RelaysReplied = false;
    send(on ? QByteArrayLiteral("R1") : QByteArrayLiteral("R0"));
    waitFor(kReplyWaitMs, &RelaysReplied);
    if (!RelaysReplied)
        m_s.prompts.message(on ? QStringLiteral("Timed Out turning on relays.")
                               : QStringLiteral("Timed Out turning off relays."));
}

// Step 5, for example, lights lamp 5 and asks for 30 dB, sent as N30. Step 16 works out at -3,
// which SetAttenuatorToDB raises to 0.
void NoiseCalibrator::SetAttenuatorToStep(int step) {
    if (FirmwareVersion == 0 || step < 0 || step >= kStepCount)
        return;
    ClearLEDs();
    m_view.steps[static_cast<size_t>(step)] = Lamp::Green;
    changed();
    SetAttenuatorToDB(45 - 3 * step);
}

void NoiseCalibrator::SetAttenuatorToDB(int dB) {
    if (dB < 0)
        dB = 0;
    // During a run the calibrator's own step reports set the pace, so a manual setting is held
    // back.
    if (SequenceActive || FirmwareVersion == 0)
        return;
    if (!m_port->isOpen())
        ConnectToCalibrator();
    if (!m_port->isOpen()) {
        m_s.prompts.message(kPortNotOpen);
        return;
    }
    AttenuatorReplied = false;
    send("N" + QByteArray::number(dB));
    waitFor(kReplyWaitMs, &AttenuatorReplied);
    if (!AttenuatorReplied)
        m_s.prompts.message(QStringLiteral("Timed Out setting attenuator"));
}

void NoiseCalibrator::GetFirmwareVersion() {
    VersionReplied = false;
    if (!m_port->isOpen()) {
        m_s.prompts.message(kPortNotOpen);
        return;
    }
    send("V");
    waitFor(kReplyWaitMs, &VersionReplied);
    if (!VersionReplied) {
        // Back to 0 after a time-out, which also blocks the attenuator commands and SetRelaysOFF
        // until a later version line arrives.
        FirmwareVersion = 0;
        changed();
    }
}

bool NoiseCalibrator::SetComPort(int port) {
    // When the port object and the remembered number both agree with the request, an open port is
    // left alone and no question is asked.
    if (m_port->portNumber() == port && m_portNumber == port)
        return true;
    if (m_port->isOpen()) {
        const auto answer =
            m_s.prompts.message(QStringLiteral("The FSG com port is open.  Do you want to close it?"),
                                QStringLiteral("Com Port in Use."), platform::MsgButtons::YesNoCancel);
        if (answer == platform::MsgResult::Yes)
            m_port->close();
    }
    // An open port keeps its number.
    if (m_port->isOpen()) {
        m_s.prompts.message(QStringLiteral("There was an error setting the com port. \r\n") +
                            QStringLiteral("The port is open."));
        return false;
    }
    m_port->setPortNumber(port);
    // Reading the number back shows whether the port took it. m_portNumber changes only after
    // that, so a refusal leaves the previous number for afterComPortChosen to store.
    if (m_port->portNumber() != port) {
        m_s.prompts.message(QStringLiteral("There was an error setting the com port. \r\n") +
                            m_port->errorString());
        return false;
    }
    m_portNumber = port;
    return true;
}

void NoiseCalibrator::afterComPortChosen(bool chosen) {
    storeCalibratorPort(m_s.settings, m_portNumber);
    if (chosen)
        askFirmware();
}

QString NoiseCalibrator::comPortChooserCaption() const {
    return QStringLiteral("Current Com Port =") + common::strText(m_portNumber);
}

// Resets StepMarker along with the lamps, so a caller that needs another marker or a lit lamp has
// to set it afterwards.
void NoiseCalibrator::ClearLEDs() {
    m_view.steps.fill(Lamp::Black);
    StepMarker = 0;
    changed();
}

void NoiseCalibrator::BRASKComm1_OnComm(int event) {
    switch (event) {
        case 1004:
            status(QStringLiteral("Framing Error"));
            return;
        case 1006:
            status(QStringLiteral("Overrun Error"));
            return;
        case 1008:
            status(QStringLiteral("Receive buffer overflow"));
            return;
        case 2:
            break;
        default:
            return;
    }
    if (!m_port->isOpen())
        return;
    // Read in test mode too, so the input is emptied; the text is then dropped and no reply flag
    // is set.
    const QByteArray text = m_port->readAll();
    if (TestMode)
        return;
    // Data can arrive in pieces: "Relays O" and then "N" with a CR make one line, and text without
    // a CR stays here for the next call. The loop takes a line out before handling it, so the
    // buffer then holds only what follows.
    ReplyBuffer += text;
    for (qsizetype cr = ReplyBuffer.indexOf('\r'); cr >= 0; cr = ReplyBuffer.indexOf('\r')) {
        const QByteArray line = ReplyBuffer.left(cr + 1);
        ReplyBuffer.remove(0, cr + 1);
        handleLine(line);
    }
}

// The first matching test decides, so their order matters: a line with both "N =" and "dB" answers
// a manual command and does not move a run on. A line that matches none of them appears only in
// the Comm field.
void NoiseCalibrator::handleLine(const QByteArray& line) {
    QString shown = QString::fromLatin1(line);
    m_view.comm = QStringLiteral("Comm: ") + QString(shown).replace(QLatin1Char('\r'), QStringLiteral(" |"));
    changed();
    const QString barred = QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral(" |"));
    // With CR LF endings the LF of one line ends up at the front of the next, so both characters
    // go before the exact comparison with "Temp = 1 kK".
    QString bare = shown;
    bare.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (line.contains("ms")) {
        DurationReplied = true;
        status(shown);
    } else if (line.contains("Version")) {
        VersionReplied = true;
        QString number = shown;
        number.remove(QStringLiteral("Version ="));
        const double version = common::roundHalfEven(common::val(number));
        // Clamped before the cast, since converting a double outside the 16-bit range is undefined
        // in C++. A number that rounds to 0 counts as no firmware.
        FirmwareVersion = static_cast<std::int16_t>(std::clamp(version, -32768.0, 32767.0));
        QString text = shown;
        text.remove(QStringLiteral("\r\n"));
        m_view.firmware = QStringLiteral("Firmware ") + text;
        status(text);
    } else if (line.contains("Relays")) {
        const bool on = line.contains("ON");
        m_view.ant = on ? Lamp::Black : Lamp::Green;
        m_view.cal = on ? Lamp::Green : Lamp::Black;
        RelaysReplied = true;
        status(barred);
    } else if (line.contains("N =")) {
        AttenuatorReplied = true;
        status(barred);
    } else if (SequenceActive && StepMarker == -1 &&
               (line.contains("63") || bare == QLatin1String("Temp = 1 kK") || line.contains("61"))) {
        // The first report of a run opens step 0; later ones cannot restart it.
        m_view.ant = Lamp::Black;
        m_view.cal = Lamp::Green;
        m_view.steps[0] = Lamp::Green;
        m_s.host.SetCalTemp(0, 290);
        StepMarker = 0;
        // State 1 asks Timer1_Timer to begin a new count at its next tick.
        StepTimerState = 1;
        setTimer1(true);
        changed();
    } else if (line.contains("dB")) {
        if (SequenceActive)
            nextStep();
        else
            status(shown);
    }
}

// Called for a dB report during a run, which means that the calibrator has moved to its next step.
// The marker stops rising at 17, and from 16 on the lamp of step 0 is lit, since the attenuations
// end with step 15. After a cancel request the lamps stay as they are.
void NoiseCalibrator::nextStep() {
    if (StepMarker <= 16) {
        ++StepMarker;
        StepTimerState = 1;
        setTimer1(true);
    }
    if (StepMarker >= 1 && !CancelRequested) {
        m_view.steps.fill(Lamp::Black);
        if (StepMarker < 16) {
            m_view.steps[static_cast<size_t>(StepMarker)] = Lamp::Green;
            m_s.host.SetCalTemp(StepMarker, m_s.host.CalTemp(StepMarker));
        } else {
            m_view.steps[0] = Lamp::Green;
        }
        changed();
    }
}

// Runs the measuring window through StepTimerState: 1 is armed, 2 is counting, 3 is finished. The
// first tick after a report only resets the count. With a duration of 10, the second tick makes
// StepTicks 1 and raises CalibrationRunning, and the tenth makes it 9, which is above 8 and drops
// the flag again. The window is thus about eight seconds, with the time just after the step change
// left out.
void NoiseCalibrator::Timer1_Timer() {
    if (StepTimerState == 1) {
        StepTicks = 0;
        StepTimerState = 2;
        return;
    }
    if (StepTimerState != 2)
        return;
    m_s.run.CalibrationRunning = true;
    ++StepTicks;
    if (StepTicks <= CalStepDuration - 2)
        return;
    m_s.run.CalibrationRunning = false;
    StepTimerState = 3;
    setTimer1(false);
    // Step 15 is the 0 dB step and the last one measured, so its closed window ends the run.
    if (StepMarker >= 15)
        endOfRun();
}

void NoiseCalibrator::endOfRun() {
    m_view.ant = Lamp::Green;
    m_view.cal = Lamp::Black;
    ClearLEDs();
    m_s.run.CalibrationRunning = false;
    // Dropped before the result is processed, so a further dB line shows as status text and no
    // longer moves the steps.
    SequenceActive = false;
    if (m_s.recording.LiveSaving()) {
        const common::Result<void> saved = m_s.host.ProcessCal();
        status(saved ? QStringLiteral("finished calibration") : saved.errorText());
    } else {
        // The calibration file is named after the live data file: without one nothing is saved.
        const QString text = QStringLiteral("Calibration not saved: live saving is off");
        status(text);
        m_s.log.AddtoLog(text);
    }
}

void NoiseCalibrator::cmdRunCal_Click() {
    if (m_s.options.CalibrationPoint != 0) {
        setTimer1(false);
        CancelRequested = false;
        RunCal();
        return;
    }
    // A point entered here does not start the run; that takes another click.
    mnuCalPoint_Click();
    if (m_s.options.CalibrationPoint < 1'000'000)
        m_s.prompts.message(
            QStringLiteral(
                "A calibration top temperature of above 1000000 ( 1 million ) degrees K is required."),
            QStringLiteral("Calibration Point not Set!"), platform::MsgButtons::Ok,
            platform::MsgIcon::Critical);
}

void NoiseCalibrator::RunCal() {
    setTimer1(false);
    if (m_port->isOpen()) {
        m_port->flush();
    } else if (!m_unloaded) {
        m_port->setPortNumber(m_portNumber);
        m_port->setSettings(QStringLiteral("19200,n,8,1"));
        m_port->open();
    }
    ClearLEDs();
    // Half a line left from before the run would otherwise be joined to the first reply.
    ReplyBuffer.clear();
    // Has to follow ClearLEDs, which sets the marker to 0. Minus one tells handleLine that step 0
    // has not been opened yet.
    StepMarker = -1;
    m_s.host.EraseCalArrays();
    // A run started by hand also ends a pending delayed start.
    setDelayTimer(false);
    DurationReplied = false;
    readStepDuration();
    if (!m_port->isOpen())
        ConnectToCalibrator();
    status(QStringLiteral("Setting step duration to ") + common::strText(CalStepDuration) +
           QStringLiteral(" secs."));
    send("P" + common::plainText(CalStepDuration).toLatin1());
    // The reply is the line containing "ms". If it does not come, the run goes on without a
    // message.
    waitFor(kReplyWaitMs, &DurationReplied);
    status(QStringLiteral("Performing Calibration."));
    m_s.log.AddtoLog(QStringLiteral("Performing Calibration."));
    if (!m_port->isOpen())
        ConnectToCalibrator();
    // Set before the space goes out, because handleLine accepts the report that opens step 0 only
    // while this is true. It also blocks the manual attenuator and step duration commands.
    SequenceActive = true;
    send(" ");
    // With no flag to end it early, the full two seconds pass between the space and the S.
    waitFor(2000, nullptr);
    if (!m_port->isOpen())
        ConnectToCalibrator();
    send("S");
}

void NoiseCalibrator::cmdCancel_Click() {
    // The state and the timers are reset first, so that no tick can raise CalibrationRunning again
    // while the C command goes out and the short wait runs.
    StepTimerState = 0;
    setTimer1(false);
    setDelayTimer(false);
    if (m_port->isOpen()) {
        CancelRequested = true;
        send("C");
        (void)m_s.wait.wait(1);
    }
    m_s.run.CalibrationRunning = false;
    // The text depends on TestMode, so it has to be chosen before the flag is cleared.
    status(TestMode ? QStringLiteral("Test Mode Canceled") : QStringLiteral("Calibration Canceled."));
    TestMode = false;
    m_view.ant = Lamp::Green;
    m_view.cal = Lamp::Black;
    ClearLEDs();
    SequenceActive = false;
}

void NoiseCalibrator::InitDelayedCal() {
    if (TestMode) {
        status(QStringLiteral("Test Mode in effect..."));
        return;
    }
    // CalDelay is in minutes: 1.5 gives 90 seconds. CalTime stays in local time, which
    // DelayTimer_Timer compares with the clock.
    CalTime = m_s.clock.localNow().addSecs(static_cast<qint64>(std::llround(m_s.options.CalDelay * 60)));
    setDelayTimer(true);
    // UTCorrection is a fraction of a day: 0.25 moves the shown time on by six hours. Only this
    // message uses the result.
    const QDateTime ut =
        CalTime.addMSecs(static_cast<qint64>(std::llround(m_s.shell.UTCorrection * 86'400'000.0)));
    status(QStringLiteral("Cal scheduled at ") + ut.toString(QStringLiteral("HH:mm:ss")));
}

void NoiseCalibrator::DelayTimer_Timer() {
    if (!m_delayOn)
        return;
    const QDateTime now = m_s.clock.localNow();
    const qint64 left = std::max<qint64>(0, now.secsTo(CalTime));
    // Shows minutes and seconds with whole hours left out: 3725 seconds appear as 02:05.
    status(QStringLiteral("Cal scheduled in ") + QStringLiteral("%1:%2")
                                                     .arg(left / 60 % 60, 2, 10, QLatin1Char('0'))
                                                     .arg(left % 60, 2, 10, QLatin1Char('0')));
    // Compares the times themselves, because secsTo counts whole seconds and can give 0 with part
    // of a second still to go.
    if (now >= CalTime) {
        setDelayTimer(false);
        RunCal();
    }
}

void NoiseCalibrator::chkRunDelayedCal_Click(bool checked) {
    m_s.options.RunDelayedCal = checked;
    m_view.runDelayed = checked;
    storeRunDelayedCal(m_s.settings, checked);
}

// The box and the store keep the text as typed, while the option takes its number. A delayed start
// that is already counting keeps its CalTime.
void NoiseCalibrator::txtDelay_Change(const QString& text) {
    m_s.options.CalDelay = common::val(text);
    m_view.delayBox = text;
    storeCalDelay(m_s.settings, text);
}

void NoiseCalibrator::mnuCableLoss_Click() {
    const auto answer =
        m_s.prompts.input(QStringLiteral("Enter Losses in dB from the antenna to calibrator."), QString(),
                          common::strText(m_s.options.CalLoss));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // A non-numeric answer keeps the loss.
    const auto loss = common::leadingNumber(QStringView(*answer));
    if (!loss)
        return;
    m_s.options.CalLoss = *loss;
    storeCalLoss(m_s.settings, *loss);
    // Decibels to a power ratio: 3 dB gives about 1.995 and 10 dB gives 10.
    m_s.options.CalLossFactor = std::pow(10.0, *loss / 10.0);
    showLoss();
}

void NoiseCalibrator::mnuStepDuration_Click() {
    // The duration sets the tick limit in Timer1_Timer, so a change in the middle of a run would
    // make its steps unequal.
    if (SequenceActive)
        return;
    if (!m_port->isOpen())
        ConnectToCalibrator();
    const auto answer = m_s.prompts.input(QStringLiteral("Enter Step duration of 4 or greater seconds."),
                                          QStringLiteral("Step Duration"), common::strText(CalStepDuration));
    // Timer1_Timer takes 2 off the duration, so the minimum of 4 leaves a window of about two
    // seconds.
    if (!answer || answer->isEmpty() || common::val(*answer) < 4)
        return;
    CalStepDuration = common::val(*answer);
    // Stored before the port is checked, so the new duration holds without a connection; RunCal
    // reads it back and sends it.
    storeStepDuration(m_s.settings, CalStepDuration);
    showDuration();
    DurationReplied = false;
    if (!m_port->isOpen()) {
        m_s.prompts.message(kPortNotOpen);
        return;
    }
    send("P" + answer->toLatin1());
    waitFor(kDurationWaitMs, &DurationReplied);
    if (!DurationReplied)
        m_s.prompts.message(QStringLiteral("Timed Out setting step duration"));
}

void NoiseCalibrator::mnuCalPoint_Click() {
    const auto answer = m_s.prompts.input(
        QStringLiteral("Enter the calibration temperature of your MK2 calibrator. This is the unattenuated "
                       "output level from the calibrator expressed in degrees Kelvin."),
        QStringLiteral("Set Cal Point"), common::strText(m_s.options.CalibrationPoint));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // A non-numeric answer keeps the point.
    const auto point = common::leadingNumber(QStringView(*answer));
    // An entry of 0 is dropped without a message, 500000 gets the error below, and 1000000 itself
    // is accepted. A refused entry leaves the previous point in force.
    if (!point || *point == 0)
        return;
    if (*point < 1'000'000) {
        m_s.prompts.message(
            QStringLiteral("A calibration temperature of above 1000000 ( 1 million ) degrees K is required."),
            QStringLiteral("Calibration Point not Set!"), platform::MsgButtons::Ok,
            platform::MsgIcon::Critical);
        return;
    }
    m_s.options.CalibrationPoint = *point;
    acquisition::storeCalibrationPoint(m_s.settings, *point);
    m_s.calibration.FillCalTemp(m_s.options.CalibrationPoint);
    showTemperatures();
}

void NoiseCalibrator::mnuTestMode_Click() {
    // The cancel clears TestMode, so the flag has to be set after it. It also ends a run in
    // progress and a pending delayed start.
    cmdCancel_Click();
    TestMode = true;
    if (!m_port->isOpen())
        ConnectToCalibrator();
    if (!m_port->isOpen()) {
        m_s.prompts.message(kPortNotOpen);
        return;
    }
    send("N0");
    // Replies are discarded in test mode, so no flag could end this wait; it lasts a fixed second.
    waitFor(1000, nullptr);
    m_view.ant = Lamp::Black;
    m_view.cal = Lamp::Green;
    status(QStringLiteral("Hit Cancel to Stop Test Mode."));
}

void NoiseCalibrator::mnuPlot_Click() {
    if (!m_s.host.CalFileName().isEmpty())
        m_s.host.PlotCal();
}

void NoiseCalibrator::loadFile(const QString& path) {
    if (!path.isEmpty())
        m_s.calibration.LoadCalibrationFile(path);
}

void NoiseCalibrator::cmdErasePlot_Click() {
    PlotShown = false;
    m_curves.clear();
    Q_EMIT plotChanged();
}

// Adds a curve to those already held; cmdErasePlot_Click clears them all. Values keep their step
// index and index 0 is skipped. A short vector leaves the remaining steps at 0: ten values fill
// steps 1 to 9.
void NoiseCalibrator::DrawCal(const std::vector<double>& calu) {
    CalCurve curve;
    for (size_t k = 1; k <= 15 && k < calu.size(); ++k)
        curve.values[k] = calu[k];
    auto* random = QRandomGenerator::global();
    // Red falls between 0 and 125, green and blue between 100 and 225, so the colour is neither
    // black nor white.
    curve.colour = QColor(static_cast<int>(std::lround(125 * random->generateDouble())),
                          static_cast<int>(std::lround(125 * random->generateDouble() + 100)),
                          static_cast<int>(std::lround(125 * random->generateDouble() + 100)));
    m_curves.push_back(curve);
    PlotShown = true;
    Q_EMIT plotChanged();
}

void NoiseCalibrator::plotMouseMove(double y) {
    if (!PlotShown || SequenceActive)
        return;
    // The temperature is read for the middle of the band: limits of 18 and 30 give 24.
    const double centre = m_s.run.LowF + (m_s.run.HiF - m_s.run.LowF) / 2;
    const QString temperature = kelvinText(m_s.calibration.GetTempKelvin(centre, y));
    // During a measuring window or in test mode the status line keeps its own message.
    if (m_s.run.CalibrationRunning || TestMode)
        return;
    status(QStringLiteral(" ADC ") + common::strText(std::floor(y)) + QStringLiteral("  Temp: ") +
           temperature);
}

}  // namespace spectrograph::instruments
