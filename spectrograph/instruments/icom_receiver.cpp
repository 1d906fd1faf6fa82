/*
 * Runs the Icom panel: its displayed state, its buttons and the command exchange with the radio.
 * Each radio operation follows one path: open the port if it is closed, send a framed body,
 * collect the reply in Get8500Response, decode it, and put the port back as it was. Flags turn
 * away a second read, tuning or mode operation while one waits. Mode, volume and noise blanker
 * follow a command only after the radio's exact OK frame, and callbacks then tell the owner what
 * holds.
 */
#include "spectrograph/instruments/icom_receiver.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/instruments/civ_protocol.h"
#include "spectrograph/instruments/icom_settings.h"

namespace spectrograph::instruments {

namespace {
constexpr int kReplyWaitMs = 5000;
// One-byte results that stand in for a frame. A real frame starts with FE and ends with FD, so it
// can't equal one of them.
const QByteArray kTimeOut = QByteArrayLiteral("T");
const QByteArray kPortClosed = QByteArrayLiteral("P");
const QByteArray kNoFrame = QByteArrayLiteral("E");
const QByteArray kBusy = QByteArrayLiteral("B");

// kNoFrame is not tested here; the callers' length checks turn that single byte away.
bool isFailureLetter(const QByteArray& reply) {
    return reply == kTimeOut || reply == kPortClosed || reply == kBusy;
}
QString mhzText(double mhz) {
    return common::formatNumber(mhz, u"00.000000");
}
}  // namespace

IcomReceiver::IcomReceiver(std::unique_ptr<platform::SerialPort> port, platform::SettingsStore& settings,
                           platform::UserPrompts& prompts, platform::UiWait& wait,
                           std::function<bool()> localControl, IcomNeighbours neighbours, QObject* parent)
    : QObject(parent),
      m_port(std::move(port)),
      m_settings(settings),
      m_prompts(prompts),
      m_wait(wait),
      m_localControl(std::move(localControl)),
      m_n(std::move(neighbours)) {}

IcomReceiver::~IcomReceiver() {
    if (m_port->isOpen())
        m_port->close();
}

void IcomReceiver::status(const QString& text) {
    m_view.LBLS = text;
    changed();
}

// The address chosen here goes into each later request and into the OK frame expected back, so a
// confirmation from another address does not count.
void IcomReceiver::chooseModel(char radio) {
    m_radio = radio;
    m_view.r8500Checked = radio == civ::kR8500;
    m_view.caption = m_view.r8500Checked ? QStringLiteral("ICOM R8500") : QStringLiteral("ICOM R75");
    changed();
}

// Without a stored port the one after the receiver's is taken: receiver on 3, Icom on 4. A
// conflict can therefore come only from a stored port.
void IcomReceiver::load(int receiverPort) {
    chooseModel(storedIcomModel(m_settings));
    m_comPort = storedIcomPort(m_settings).value_or(receiverPort + 1);
    if (m_comPort == receiverPort) {
        m_prompts.message(
            QStringLiteral("There is a conflict between the ICOM comport: ") + common::strText(m_comPort) +
            QStringLiteral("\r\nand the spectrograph receiver comport: ") + common::strText(receiverPort) +
            QStringLiteral("\r\n\r\nPlease resolve the conflict."));
        mnuComPort_Click();
    }
    m_port->setPortNumber(m_comPort);
    R8500TuneInc = storedTuneStep(m_settings);
    m_view.LBLinc = QString::number(R8500TuneInc);
    m_view.LBLS.clear();
    // Read after a port conflict was settled: settling it may have stored the blanker.
    NB = storedNoiseBlanker(m_settings);
    changed();
    Init8500();
}

// Leaves the port open, so later operations find it open and don't close it. If it can't be
// opened, the steps still run through quickly, because Get8500Response returns at once on a closed
// port.
void IcomReceiver::Init8500() {
    status(QStringLiteral("Initializing..Wait."));
    m_port->setPortNumber(m_comPort);
    m_port->setSettings(QStringLiteral("9600,N,8,1"));
    if (!m_port->isOpen())
        m_port->open();
    Get8500Status();
    // Set before the command, so that a refused or unanswered command still reports the stored
    // volume.
    R8500Vol = storedIcomVolume(m_settings);
    Set8500Vol(R8500Vol);
    Set8500NB(NB);
    status(QStringLiteral("Finished Initializing."));
}

void IcomReceiver::Get8500Status() {
    (void)Read8500F();
    Get8500Mode();
}

// Returns whether the port was already open. The caller hands this to restorePort, which closes
// the port only if this operation opened it.
bool IcomReceiver::openForOperation() {
    const bool wasOpen = m_port->isOpen();
    if (!wasOpen) {
        m_port->setPortNumber(m_comPort);
        m_port->setSettings(QStringLiteral("9600,N,8,1"));
        m_port->open();
    }
    return wasOpen;
}

void IcomReceiver::restorePort(bool wasOpen) {
    if (!wasOpen && m_port->isOpen())
        m_port->close();
}

bool IcomReceiver::send(const QByteArray& body) {
    if (!m_port->isOpen())
        return false;
    return m_port->write(civ::requestFrame(m_radio, body)) >= 0;
}

// Waits for one reply and returns its last complete frame, or a failure letter. Callers turn the
// text back with toLatin1(), which restores the same bytes because Latin-1 maps each byte to one
// character.
QString IcomReceiver::Get8500Response() {
    // Returned as Latin-1 text, one character a byte.
    auto asText = [](const QByteArray& bytes) { return QString::fromLatin1(bytes); };
    // One reply at a time: a second collector would take bytes the first is waiting for.
    if (R8500GettingResponse) {
        status(QStringLiteral("response routine busy"));
        return asText(kBusy);
    }
    if (!m_port->isOpen()) {
        status(QStringLiteral("Com Port Closed"));
        return asText(kPortClosed);
    }
    R8500GettingResponse = true;
    QByteArray collected;
    // The condition also gathers the input, so a reply arriving in pieces is joined. It ends on a
    // frame addressed to this controller, not on the first FD, so the request's own echo does not
    // end the wait. The size limit stops the wait when data keeps coming without a reply.
    m_wait.wait(kReplyWaitMs, [&] {
        if (m_port->isOpen() && m_port->inputCount() > 0)
            collected += m_port->readAll();
        return civ::holdsReply(collected) || collected.size() > 4096;
    });
    R8500GettingResponse = false;
    // No end byte at all counts as a time-out, even if some bytes came in.
    if (!collected.contains(static_cast<char>(0xFD))) {
        status(QStringLiteral("8500 Response Time Out"));
        return asText(kTimeOut);
    }
    // Drops what stands before the last frame, such as an echo: FE FE 4A E0 04 FD FE FE E0 4A 04
    // 02 02 FD leaves the part from the second FE FE on.
    const auto frame = civ::lastFrame(collected);
    if (!frame) {
        status(QStringLiteral("error reading 8500"));
        return asText(kNoFrame);
    }
    return asText(*frame);
}

// Returns the frequency in Hz, or 0 when a read is already running or the reply is unusable. The
// early return for a running read calls no callback; otherwise both run, even after a failure, so
// the owner's busy state is cleared.
std::int32_t IcomReceiver::Read8500F() {
    if (R8500ReadingF)
        return 0;
    R8500ReadingF = true;
    const bool wasOpen = openForOperation();
    // Discards leftover input, so an older answer isn't taken for this one.
    if (m_port->isOpen())
        (void)m_port->readAll();
    send(QByteArray(1, 0x03));
    const QByteArray reply = Get8500Response().toLatin1();
    std::int64_t decoded = 0;
    // A full answer has 11 bytes: FE FE E0 4A 03, five of frequency, FD. An echo has 6 and is
    // refused. The five bytes before FD are the digits, lowest pair first: 00 00 50 45 01 is
    // 145,500,000 Hz.
    if (!isFailureLetter(reply) && reply.size() > 10)
        decoded = civ::decodeFrequency(reply.mid(reply.size() - 6, 5));
    // A reading beyond what a 32-bit Hz value holds is refused, not wrapped.
    if (decoded > std::numeric_limits<std::int32_t>::max())
        decoded = 0;
    // Values up to 1000 Hz are not stored or shown, though they are still returned. A good reading
    // also clears a half-typed keypad entry.
    if (decoded > 1000) {
        Frequency = static_cast<std::int32_t>(decoded);
        m_view.LBLF.clear();
        m_view.TxtF = mhzText(static_cast<double>(decoded) / 1e6);
        changed();
    }
    // The port and the flag are released before the callbacks, so a callback may start another
    // read.
    restorePort(wasOpen);
    R8500ReadingF = false;
    if (m_n.Reset8500Busy)
        m_n.Reset8500Busy();
    if (m_n.frequencyRead)
        m_n.frequencyRead(decoded);
    return static_cast<std::int32_t>(decoded);
}

// Tunes to the nearest whole kHz; 7,001,500 Hz becomes 7,002,000. The range is checked before the
// busy callback, so a refused frequency leaves the busy state alone. After a tuning the busy state
// stays set until Read8500F clears it.
void IcomReceiver::Tune8500(std::int64_t hz) {
    if (R8500Tuning)
        return;
    const auto tuned = civ::tuningHz(static_cast<double>(hz));
    const auto data = tuned ? civ::encodeFrequency(*tuned) : std::nullopt;
    if (!data) {
        status(QStringLiteral("Frequency out of range"));
        return;
    }
    if (m_n.Set8500Busy)
        m_n.Set8500Busy();
    R8500Tuning = true;
    m_view.TxtFEnabled = false;
    changed();
    const bool wasOpen = openForOperation();
    if (m_port->isOpen())
        m_port->flush();
    send(QByteArray(1, 0x05) + *data);
    // Cleared before the wait, so that an error text from Get8500Response stays visible. The reply
    // itself is not evaluated; waiting for it keeps it from being left for the next command.
    status(QString());
    (void)Get8500Response();
    restorePort(wasOpen);
    R8500Tuning = false;
    m_view.TxtFEnabled = true;
    changed();
}

void IcomReceiver::Get8500Mode() {
    if (R8500GettingMode)
        return;
    R8500GettingMode = true;
    const bool wasOpen = openForOperation();
    if (m_port->isOpen())
        m_port->flush();
    send(QByteArray(1, 0x04));
    const QByteArray reply = Get8500Response().toLatin1();
    // A mode answer has 8 bytes: FE FE E0 4A 04 02 02 FD. Without the final FD its last six hex
    // digits are 040202: the command 04 and the table code 0202. An echo of the request has 6
    // bytes and is turned away here.
    if (!isFailureLetter(reply) && reply.size() > 7) {
        QString hex = civ::DecodeResponse(reply);
        hex.chop(2);
        hex = hex.right(6);
        if (hex.startsWith(QLatin1String("04"))) {
            // A code missing from the table keeps the label shown before.
            const QString label = civ::modeLabel(hex.right(4));
            if (!label.isEmpty())
                m_view.LBLmode = label;
        }
        R8500mode = m_view.LBLmode;
        changed();
    }
    restorePort(wasOpen);
    R8500GettingMode = false;
}

// Does nothing without local control. It shares its flag with Get8500Mode, so reading and changing
// the mode can't overlap.
void IcomReceiver::Set8500Mode(const QString& label) {
    if (!m_localControl() || R8500GettingMode)
        return;
    R8500GettingMode = true;
    const bool wasOpen = openForOperation();
    if (m_port->isOpen())
        m_port->flush();
    const QString code = civ::modeCode(label);
    QByteArray body(1, 0x06);
    // The second and fourth digits of the code are the two data bytes: 0202 sends 06 02 02.
    body.append(static_cast<char>(code.at(1).digitValue()))
        .append(static_cast<char>(code.at(3).digitValue()));
    send(body);
    const QByteArray reply = Get8500Response().toLatin1();
    if (reply == civ::okFrame(m_radio)) {
        m_view.LBLmode = label;
        status(QStringLiteral("mode changed"));
    } else {
        status(QStringLiteral("mode change failed"));
    }
    restorePort(wasOpen);
    R8500GettingMode = false;
    // Announced after a failure too; the label is then the unchanged one, which brings listeners
    // back to the old mode.
    if (m_n.modeChanged)
        m_n.modeChanged(m_view.LBLmode);
}

// Sends 14 01 and two BCD bytes; 128 goes out as 14 01 01 28. R8500Vol, the display and the
// setting change only on the OK frame. The callback runs on each path with R8500Vol, so a refusal
// reports the volume still in force.
void IcomReceiver::Set8500Vol(int volume) {
    const auto data = civ::encodeVolume(volume);
    if (!data) {
        status(QStringLiteral("Volume out of range: ") + common::strText(volume));
        if (m_n.volumeChanged)
            m_n.volumeChanged(R8500Vol);
        return;
    }
    const bool wasOpen = openForOperation();
    send(QByteArrayLiteral("\x14\x01") + *data);
    const QByteArray reply = Get8500Response().toLatin1();
    // Remains as the status unless the OK text below replaces it, so a failed command shows its
    // reply in hex; a time-out, the letter T, reads 54.
    status(civ::DecodeResponse(reply));
    if (reply == civ::okFrame(m_radio)) {
        R8500Vol = static_cast<std::int16_t>(volume);
        m_view.txtVol = common::strText(volume);
        storeIcomVolume(m_settings, volume);
        status(QStringLiteral("vol set to ") + common::strText(volume));
    }
    restorePort(wasOpen);
    if (m_n.volumeChanged)
        m_n.volumeChanged(R8500Vol);
}

void IcomReceiver::Set8500NB(int state) {
    const bool wasOpen = openForOperation();
    send(state != 0 ? QByteArrayLiteral("\x16\x21") : QByteArrayLiteral("\x16\x20"));
    const QByteArray reply = Get8500Response().toLatin1();
    // The setting follows the radio: written once it confirmed.
    if (reply == civ::okFrame(m_radio)) {
        // LBLNB_Click decides by whether this text is empty, so it must follow the confirmed
        // state.
        m_view.LBLnbDisplay = state == 1 ? QStringLiteral("NB") : QString();
        NB = static_cast<std::int16_t>(state);
        storeNoiseBlanker(m_settings, state);
        changed();
    }
    restorePort(wasOpen);
}

// This and the next three methods display values reported from elsewhere; they send nothing to the
// radio and store no setting.
void IcomReceiver::showNoiseBlanker(int state) {
    NB = static_cast<std::int16_t>(state);
    m_view.LBLnbDisplay = state == 1 ? QStringLiteral("NB") : QString();
    changed();
}

void IcomReceiver::showMode(const QString& mode) {
    m_view.LBLmode = mode.trimmed();
    R8500mode = mode;
    changed();
}

void IcomReceiver::showVolume(const QString& text, int volume) {
    m_view.txtVol = text.trimmed();
    R8500Vol = static_cast<std::int16_t>(volume);
    changed();
}

// Frequency keeps the last value read from the radio; step() works from the text set here.
void IcomReceiver::showFrequency(std::int32_t hz) {
    m_view.TxtF = common::formatNumber(hz / 1e6, u"##0.000000");
    changed();
}

// Shows the wanted frequency at once. With readBack the text is then replaced by what the radio
// reports: 7.0015 is tuned as 7.002 and shown so. If that reading fails, the wanted value stays.
void IcomReceiver::tuneTo(double mhz, bool readBack) {
    m_view.TxtF = mhzText(mhz);
    changed();
    const double hz = std::round(mhz * 1e6);
    // Converting a double too large for the integer type, or one that isn't finite, is undefined
    // in C++, so -1 is passed instead.
    Tune8500(std::isfinite(hz) && std::abs(hz) < 1e15 ? static_cast<std::int64_t>(hz) : -1);
    if (readBack)
        (void)Read8500F();
}

void IcomReceiver::TxtFEnter(const QString& text) {
    if (R8500Tuning)
        return;
    tuneTo(common::val(text), true);
}

void IcomReceiver::keypad(const QString& key) {
    m_view.LBLF += key;
    changed();
}

void IcomReceiver::LBLCE_Click(bool rightButton) {
    if (rightButton)
        m_view.LBLF.clear();
    else if (!m_view.LBLF.isEmpty())
        m_view.LBLF.chop(1);
    changed();
}

void IcomReceiver::LBLEnter_Click() {
    if (m_view.LBLF.isEmpty())
        return;
    const double mhz = common::val(m_view.LBLF);
    // Cleared after the value is taken, so the next key starts a new entry.
    m_view.LBLF.clear();
    tuneTo(mhz, false);
}

void IcomReceiver::step(int direction, bool fast) {
    if (R8500Tuning)
        return;
    // The step is in kHz and the text in MHz: a step of 10, fast, moves by 10 / 1000 * 10 = 0.1
    // MHz. The sign of direction gives the way.
    const double stepMhz = R8500TuneInc / 1000.0 * (fast ? 10 : 1);
    tuneTo(common::val(m_view.TxtF) + direction * stepMhz, true);
}

// The step buttons move only between the exact values 1, 10 and 100.
void IcomReceiver::changeTuneInc(bool up) {
    // 0 stands for no change: up from 100, down from 1, or a step that is none of the three.
    const double next = up ? (R8500TuneInc == 1    ? 10
                              : R8500TuneInc == 10 ? 100
                                                   : 0)
                           : (R8500TuneInc == 100  ? 10
                              : R8500TuneInc == 10 ? 1
                                                   : 0);
    if (next == 0)
        return;
    R8500TuneInc = next;
    m_view.LBLinc = QString::number(R8500TuneInc);
    storeTuneStep(m_settings, m_view.LBLinc);
    changed();
}

void IcomReceiver::LBLincUp_Click() {
    changeTuneInc(true);
}

void IcomReceiver::LBLincDown_Click() {
    changeTuneInc(false);
}

namespace {
// The next label in a button's cycle; the first when the mode is not in it.
QString nextInCycle(const QString& mode, const QStringList& cycle) {
    // The match is exact, including the double spaces in some labels. The remainder wraps the last
    // entry to the first: index 2 of 3 gives 0.
    const qsizetype i = cycle.indexOf(mode);
    return i < 0 ? cycle.first() : cycle[(i + 1) % cycle.size()];
}
}  // namespace

void IcomReceiver::LBLam_Click() {
    // Asks the radio first, so the cycle goes on from its present mode even if that was changed at
    // the radio. The other cycling mode buttons do the same.
    Get8500Mode();
    status(QStringLiteral("changing mode"));
    Set8500Mode(
        nextInCycle(m_view.LBLmode, {QStringLiteral("AM 5.5 kHz"), QStringLiteral("AM narrow  2.2 kHz"),
                                     QStringLiteral("AM wide  12 kHz")}));
}

void IcomReceiver::LBLFM_Click() {
    Get8500Mode();
    status(QStringLiteral("changing mode"));
    const QString next = m_view.LBLmode == QLatin1String("FM 12 kHz") ? QStringLiteral("FM narrow  5.5 kHz")
                                                                      : QStringLiteral("FM 12 kHz");
    Set8500Mode(next);
}

void IcomReceiver::LBLssb_Click() {
    Get8500Mode();
    status(QStringLiteral("changing mode"));
    Set8500Mode(
        nextInCycle(m_view.LBLmode, {QStringLiteral("USB 2.2 kHz"), QStringLiteral("CW 2.2 kHz"),
                                     QStringLiteral("CW narrow 0.5 kHz"), QStringLiteral("LSB 2.2 kHz")}));
}

void IcomReceiver::LBLWFM_Click() {
    status(QStringLiteral("changing mode"));
    Set8500Mode(QStringLiteral("WFM 150 kHz"));
}

void IcomReceiver::LBLNB_Click() {
    Set8500NB(m_view.LBLnbDisplay.isEmpty() ? 1 : 0);
}

void IcomReceiver::LBLvUp_Click() {
    // 245 is the last value from which a step of 10 stays within 255; from 250 the button does
    // nothing.
    if (R8500Vol <= 245)
        Set8500Vol(R8500Vol + 10);
}

void IcomReceiver::LBLvDown_Click() {
    if (R8500Vol >= 10)
        Set8500Vol(R8500Vol - 10);
}

void IcomReceiver::txtVolEnter(const QString& text) {
    // Rounded before the range check: 254.5 becomes 254, while 255.5 becomes 256 and is refused,
    // which puts the current volume back in the box.
    const double volume = common::roundHalfEven(common::val(text));
    if (volume >= 0 && volume <= 255) {
        Set8500Vol(static_cast<int>(volume));
    } else {
        m_view.txtVol = common::strText(R8500Vol);
        changed();
    }
}

void IcomReceiver::LBLPower_Click() {
    storeIcomPowerOn(m_settings);
}

void IcomReceiver::mnuR8500_Click() {
    // Changes the address for the commands that follow; the radio is not initialized again.
    chooseModel(civ::kR8500);
    storeIcomModel(m_settings, civ::kR8500);
}

void IcomReceiver::mnuR75_Click() {
    chooseModel(civ::kR75);
    storeIcomModel(m_settings, civ::kR75);
}

void IcomReceiver::mnuComPort_Click() {
    const auto answer = m_prompts.input(QStringLiteral("Enter the Com Port for the ICOM "),
                                        QStringLiteral("Configure Com Port"), common::strText(m_comPort));
    const double value = common::roundHalfEven(answer ? common::val(*answer) : 0);
    m_comPort = value >= 1 && value <= 255 ? static_cast<int>(value) : 1;
    // Closed first, because Init8500 opens the port only when it finds it closed; otherwise the
    // old port would stay in use.
    if (m_port->isOpen())
        m_port->close();
    m_port->setPortNumber(m_comPort);
    Init8500();
    storeIcomPort(m_settings, m_comPort);
}

}  // namespace spectrograph::instruments
