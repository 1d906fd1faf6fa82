// Server mode: slots, dispatch and senders.

#include "spectrograph/network/net_server.h"
#include "platform/ui_wait.h"

#include <QTimer>

#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "spectrograph/network/mode_settings.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::network {
namespace {

// Connections beyond the client limit the system holds so they can be told the server is full.
constexpr int kExtraBacklog = 64;

QString num(double v) {
    return common::strText(v);
}
int rounded(double v) {
    return static_cast<int>(common::roundHalfEven(v));
}
long wholeHz(double hz) {
    return static_cast<long>(common::roundHalfEven(hz));
}

}  // namespace

// Takes ownership out of the smart pointer, so from here the socket deletes itself, either on
// disconnected or when the timer fires. The signal is connected before close() because a close may
// complete at once. deleteLater only queues the deletion, so raw can still be used for the timer
// below, and the timer dies with raw because raw is its context object.
void closeAndForget(std::unique_ptr<platform::TcpSocket> socket) {
    platform::TcpSocket* raw = socket.release();
    QObject::connect(raw, &platform::TcpSocket::disconnected, raw, &QObject::deleteLater);
    raw->close();
    // A peer that never completes the close is dropped after a while.
    QTimer::singleShot(10'000, raw, &QObject::deleteLater);
}

// dispatch drops these four requests without a reply while a scan is running, before their payload
// is decoded.
bool ignoredWhileScanning(int code) {
    return code == codes::SetLowBand || code == codes::SetHighBand || code == codes::TuneDds ||
           code == codes::ResetDds;
}

// Requests that need the slot's permission level. The default is false, so a new code that changes
// the receiver or the run must be added here, or dispatch will serve it to clients at level 0.
bool isControlCode(int code) {
    switch (code) {
        case codes::SetVolume:
        case codes::TuneOnce:
        case codes::SetLowBand:
        case codes::SetHighBand:
        case codes::StartRun:
        case codes::StopRun:
        case codes::TuneDds:
        case codes::ResetDds:
        case codes::InputStateRequest:
        case codes::PortOn:
        case codes::PortOff:
        case codes::Calibrate:
            return true;
        default:
            return false;
    }
}

// m_s has to be initialised before the body runs, because createSlotTables reads the client limit
// from it.
NetServer::NetServer(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {
    createSlotTables();
}

NetServer::~NetServer() {
    for (auto& slot : m_slots) {
        if (slot.socket) {
            // Cut the signals first: abort() could otherwise call back into onSlotDisconnected
            // while the server is being destroyed.
            QObject::disconnect(slot.socket.get(), nullptr, this, nullptr);
            slot.socket->abort();
        }
    }
}

bool NetServer::serverMode() const {
    return m_s.run.isServerMode();
}

// Slots are numbered from 1, so the table has one element more than the limit: MaxClients 8 gives
// 9 elements and clients 1 to 8. A limit of 0 or 1000 is out of range and becomes 5. Clients still
// connected are cut off, and NumClients keeps its old value until the next CountClients.
void NetServer::createSlotTables() {
    int maxClients = m_s.options.MaxClients;
    if (maxClients < 1 || maxClients > 999)
        maxClients = 5;
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (m_slots[i].socket)
            freeSlot(i);
    }
    // Clearing before resizing gives fresh elements. freeSlot leaves the listed flag set, so
    // without this old entries would remain in the client list.
    m_slots.clear();
    m_slots.resize(static_cast<size_t>(maxClients) + 1);
}

// Can be called again after stopListening: the listener is made only once, so its accepted signal
// is never connected twice. On failure the reason goes to the status line and the log, and the
// result is false.
bool NetServer::startListening() {
    if (!m_listener) {
        m_listener = m_s.makeListener();
        connect(m_listener.get(), &platform::TcpListener::accepted, this, &NetServer::onAccepted);
    }
    QString address = m_s.options.LocalIP.trimmed();
    if (address.isEmpty())
        address = QStringLiteral("0.0.0.0");
    // The trimmed or defaulted address is stored back, so the options hold the address that is
    // really passed to listen().
    m_s.options.LocalIP = address;
    // The range is checked on the double before the cast, since converting an out-of-range value
    // would be undefined. 70000, a negative number or NaN all fail the test and select the default
    // port.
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

// Stops new connections only. The slots are not touched here; KillClients is what empties them.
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

// Loops until no connection is pending, as several may be waiting behind one signal. m_accepted is
// a running total that also counts clients turned away for lack of a slot, so the number shown is
// not a slot number.
void NetServer::onAccepted() {
    while (auto socket = m_listener->nextPendingConnection()) {
        ++m_accepted;
        AddNewClient(std::move(socket));
        status(QStringLiteral("Accepted User on Socket ID ") + num(m_accepted), false);
    }
}

// Takes the lowest free slot: with 1 and 3 in use, the newcomer becomes client 2. If none is free,
// slot stays 0 and the connection is rejected.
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
    // Bytes left from the slot's previous client must not be joined to the first frame of this
    // one.
    s.reader.clear();
    // The handlers capture the socket and not the slot number, because the slot may have passed to
    // another client by the time a signal arrives. slotOf finds the current slot, or 0 if the
    // socket has left the table.
    connect(raw, &platform::TcpSocket::dataArrived, this, [this, raw](std::int64_t) { onData(raw); });
    connect(raw, &platform::TcpSocket::disconnected, this, [this, raw] { onSlotDisconnected(raw); });
    connect(raw, &platform::TcpSocket::errorOccurred, this,
            [this, raw](int code, const QString& description) { onSlotError(raw, code, description); });

    // The slot is taken before the parameters go out, so a connection accepted meanwhile
    // cannot take it too, and the banner frames sent to all clients reach this one.
    s.connected = true;
    s.listed = true;
    s.name = QStringLiteral("Client") + num(slot);
    // The stored setting is read again for each newcomer and copied into its slot, so a later
    // change of the setting leaves the levels of connected clients as they are.
    m_s.net.AllowRemoteControl = storedRemoteControlAllowed(m_s.settings);
    s.controlAllowed = m_s.net.AllowRemoteControl ? 1 : 0;

    SendParamsToClient(slot);
    if (m_s.run.Scanning)
        sendTo(slot, from_server::RunStarted{});
    // Sending can drop the client through writeToSlot, and the slot may then be empty or hold
    // another socket. The pointers are only compared, and raw is not used until this test has
    // passed.
    if (slot >= static_cast<int>(m_slots.size()) || m_slots[slot].socket.get() != raw)
        return;  // gone meanwhile

    m_s.log.AddtoLog(QStringLiteral(" Added Client ") + num(slot) + QStringLiteral("  ") +
                     m_slots[slot].name.trimmed() + QStringLiteral(" on Port: ") + num(raw->localPort()) +
                     QStringLiteral(" from ") + raw->peerAddress() + QLatin1Char(':') +
                     common::plainText(raw->peerPort()));
    // Also broadcasts the new total, which reaches the newcomer since its slot is already marked
    // connected.
    CountClients();
    status(QStringLiteral("New client added. Total Clients = ") + num(m_s.net.NumClients), false);
    m_s.log.AddtoLog(QStringLiteral("Total Clients: ") + num(m_s.net.NumClients));
}

// The client is told with the same frame that announces a stopped run; it never gets a slot, so
// this is written straight to the socket and not through writeToSlot.
void NetServer::rejectClient(std::unique_ptr<platform::TcpSocket> socket) {
    socket->write(encode(from_server::RemoteSweepStopped{}));
    // Read before the move, after which the local pointer is empty.
    const QString peer = socket->peerAddress();
    closeAndForget(std::move(socket));  // the queued frame goes out first
    // Into the session log as the system wrote it: without the UT stamp.
    m_s.shell.SessionLogText += m_s.clock.localNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                QStringLiteral(" Excess Client Rejected ") + num(0) +
                                QStringLiteral(" from ") + peer + QStringLiteral("\r\n");
}

// Returns 0 when the socket is in no slot, which works because slot 0 is never given to a client.
// Callers use it both to find the slot and to test whether the client is still there.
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
        // Checked before every frame, so commands left over from a departed client are discarded
        // and not run under the slot's next owner.
        if (slotOf(socket) != slot)
            return;  // the client left meanwhile
        dispatch(slot, f.code, f.bytes);
    }
}

