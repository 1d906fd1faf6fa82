// Server mode: slots, dispatch and senders.

#include "spectrograph/network/net_server.h"
#include "spectrograph/network/waiter.h"

#include <QTimer>

#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/run_control.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {
namespace {

// Connections beyond the client limit the system holds so they can be told the server is full.
constexpr int kExtraBacklog = 64;

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");

QString num(double v) {
    return common::strText(v);
}

}  // namespace

void closeAndForget(std::unique_ptr<platform::TcpSocket> socket) {
    platform::TcpSocket* raw = socket.release();
    QObject::connect(raw, &platform::TcpSocket::disconnected, raw, &QObject::deleteLater);
    raw->close();
    // A peer that never completes the close is dropped after a while.
    QTimer::singleShot(10'000, raw, &QObject::deleteLater);
}

bool ignoredWhileScanning(int code) {
    return code == 5005 || code == 5006 || code == 5039 || code == 5040;
}

bool isControlCode(int code) {
    switch (code) {
        case 5003:
        case 5004:
        case 5005:
        case 5006:
        case 5010:
        case 5011:
        case 5039:
        case 5040:
        case 5041:
        case 5042:
        case 5043:
        case 7000:
            return true;
        default:
            return false;
    }
}

NetServer::NetServer(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {
    createSlotTables();
}

NetServer::~NetServer() {
    for (auto& slot : m_slots) {
        if (slot.socket) {
            QObject::disconnect(slot.socket.get(), nullptr, this, nullptr);
            slot.socket->abort();
        }
    }
}

bool NetServer::serverMode() const {
    return m_s.run.OpMode == static_cast<int>(state::OperatingMode::Server);
}

void NetServer::createSlotTables() {
    int maxClients = m_s.options.MaxClients;
    if (maxClients < 1 || maxClients > 999)
        maxClients = 5;
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (m_slots[i].socket)
            freeSlot(i);
    }
    m_slots.clear();
    m_slots.resize(static_cast<size_t>(maxClients) + 1);
}

bool NetServer::startListening() {
    if (!m_listener) {
        m_listener = m_s.makeListener();
        connect(m_listener.get(), &platform::TcpListener::accepted, this, &NetServer::onAccepted);
    }
    QString address = m_s.options.LocalIP.trimmed();
    if (address.isEmpty())
        address = QStringLiteral("0.0.0.0");
    m_s.options.LocalIP = address;
    const double portValue = m_s.options.LocalServerPort;
    const std::uint16_t port =
        (portValue >= 0 && portValue <= 65535) ? static_cast<std::uint16_t>(portValue) : kDefaultServerPort;
    // Every client up to the limit, and some beyond it to be told so, may connect at the same instant.
    m_listener->setBacklog(static_cast<int>(m_slots.size()) + kExtraBacklog);
    if (!m_listener->listen(address, port)) {
        status(QStringLiteral("Cannot listen on port%1: %2").arg(num(port), m_listener->errorString()), true);
        return false;
    }
    status(QStringLiteral("Local IP = ") + address, false);
    m_s.log.AddtoLog(QStringLiteral("Listening on ") + address + QStringLiteral(" Port:") +
                     num(m_listener->port()));
    return true;
}

void NetServer::stopListening() {
    if (m_listener)
        m_listener->close();
}

bool NetServer::isListening() const {
    return m_listener && m_listener->isListening();
}
std::uint16_t NetServer::listeningPort() const {
    return m_listener ? m_listener->port() : 0;
}

void NetServer::onAccepted() {
    while (auto socket = m_listener->nextPendingConnection()) {
        ++m_accepted;
        AddNewClient(std::move(socket));
        status(QStringLiteral("Accepted User on Socket ID ") + num(m_accepted), false);
    }
}

void NetServer::AddNewClient(std::unique_ptr<platform::TcpSocket> socket) {
    int slot = 0;
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_slots[i].connected) {
            slot = i;
            break;
        }
    }
    if (slot == 0) {
        rejectClient(std::move(socket));
        return;
    }
    platform::TcpSocket* raw = socket.get();
    Slot& s = m_slots[slot];
    s.socket = std::move(socket);
    s.reader.clear();
    connect(raw, &platform::TcpSocket::dataArrived, this, [this, raw](std::int64_t) { onData(raw); });
    connect(raw, &platform::TcpSocket::disconnected, this, [this, raw] { onSlotDisconnected(raw); });
    connect(raw, &platform::TcpSocket::errorOccurred, this,
            [this, raw](int code, const QString& description) { onSlotError(raw, code, description); });

    // The slot is taken before the parameters go out, so a connection accepted meanwhile
    // cannot take it too, and the banner frames sent to all clients reach this one.
    s.connected = true;
    s.listed = true;
    s.name = QStringLiteral("Client") + num(slot);
    const QString allow =
        m_s.settings.value(kApp, kSection, QStringLiteral("AllowRemoteControl"), QStringLiteral("False"));
    m_s.net.AllowRemoteControl = allow.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    s.controlAllowed = m_s.net.AllowRemoteControl ? 1 : 0;

    SendParamsToClient(slot);
    if (m_s.run.Scanning)
        writeToSlot(slot, commandFrame(2010));
    if (slot >= static_cast<int>(m_slots.size()) || m_slots[slot].socket.get() != raw)
        return;  // gone meanwhile

    m_s.log.AddtoLog(QStringLiteral(" Added Client ") + num(slot) + QStringLiteral("  ") +
                     m_slots[slot].name.trimmed() + QStringLiteral(" on Port: ") + num(raw->localPort()) +
                     QStringLiteral(" from ") + raw->peerAddress() + QLatin1Char(':') +
                     common::plainText(raw->peerPort()));
    CountClients();
    status(QStringLiteral("New client added. Total Clients = ") + num(m_s.net.NumClients), false);
    m_s.log.AddtoLog(QStringLiteral("Total Clients: ") + num(m_s.net.NumClients));
}

