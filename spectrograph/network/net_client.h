#pragma once
// Client mode: the connect command, the connection to the chosen server, the effects of the
// server's frames, sweeps into the SweepRing, the loss handling with its reconnection, and the
// frames the client sends.

#include "spectrograph/network/frames.h"
#include "spectrograph/network/network_host.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Clock;
class SettingsStore;
class TcpSocket;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
class SessionLog;
struct NetworkState;
struct RunState;
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::network {

class RunControl;
class Waiter;

class NetClient : public QObject {
public:
    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        state::NetworkState& net;
        platform::SettingsStore& settings;
        platform::UserPrompts& prompts;
        const platform::Clock& clock;
        state::SessionLog& log;
        NetworkHost host;
        RunControl& runControl;
        // Stores one sweep record in the SweepRing (SweepRing::store).
        std::function<void(QByteArrayView record)> storeSweep;
        Waiter& waiter;
        std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
    };

    static constexpr int kConnectTimeoutMs = 10'000;
    static constexpr int kRecoverWaitMs = 10'000;

    explicit NetClient(Services services, QObject* parent = nullptr);
    ~NetClient() override;

    // The connect/disconnect button, by its caption.
    void cmdConnectClick();
    QString connectCaption() const { return m_connectCaption; }
    void ConnectToServer();
    // Loss of the connection (the server closed it).
    void DisconnectFromServer();

    bool isConnected() const;
    // Closes the connection from this side, without loss handling (mode switches).
    void disconnectSocket();

    // The command frame of m ("5030" + name); client mode and connected only.
    void SendToServer(const QByteArray& m);
    // The client's own requests: 5010 start, 5020 parameters, 5022 Icom frequency, 5023 client
    // list, 5041 input state. False when not connected.
    bool sendRequest(int code);
    // Commands that steer the server's receiver (5004, 5005, 5006, 5011, 5039, 5040): sent only
    // while LocalControl is on, which client mode never has.
    bool sendReceiverCommand(int code, const QByteArray& payload = {});
    void SendParamsToServer();
    // LBLClients double-click in client mode.
    void requestClientList();
    // Escape in the main window.
    void escapePressed();

    // Colour values as the server last sent them; -999 = none.
    std::int16_t RemoteColorOffset(int which) const { return m_remoteColorOffset[which == 2 ? 1 : 0]; }
    double RemoteColorGain(int which) const { return m_remoteColorGain[which == 2 ? 1 : 0]; }
    const FrameReader& reader() const { return m_reader; }

private:
    void onConnected();
    void onError(int code, const QString& description);
    void onDisconnected();
    void onData();
    void dispatch(int code, const QByteArray& payload);
    void applyStationFrame(int code, const QByteArray& payload);
    void applyChartFrame(int code, const QByteArray& payload);
    void applyRunFrame(int code, const QByteArray& payload);
    void applyReceiverFrame(int code, const QByteArray& payload);
    void applyColorOffset(int which, double value);
    void applyColorGain(int which, double value);
    void applyCorrection(int code, const QByteArray& payload);
    void replaceSocket();
    void status(const QString& text, bool logged);
    void setConnectCaption(const QString& caption);
    bool clientMode() const;
    void resumeLiveSave();
    // Refusals a server can repeat with every frame: the first of each kind in a run is logged.
    enum class Refusal { WrongLengthSweep, ClampedChannels, Latitude, Longitude, OversizedFrame };
    void logRefusalOnce(Refusal kind, const QString& text);

    Services m_s;
    std::unique_ptr<platform::TcpSocket> m_socket;
    FrameReader m_reader;
    QString m_connectCaption = QStringLiteral("&Connect");
    bool m_errorRaised = false;
    bool m_inputRequestPending = false;
    // A live save ran when the link dropped: it goes on with the next run start.
    bool m_resumeLiveSave = false;
    unsigned m_refusalsLogged = 0;  // one bit per Refusal, cleared at each run start
    std::int64_t m_readerResyncs = 0;
    std::int16_t m_remoteColorOffset[2] = {-999, -999};
    double m_remoteColorGain[2] = {-999.0, -999.0};
};

}  // namespace spectrograph::network