QString NetServer::nameOf(int slot) const {
    return m_slots[slot].name.trimmed();
}

// The text always replaces the status line; logged decides whether it is also kept in the session
// log.
void NetServer::status(const QString& text, bool logged) {
    m_s.log.setStatusText(text);
    if (logged)
        m_s.log.AddtoLog(text);
}

void NetServer::refuse(int slot, int code) {
    sendTo(slot, from_server::ServerText{QStringLiteral("Remote control is not allowed on this server.")});
    m_s.log.AddtoLog(QStringLiteral("Refused command %1 from ").arg(code) + nameOf(slot) +
                     QStringLiteral(": remote control is not allowed"));
}

// The order matters: permission first, then the scan filter, then decoding. A refused payload is
// therefore never parsed, and a client without permission that sends TuneDds during a scan is told
// of the refusal, while a permitted one gets no answer.
void NetServer::dispatch(int slot, int code, const QByteArray& payload) {
    if (isControlCode(code)) {
        // Calibrate needs level 2, the other control codes level 1. AddNewClient grants 0 or 1, so
        // a client at level 1 can start a run but is refused a calibration.
        const int needed = code == codes::Calibrate ? 2 : 1;
        if (m_slots[slot].controlAllowed < needed) {
            refuse(slot, code);
            return;
        }
    }
    if (m_s.run.Scanning && ignoredWhileScanning(code))
        return;
    const Decoded<ClientRequest> decoded = decodeClientFrame(code, payload);
    // A rejection with an empty what is dropped without a log line; one that names the field is
    // logged with its detail. Either way the client hears nothing and stays connected.
    if (const auto* rejection = std::get_if<FrameRejection>(&decoded)) {
        if (!rejection->what.isEmpty())
            m_s.log.AddtoLog(QStringLiteral("Bad ") + rejection->what + QStringLiteral(" from ") +
                             nameOf(slot) + QStringLiteral(" ignored: ") + rejection->detail);
        return;
    }
    // The type of the decoded request selects the apply overload, so a new request type needs its
    // own overload before this compiles.
    std::visit([this, slot](const auto& request) { apply(slot, request); }, std::get<ClientRequest>(decoded));
}