void NetServer::rejectClient(std::unique_ptr<platform::TcpSocket> socket) {
    socket->write(commandFrame(1002));
    const QString peer = socket->peerAddress();
    closeAndForget(std::move(socket));  // the queued frame goes out first
    m_s.host.window.appendSessionLogText(
        m_s.clock.localNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QStringLiteral(" Excess Client Rejected ") + num(0) + QStringLiteral(" from ") + peer +
        QStringLiteral("\r\n"));
}

int NetServer::slotOf(const platform::TcpSocket* socket) const {
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].socket.get() == socket)
            return i;
    return 0;
}

void NetServer::onData(platform::TcpSocket* socket) {
    const int slot = slotOf(socket);
    if (slot == 0)
        return;
    // Frame everything first: a dispatched command may let events run.
    const QList<Frame> frames = m_slots[slot].reader.feed(socket->readAll());
    for (const Frame& f : frames) {
        if (f.kind != Frame::Kind::Command)
            continue;  // clients send no sweeps
        if (slotOf(socket) != slot)
            return;  // the client left meanwhile
        dispatch(slot, f.code, f.bytes);
    }
}

QString NetServer::nameOf(int slot) const {
    return m_slots[slot].name.trimmed();
}

void NetServer::status(const QString& text, bool logged) {
    m_s.log.setStatusText(text);
    if (logged)
        m_s.log.AddtoLog(text);
}

void NetServer::refuse(int slot, int code) {
    writeToSlot(
        slot,
        commandFrame(1005, textPayload(QStringLiteral("Remote control is not allowed on this server."))));
    m_s.log.AddtoLog(QStringLiteral("Refused command %1 from ").arg(code) + nameOf(slot) +
                     QStringLiteral(": remote control is not allowed"));
}

void NetServer::dispatch(int slot, int code, const QByteArray& payload) {
    if (isControlCode(code)) {
        const int needed = code == 7000 ? 2 : 1;
        if (m_slots[slot].controlAllowed < needed) {
            refuse(slot, code);
            return;
        }
    }
    if (m_s.run.Scanning && ignoredWhileScanning(code))
        return;
    const Decoded<ClientRequest> decoded = decodeClientFrame(code, payload);
    if (const auto* rejection = std::get_if<FrameRejection>(&decoded)) {
        if (!rejection->what.isEmpty())
            m_s.log.AddtoLog(QStringLiteral("Bad ") + rejection->what + QStringLiteral(" from ") +
                             nameOf(slot) + QStringLiteral(" ignored: ") + rejection->detail);
        return;
    }
    std::visit([this, slot](const auto& request) { apply(slot, request); }, std::get<ClientRequest>(decoded));
}

void NetServer::apply(int slot, const from_client::SetVolume& m) {
    m_s.host.icom.Set8500Vol(m.volume);
    status(nameOf(slot) + QStringLiteral(" Set Vol to ") + m.text, true);
}

