#pragma once
// The strip-chart recorder's messenger: a client socket that only sends short texts (the receiver
// frequency), connected at run start when the user asked for it.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "spectrograph/state/messenger.h"

namespace platform {
class TcpSocket;
class UiWait;
}  // namespace platform
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
struct ShellState;
class SessionLog;
}  // namespace spectrograph::state

namespace spectrograph::network {

// The messenger socket's local port: two below the server's port (whole part, as the server
// listens), or 0 (the system picks) when that is no port.
std::uint16_t messengerLocalPort(double localServerPort);

class MessengerLink final : public QObject, public state::Messenger {
public:
    static constexpr int kConnectWaitMs = 4000;

    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        state::SessionLog& log;
        platform::UiWait& wait;
        std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
    };
    explicit MessengerLink(Services services, QObject* parent = nullptr);
    ~MessengerLink() override;

    int ConnectToHVM() override;
    // Sends the text while connected; otherwise it is dropped.
    void SendToHVM(const QString& text) override;
    bool messengerConnected() const override;

private:
    void SocketMsg_OnError(int code, const QString& description);

    Services m_s;
    std::unique_ptr<platform::TcpSocket> m_socket;
};

}  // namespace spectrograph::network