void NetServer::apply(int slot, const from_client::SetVolume& m) {
    host().icom.Set8500Vol(m.volume);
    status(nameOf(slot) + QStringLiteral(" Set Vol to ") + m.text, true);
}

// The receiver gets the value in Hz, the message shows MHz: 14230000 appears as 14.230 MHz.
void NetServer::apply(int slot, const from_client::TuneOnce& m) {
    host().icom.Tune8500Once(m.hz);
    status(nameOf(slot) + QStringLiteral(" Tuned Us to ") +
               common::formatNumber(static_cast<double>(m.hz) / 1e6, u"##0.000") + QStringLiteral(" MHz"),
           true);
}

// Each edge is tested against the other edge as it stands now, and equal edges are refused. To
// move a band of 18 to 28 MHz up to 30 to 40, the client must send the high edge first: a low edge
// of 30 would be refused while the high one is still 28.
void NetServer::apply(int slot, const from_client::SetBand& m) {
    // The band must stay a band: low below high.
    if (m.high ? m.hz <= m_s.run.LowF : m.hz >= m_s.run.HiF) {
        m_s.log.AddtoLog(QStringLiteral("Bad frequency from ") + nameOf(slot) + QStringLiteral(" ignored: ") +
                         m.text);
        return;
    }
    // The box shows the client's own text while the run state takes the number; both are set
    // together so that display and run agree.
    host().charts.setFrequencyBox(m.high, m.text);
    (m.high ? m_s.run.HiF : m_s.run.LowF) = m.hz;
    m_s.log.AddtoLog((m.high ? QStringLiteral("HiF set to ") : QStringLiteral("LowF set to ")) + m.text +
                     QStringLiteral(" by ") + nameOf(slot));
}

// When a scan is already running, the busy text goes to all clients, not just to the one that
// asked.
void NetServer::apply(int slot, const from_client::StartRun&) {
    if (m_s.run.Scanning) {
        SendTextToClients(QStringLiteral("The Server is Busy Scanning..."));
        return;
    }
    // Set before the start command, so that it is already in place for whatever that command runs.
    m_s.save.RemoteSaveRequest = true;
    m_s.log.AddtoLog(QStringLiteral("Chart Started by ") + nameOf(slot));
    host().runCommands.cmdStart_Click();
}

void NetServer::apply(int slot, const from_client::StopRun&) {
    m_s.save.RemoteSaveRequest = true;
    m_s.log.AddtoLog(QStringLiteral("Chart Stopped by ") + nameOf(slot));
    host().runCommands.StopChart();
}

void NetServer::apply(int slot, const from_client::ParamsRequest&) {
    SendParamsToClient(slot);
}

void NetServer::apply(int slot, const from_client::ScanStateRequest&) {
    sendTo(slot, from_server::ScanState{m_s.run.Scanning});
}

void NetServer::apply(int slot, const from_client::IcomFrequencyRequest&) {
    sendTo(slot, from_server::IcomFrequency{wholeHz(host().icom.icomFrequencyHz())});
}