void NetServer::apply(int slot, const from_client::TuneOnce& m) {
    m_s.host.icom.Tune8500Once(m.hz);
    status(nameOf(slot) + QStringLiteral(" Tuned Us to ") +
               common::formatNumber(static_cast<double>(m.hz) / 1e6, u"##0.000") + QStringLiteral(" MHz"),
           true);
}

void NetServer::apply(int slot, const from_client::SetBand& m) {
    // The band must stay a band: low below high.
    if (m.high ? m.hz <= m_s.run.LowF : m.hz >= m_s.run.HiF) {
        m_s.log.AddtoLog(QStringLiteral("Bad frequency from ") + nameOf(slot) + QStringLiteral(" ignored: ") +
                         m.text);
        return;
    }
    m_s.host.charts.setFrequencyBox(m.high, m.text);
    (m.high ? m_s.run.HiF : m_s.run.LowF) = m.hz;
    m_s.log.AddtoLog((m.high ? QStringLiteral("HiF set to ") : QStringLiteral("LowF set to ")) + m.text +
                     QStringLiteral(" by ") + nameOf(slot));
}

void NetServer::apply(int slot, const from_client::StartRun&) {
    if (m_s.run.Scanning) {
        SendTextToClients(QStringLiteral("The Server is Busy Scanning..."));
        return;
    }
    m_s.net.RemoteSaveRequest = true;
    m_s.log.AddtoLog(QStringLiteral("Chart Started by ") + nameOf(slot));
    m_s.runControl.cmdStartClick();
}

void NetServer::apply(int slot, const from_client::StopRun&) {
    m_s.net.RemoteSaveRequest = true;
    m_s.log.AddtoLog(QStringLiteral("Chart Stopped by ") + nameOf(slot));
    m_s.runControl.StopChart();
}

void NetServer::apply(int slot, const from_client::ParamsRequest&) {
    SendParamsToClient(slot);
}

void NetServer::apply(int slot, const from_client::ScanStateRequest&) {
    writeToSlot(slot, commandFrame(m_s.run.Scanning ? 2031 : 2032));
}

void NetServer::apply(int slot, const from_client::IcomFrequencyRequest&) {
    writeToSlot(slot, commandFrame(1033, numberPayload(m_s.host.icom.icomFrequencyHz())));
}

void NetServer::apply(int slot, const from_client::ClientListRequest&) {
    SendClientList(slot);
}

void NetServer::apply(int, const from_client::ClientText& m) {
    status(QStringLiteral("Text sent = ") + m.text, false);
}

void NetServer::apply(int slot, const from_client::ClientName& m) {
    m_slots[slot].name = m.name;
    status(QStringLiteral("Client Name: ") + m.name.trimmed() + QStringLiteral(" is Client #") + num(slot),
           true);
}

void NetServer::apply(int slot, const from_client::TuneDds& m) {
    m_s.host.receivers.TuneTestRadio(m.value);
    m_s.log.AddtoLog(QStringLiteral("DDS Tuned to ") + m.text + QStringLiteral(" by ") + nameOf(slot));
}

void NetServer::apply(int slot, const from_client::ResetDds&) {
    m_s.host.receivers.FS200_ResetDDS();
    m_s.log.AddtoLog(QStringLiteral("DDS Reset by ") + nameOf(slot));
}

void NetServer::apply(int slot, const from_client::InputStateRequest&) {
    writeToSlot(slot, commandFrame(2041, textPayload(m_s.host.receivers.FS200_GetInput())));
}

void NetServer::apply(int, const from_client::PortSwitch& m) {
    if (m.on)
        m_s.host.receivers.FS200_TurnOnPort();
    else
        m_s.host.receivers.FS200_TurnOffPort();
}

void NetServer::apply(int, const from_client::Calibrate&) {
    m_s.host.calibrator.RunCal();
}

bool NetServer::writeToSlot(int slot, const QByteArray& frame, bool atOnce) {
    if (slot < 1 || slot >= static_cast<int>(m_slots.size()))
        return false;
    Slot& s = m_slots[slot];
    if (!s.connected || !s.socket)
        return false;
    if (s.socket->bytesToWrite() + frame.size() > m_maxQueuedBytes) {
        // The client does not read: drop it rather than let its queue grow.
        ++m_droppedSlow;
        m_s.log.AddtoLog(QStringLiteral("Client #") + num(slot) +
                         QStringLiteral(" dropped: it does not keep up (") + s.name.trimmed() +
                         QLatin1Char(')'));
        handleDisconnect(slot);
        return false;
    }
    return (atOnce ? s.socket->writeAtOnce(frame) : s.socket->write(frame)) == frame.size();
}

