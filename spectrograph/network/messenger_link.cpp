/*
 * Opens a client socket to the messenger and sends it short texts. ConnectToHVM makes a new
 * socket, ties its errors to SocketMsg_OnError, binds the local port and waits up to four seconds
 * for the link; SendToHVM writes only while that link is up. Connection outcomes and socket errors
 * go to the status text and the session log.
 */
#include "spectrograph/network/messenger_link.h"

#include <cmath>

#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::network {

MessengerLink::MessengerLink(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)) {}

MessengerLink::~MessengerLink() = default;

std::uint16_t messengerLocalPort(double localServerPort) {
    // A server port of 8002.9 gives 8000; a server port of 2 gives 0, which is below the range and
    // lets the system choose.
    const double port = std::trunc(localServerPort) - 2;
    return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

bool MessengerLink::messengerConnected() const {
    return m_socket && m_socket->isConnected();
}

// Returns 1 when connected, 2 when the wait reached its deadline and 0 when it ended otherwise
// without a link.
int MessengerLink::ConnectToHVM() {
    if (messengerConnected())
        return 1;
    m_socket = m_s.makeSocket();
    // Tied before the bind, since a refused local port already raises an error there.
    connect(m_socket.get(), &platform::TcpSocket::errorOccurred, this,
            [this](int code, const QString& description) { SocketMsg_OnError(code, description); });
    // The messenger knows this station by the port two below the server's; a port the system
    // refuses is reported by the error event and the connection goes out from any port.
    (void)m_socket->bindLocal(m_s.options.LocalIP, messengerLocalPort(m_s.options.LocalServerPort));
    m_s.run.EscPressed = false;
    m_s.log.setStatusText(QStringLiteral("Connecting to Message Server"));
    m_socket->connectToHost(m_s.options.HVMIP, static_cast<std::uint16_t>(m_s.options.HVMPort));
    const platform::WaitEnd end = m_s.wait.wait(kConnectWaitMs, [this] { return messengerConnected(); });
    int result = 0;
    QString outcome = QStringLiteral("Attempt to Connect to Halvik Messenger Failed.");
    // Tested before the deadline, so a link that came up at the last moment is reported as
    // connected.
    if (messengerConnected()) {
        result = 1;
        outcome = QStringLiteral("Connected to Halvik Messenger");
    } else if (end == platform::WaitEnd::Deadline) {
        result = 2;
        outcome = QStringLiteral("Attempt to Connect to Halvik Messenger Timed Out.");
    }
    m_s.log.setStatusText(outcome);
    m_s.log.AddtoLog(outcome);
    // An Escape pressed during this wait must not stay set for whatever runs next.
    m_s.run.EscPressed = false;
    return result;
}

void MessengerLink::SendToHVM(const QString& text) {
    m_s.log.setLastNamedRoutine(QStringLiteral("SendToHVM"));
    if (messengerConnected())
        (void)m_socket->write(common::toWindows1252(text));
}

void MessengerLink::SocketMsg_OnError(int code, const QString& description) {
    const QString text = QStringLiteral("Msg Socket  Err") + common::strText(code) + QStringLiteral("  ") +
                         description + QStringLiteral("\r\nLast Named Routine: ") +
                         m_s.shell.LastNamedRoutine;
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(text);
}

}  // namespace spectrograph::network