void NetServer::apply(int slot, const from_client::ClientListRequest&) {
    SendClientList(slot);
}

// Shown on the status line only; the text is not written to the log.
void NetServer::apply(int, const from_client::ClientText& m) {
    status(QStringLiteral("Text sent = ") + m.text, false);
}

// Replaces the default name such as Client3. Names need not be unique, so the log line ties the
// name to the slot number.
void NetServer::apply(int slot, const from_client::ClientName& m) {
    m_slots[slot].name = m.name;
    status(QStringLiteral("Client Name: ") + m.name.trimmed() + QStringLiteral(" is Client #") + num(slot),
           true);
}

void NetServer::apply(int slot, const from_client::TuneDds& m) {
    host().receivers.TuneTestRadio(m.value);
    m_s.log.AddtoLog(QStringLiteral("DDS Tuned to ") + m.text + QStringLiteral(" by ") + nameOf(slot));
}

void NetServer::apply(int slot, const from_client::ResetDds&) {
    host().receivers.FS200_ResetDDS();
    m_s.log.AddtoLog(QStringLiteral("DDS Reset by ") + nameOf(slot));
}

void NetServer::apply(int slot, const from_client::InputStateRequest&) {
    sendTo(slot, from_server::InputStateOrColorOffset{host().receivers.FS200_GetInput(), 0});
}

// Permission was already checked in dispatch, so the slot is not needed here.
void NetServer::apply(int, const from_client::PortSwitch& m) {
    if (m.on)
        host().receivers.FS200_TurnOnPort();
    else
        host().receivers.FS200_TurnOffPort();
}

void NetServer::apply(int, const from_client::Calibrate&) {
    host().calibrator.RunCal();
}

// Returns true only if the socket took the whole frame. It can also free the slot, so a caller
// must not hold on to a slot's contents across this call.
bool NetServer::writeToSlot(int slot, const QByteArray& frame, bool atOnce) {
    if (slot < 1 || slot >= static_cast<int>(m_slots.size()))
        return false;
    Slot& s = m_slots[slot];
    if (!s.connected || !s.socket)
        return false;
    // The new frame counts towards the limit. With a limit of 1000 bytes and 900 queued, a frame
    // of 100 still fits and one of 101 drops the client.
    if (s.socket->bytesToWrite() + frame.size() > m_maxQueuedBytes) {
        // The client does not read: drop it rather than let its queue grow.
        ++m_droppedSlow;
        m_s.log.AddtoLog(QStringLiteral("Client #") + num(slot) +
                         QStringLiteral(" dropped: it does not keep up (") + s.name.trimmed() +
                         QLatin1Char(')'));
        // This broadcasts a new client count, which comes back into writeToSlot and may drop
        // further slow clients. The nesting ends because each dropped slot is marked free before
        // the next broadcast.
        handleDisconnect(slot);
        return false;
    }
    return (atOnce ? s.socket->writeAtOnce(frame) : s.socket->write(frame)) == frame.size();
}

// Empties the slot at once and discards unsent data. The listed flag stays, which keeps the line
// positions in clientListText. Calling it on a slot without a socket is harmless.
void NetServer::freeSlot(int slot) {
    Slot& s = m_slots[slot];
    s.connected = false;
    s.controlAllowed = 0;
    s.name.clear();
    s.reader.clear();
    if (s.socket) {
        platform::TcpSocket* raw = s.socket.release();
        // Disconnected before abort() so that the abort cannot re-enter handleDisconnect. Deletion
        // is deferred because this may be running inside one of the socket's own signals.
        QObject::disconnect(raw, nullptr, this, nullptr);
        raw->abort();
        raw->deleteLater();
    }
}

// The message comes first because freeSlot clears the name it shows.
void NetServer::handleDisconnect(int slot) {
    status(QStringLiteral("Client #") + num(slot) + QStringLiteral(" Disconnected: ") + m_slots[slot].name,
           true);
    freeSlot(slot);
    CountClients();
    m_s.log.AddtoLog(QStringLiteral("Total Clients: ") + num(m_s.net.NumClients));
}

// A socket whose slot was already freed gives 0, so one departure is not handled twice.
void NetServer::onSlotDisconnected(platform::TcpSocket* socket) {
    const int slot = slotOf(socket);
    if (slot != 0)
        handleDisconnect(slot);
}

// An error alone does not free the slot: that happens only if the socket is no longer connected.
// The text is built beforehand, while the slot number still belongs to this client.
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