void NetServer::freeSlot(int slot) {
    Slot& s = m_slots[slot];
    s.connected = false;
    s.controlAllowed = 0;
    s.name.clear();
    s.reader.clear();
    if (s.socket) {
        platform::TcpSocket* raw = s.socket.release();
        QObject::disconnect(raw, nullptr, this, nullptr);
        raw->abort();
        raw->deleteLater();
    }
}

void NetServer::handleDisconnect(int slot) {
    status(QStringLiteral("Client #") + num(slot) + QStringLiteral(" Disconnected: ") + m_slots[slot].name,
           true);
    freeSlot(slot);
    CountClients();
    m_s.log.AddtoLog(QStringLiteral("Total Clients: ") + num(m_s.net.NumClients));
}

void NetServer::onSlotDisconnected(platform::TcpSocket* socket) {
    const int slot = slotOf(socket);
    if (slot != 0)
        handleDisconnect(slot);
}

void NetServer::onSlotError(platform::TcpSocket* socket, int code, const QString& description) {
    const int slot = slotOf(socket);
    if (slot == 0)
        return;
    const QString text = QStringLiteral("Server Socket #") + num(slot) + QStringLiteral("  Err") + num(code) +
                         QStringLiteral("  ") + description;
    m_s.log.setStatusText(text);
    if (!socket->isConnected())
        handleDisconnect(slot);
    m_s.log.AddtoLog(text);
}

bool NetServer::IsClientConnected(int slot) const {
    if (slot < 1 || slot >= static_cast<int>(m_slots.size()))
        return false;
    const Slot& s = m_slots[slot];
    return s.socket && s.socket->isConnected();
}

bool NetServer::ClientConnected(int slot) const {
    return slot >= 1 && slot < static_cast<int>(m_slots.size()) && m_slots[slot].connected;
}

QString NetServer::ClientName(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_slots.size()) ? m_slots[slot].name : QString();
}

int NetServer::ControlAllowed(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_slots.size()) ? m_slots[slot].controlAllowed : 0;
}

void NetServer::CountClients() {
    int count = 0;
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_slots[i].connected)
            continue;
        if (!IsClientConnected(i)) {
            freeSlot(i);
            continue;
        }
        ++count;
    }
    m_s.net.NumClients = static_cast<std::int16_t>(count);
    m_s.host.window.setCaption(ControlId::LBLClients, common::plainText(count));
    if (serverMode())
        SendtoClients(commandFrame(2025, trimmedNumberPayload(count)));
}

void NetServer::KillClients() {
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_slots[i].connected)
            continue;
        Slot& s = m_slots[i];
        s.connected = false;
        if (s.socket) {
            QObject::disconnect(s.socket.get(), nullptr, this, nullptr);
            closeAndForget(std::move(s.socket));
        }
    }
    CountClients();
}

void NetServer::SayGoodByeToClients() {
    m_s.log.setLastNamedRoutine(QStringLiteral("SayGoodByeToClients"));
    SendTextToClients(QStringLiteral("Server Closing Connections - Aloha"));
    if (m_s.options.MakePublic)
        m_s.host.publisher.ILSLogout();
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_slots[i].connected || !m_slots[i].socket)
            continue;
        // At exit no event loop may run again: the goodbye is handed to the system now.
        m_slots[i].socket->flush();
        m_slots[i].socket->close();
    }
    // The goodbye reaches every client before the program goes on, which may be to exit.
    (void)m_s.waiter.wait(kGoodbyeFlushMs, [this] {
        for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
            if (m_slots[i].socket && m_slots[i].socket->bytesToWrite() > 0)
                return false;
        return true;
    });
}

void NetServer::SendtoClients(const QByteArray& frame) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendToClients"));
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].connected)
            writeToSlot(i, frame);
}

void NetServer::SendTextToClients(const QString& text) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendTextToClients"));
    SendtoClients(commandFrame(1005, textPayload(text)));
}

void NetServer::SendScantoClients(QByteArrayView record) {
    const int sweepBytes = m_s.run.geometry.SweepBytes;
    if (record.size() < sweepBytes || !serverMode() || m_s.net.NumClients == 0)
        return;
    // Built once, written unchanged to every client; the caller's record keeps its sync bytes.
    const QByteArray frame = sweepFrame(record, sweepBytes);
    if (frame.isEmpty())
        return;
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].connected)
            writeToSlot(i, frame, true);
}