// Asks the socket itself, while ClientConnected reports the slot's flag. The two can differ for a
// moment, and CountClients brings them back together.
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

// Counts afresh instead of adjusting a total, and frees slots whose socket has gone. With slots 1,
// 2 and 4 marked but the socket of 2 closed, slot 2 is freed and the count is 2. The narrowing
// cast is fine because the table holds at most 999 clients.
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
    host().controls.setCaption(ControlId::LBLClients, common::plainText(count));
    if (serverMode())
        send(from_server::ClientCount{common::plainText(count)});
}

// Unlike freeSlot, this closes the sockets gently, so frames already queued can still go out.
// Signals are cut first, so no disconnect is logged for each client.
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

// The sockets stay in their slots after close(), because the wait below has to see how much each
// still has to send.
void NetServer::SayGoodByeToClients() {
    m_s.log.setLastNamedRoutine(QStringLiteral("SayGoodByeToClients"));
    SendTextToClients(QStringLiteral("Server Closing Connections - Aloha"));
    if (m_s.options.MakePublic)
        host().publisher.ILSLogout();
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i) {
        if (!m_slots[i].connected || !m_slots[i].socket)
            continue;
        // At exit no event loop may run again: the goodbye is handed to the system now.
        m_slots[i].socket->flush();
        m_slots[i].socket->close();
    }
    // The goodbye reaches every client before the program goes on, which may be to exit.
    (void)m_s.waiter.wait(kGoodbyeFlushMs, [this] {
        // A slot emptied during the wait counts as finished. The wait is bounded by
        // kGoodbyeFlushMs and its result is ignored, so a client that does not read cannot hold up
        // the exit.
        for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
            if (m_slots[i].socket && m_slots[i].socket->bytesToWrite() > 0)
                return false;
        return true;
    });
}

void NetServer::send(const ServerMessage& message) {
    SendtoClients(encode(message));
}

void NetServer::send(const ServerNotice& notice) {
    SendtoClients(encode(notice));
}

bool NetServer::sendTo(int slot, const ServerMessage& message) {
    return writeToSlot(slot, encode(message));
}

bool NetServer::sendTo(int slot, const ServerNotice& notice) {
    return writeToSlot(slot, encode(notice));
}

// The connected flag is read anew at each step, since writing to one client can drop it or others.
// The server mode is not tested here; callers that depend on it test it themselves.
void NetServer::SendtoClients(const QByteArray& frame) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendToClients"));
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].connected)
            writeToSlot(i, frame);
}

// The total from the last CountClients, not a fresh count.
int NetServer::NumClients() const {
    return m_s.net.NumClients;
}

void NetServer::SendTextToClients(const QString& text) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendTextToClients"));
    send(from_server::ServerText{text});
}

// A record shorter than SweepBytes is not sent at all, and no frame is built when there are no
// clients. Sweeps use the write-at-once path, unlike the other frames.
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

// The results of sendTo are ignored: if the client is dropped part way, its slot is free and the
// remaining frames to it are simply not written.
void NetServer::SendParamsToClient(int slot) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendParamsToClient"));
    const ServerParameters p = host().description.serverParameters();
    const auto& run = m_s.run;
    const int channels = run.geometry.NumChannels;
    namespace m = from_server;
    sendTo(slot, m::FrequencyBox{false, p.lowFText.trimmed()});
    sendTo(slot, m::FrequencyBox{true, p.hiFText.trimmed()});
    sendTo(slot, m::SetUpCharts{channels});
    sendTo(slot, m::ReceiverKind{run.Spec, false});
    sendTo(slot, m::HeaderText{HeaderField::Author, fixedWidthPayload(p.author, 20)});
    sendTo(slot, m::ObservatoryName{fixedWidthPayload(p.observatory, 20), {}});
    sendTo(slot, m::HeaderText{HeaderField::Location, fixedWidthPayload(p.location, 40)});
    sendTo(slot, m::HeaderValue{HeaderField::Latitude, p.latitude});
    sendTo(slot, m::HeaderValue{HeaderField::Longitude, p.longitude});
    sendTo(slot, m::Notes{p.notes});
    sendTo(slot, m::HeaderText{HeaderField::Version, textPayload(p.version)});
    sendTo(slot, m::ReceiverKind{run.Spec, true});
    sendTo(slot, m::ChannelCount{channels});
    if (serverMode()) {
        // DrawBanner takes a banner number and no slot, so the banners are not aimed at this
        // client alone.
        host().banners.DrawBanner(0);
        host().banners.DrawBanner(1);
    }
    sendTo(slot, m::AdcResolution{run.ADCres});
    sendTo(slot, m::ScanState{run.Scanning});
    sendColourAndCorrection(slot, p);
    sendTo(slot, m::AntennaText{AntennaField::Type, p.antennaType});
    sendTo(slot, m::AntennaAngle{AntennaField::Azimuth, p.antennaAzimuth});
    sendTo(slot, m::AntennaAngle{AntennaField::Elevation, p.antennaElevation});
    sendTo(slot, m::AntennaText{AntennaField::Polarization0, p.antennaPolarization0});
    sendTo(slot, m::AntennaText{AntennaField::Polarization1, p.antennaPolarization1});
}

// Offsets and gains go out first, then one frame per correction entry, but only if a table is both
// loaded and applied. The file name and the applied flag follow in every case, so the client also
// learns that no correction is in use.
void NetServer::sendColourAndCorrection(int slot, const ServerParameters& p) {
    namespace m = from_server;
    sendTo(slot, m::ColorOffset{1, p.colorOffset});
    sendTo(slot, m::ColorOffset{2, p.colorOffset2});
    sendTo(slot, m::ColorGain{1, p.colorGain});
    sendTo(slot, m::ColorGain{2, p.colorGain2});
    if (p.correctionLoaded && p.applyCorrection) {
        const bool dual = hasTwoReceivers(m_s.run.chosenKind());
        for (size_t i = 0; i < p.correction.size(); ++i) {
            std::optional<double> second;
            // With two receivers the second value is always present: if the first table has 300
            // entries and the second 200, entry 250 carries 0.0 for the second. With one receiver
            // it stays empty.
            if (dual)
                second = i < p.correction2.size() ? p.correction2[i] : 0.0;
            sendTo(slot, m::CorrectionValue{double(i), p.correction[i], second});
        }
    }
    sendTo(slot, m::CorrectionFileName{p.correctionFileName});
    sendTo(slot, m::CorrectionApplied{p.applyCorrection});
}

// Gives one line per slot up to the last one ever listed, so that the line position equals the
// slot number. If client 2 of 3 has left, its line remains with an empty name and client 3 stays
// on the third line. With nobody listed the text is empty.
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
    sendTo(slot, from_server::ClientList{clientListText()});
}

void NetServer::LBLClientsDblClick() {
    if (serverMode())
        host().controls.showMessageWindow(clientListText());
}

// Sent only in tune mode, and rounded to whole Hz.
void NetServer::SendFtoClients(double frequencyHz) {
    if (!serverMode() || !m_s.run.TuneMode)
        return;
    send(from_server::IcomFrequency{wholeHz(frequencyHz)});
}

void NetServer::SendModeToClients(const QString& modeText) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendModeToClients"));
    if (serverMode())
        send(from_server::ReceiverMode{modeText});
}

void NetServer::SendVOLtoClients(double volume) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendVolToClients"));
    if (serverMode())
        send(from_server::ReceiverVolume{{}, rounded(volume)});
}

// Here the caller passes the tune mode in, whereas SendFtoClients reads it from the run state.
void NetServer::SendNBtoClients(bool tuneMode, bool on) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendNBtoClients"));
    if (serverMode() && tuneMode)
        send(from_server::NoiseBlanker{on});
}

void NetServer::SendParamsToClients() {
    for (int i = 1; i < static_cast<int>(m_slots.size()); ++i)
        if (m_slots[i].connected)
            SendParamsToClient(i);
}

// Clients that join later get the same two facts from AddNewClient: the scan state among the
// parameters, then RunStarted.
void NetServer::announceRunStart() {
    send(from_server::RunStarted{});
    send(from_server::ScanState{true});
}

void NetServer::announceRunStopped() {
    send(from_server::RemoteSweepStopped{});
}

// Both band edges go out before the chart set-up, in the same order as in SendParamsToClient.
void NetServer::SendChartParamstoAll(const QString& lowFText, const QString& hiFText) {
    send(from_server::FrequencyBox{false, lowFText.trimmed()});
    send(from_server::FrequencyBox{true, hiFText.trimmed()});
    send(from_server::SetUpCharts{m_s.run.geometry.NumChannels});
}

// Any value of which other than 0 is sent as banner 1.
void NetServer::sendBanner(int which, const QByteArray& expandedText) {
    if (serverMode())
        send(from_server::Banner{which == 0 ? 0 : 1, expandedText});
}

}  // namespace spectrograph::network