void NetServer::SendParamsToClient(int slot) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendParamsToClient"));
    const ServerParameters p = m_s.host.files.serverParameters();
    const auto& run = m_s.run;
    const int channels = run.geometry.NumChannels;
    auto send = [&](int code, const QByteArray& payload) { writeToSlot(slot, commandFrame(code, payload)); };
    send(2005, textPayload(p.lowFText.trimmed()));
    send(2006, textPayload(p.hiFText.trimmed()));
    send(2007, numberPayload(channels));
    send(1019, numberPayload(run.Spec));
    send(1010, fixedWidthPayload(p.author, 20));
    send(1011, fixedWidthPayload(p.observatory, 20));
    send(1012, fixedWidthPayload(p.location, 40));
    send(1013, numberPayload(p.latitude));
    send(1014, numberPayload(p.longitude));
    send(1015, p.notes);
    send(1017, textPayload(p.version));
    send(1016, numberPayload(run.Spec));
    send(1018, numberPayload(channels));
    if (serverMode()) {
        m_s.host.banners.DrawBanner(0);
        m_s.host.banners.DrawBanner(1);
    }
    send(2026, numberPayload(run.ADCres));
    send(run.Scanning ? 2031 : 2032, {});
    send(2041, numberPayload(p.colorOffset));
    send(2042, numberPayload(p.colorOffset2));
    send(2043, numberPayload(p.colorGain));
    send(2044, numberPayload(p.colorGain2));
    if (p.correctionLoaded && p.applyCorrection) {
        const bool dual = run.Spec == 5 || run.Spec == 8;
        for (size_t i = 0; i < p.correction.size(); ++i) {
            if (dual)
                send(2046, triplePayload(double(i), p.correction[i],
                                         i < p.correction2.size() ? p.correction2[i] : 0.0));
            else
                send(2045, pairPayload(double(i), p.correction[i]));
        }
    }
    send(2047, textPayload(p.correctionFileName));
    send(2048, common::boolText(p.applyCorrection).toLatin1());
    send(1022, textPayload(p.antennaType));
    send(1024, numberPayload(p.antennaAzimuth));
    send(1025, numberPayload(p.antennaElevation));
    send(1026, textPayload(p.antennaPolarization0));
    send(1027, textPayload(p.antennaPolarization1));
}

QString NetServer::clientListText() const {
    int last = -1;
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].listed)
            last = i;
    QString text;
    for (int i = 0; i <= last; ++i) {
        if (!m_slots[i].listed && i == 0)
            continue;  // slot 0 is never a client
        text += state::printableText(m_slots[i].name, kClientNameChars) + QStringLiteral("\r\n");
    }
    return text;
}

void NetServer::SendClientList(int slot) {
    writeToSlot(slot, commandFrame(2023, textPayload(clientListText())));
}

void NetServer::LBLClientsDblClick() {
    if (serverMode())
        m_s.host.window.showClientList(clientListText());
}

void NetServer::SendFtoClients(bool tuneMode, double frequencyHz) {
    if (!serverMode() || !tuneMode)
        return;
    SendtoClients(commandFrame(1033, numberPayload(frequencyHz)));
}

void NetServer::SendModeToClients(const QString& modeText) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendModeToClients"));
    if (serverMode())
        SendtoClients(commandFrame(1031, textPayload(modeText)));
}

void NetServer::SendVOLtoClients(double volume) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendVolToClients"));
    if (serverMode())
        SendtoClients(commandFrame(1032, numberPayload(volume)));
}

void NetServer::SendNBtoClients(bool tuneMode, int nb) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendNBtoClients"));
    if (serverMode() && tuneMode)
        SendtoClients(commandFrame(1030, trimmedNumberPayload(nb)));
}

void NetServer::SendParamsToClients() {
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].connected)
            SendParamsToClient(i);
}

void NetServer::SendChartParamstoAll(const QString& lowFText, const QString& hiFText) {
    SendtoClients(commandFrame(2005, textPayload(lowFText.trimmed())));
    SendtoClients(commandFrame(2006, textPayload(hiFText.trimmed())));
    SendtoClients(commandFrame(2007, numberPayload(m_s.run.geometry.NumChannels)));
}

void NetServer::sendBanner(int which, const QByteArray& expandedText) {
    if (serverMode())
        SendtoClients(commandFrame(which == 0 ? 2001 : 2002, expandedText));
}

}  // namespace spectrograph::network
