#pragma once
// Client mode: the connect command, the connection to the chosen server, the effects of the
// server's frames, sweeps into the SweepRing, the loss handling with its reconnection, and the
// frames the client sends.

#include "spectrograph/acquisition/run_network.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/remote_run.h"
#include "spectrograph/state/schedule_connection.h"
#include "spectrograph/state/server_link.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Clock;
class SettingsStore;
class TcpSocket;
class UiWait;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
class SessionLog;
struct CurrentData;
struct NetworkState;
struct RunState;
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::network {

class NetClient : public QObject,
                  public state::ServerLink,
                  public state::ScheduleConnection,
                  public acquisition::RunClient {
public:
    static constexpr int kConnectTimeoutMs = 10'000;
    static constexpr int kParametersTimeoutMs = 10'000;
    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        state::NetworkState& net;
        // The header, notes and antenna of the data in hand, as the server names them.
        state::CurrentData& data;
        platform::SettingsStore& settings;
        platform::UserPrompts& prompts;
        const platform::Clock& clock;
        state::SessionLog& log;
        // Stores one sweep record in the SweepRing (SweepRing::store).
        std::function<void(QByteArrayView record)> storeSweep;
        platform::UiWait& waiter;
        std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
        // A connected server sends its parameters at once; after this long without a byte the
        // client says the server is silent.
        int parametersTimeoutMs = kParametersTimeoutMs;
    };

    static constexpr int kRecoverWaitMs = 10'000;
    // Reconnections in a row whose server sent nothing before closing: then the client stays idle.
    static constexpr int kMaxReconnectsWithoutData = 3;

    explicit NetClient(Services services, QObject* parent = nullptr);
    ~NetClient() override;

    // The neighbours the server's frames reach and the run of the server's sweeps. They are made
    // after the client, which several of them hold; given once, before the first connection.
    void attach(NetworkHost host, state::RemoteRun& remoteRun) {
        m_host.emplace(host);
        m_remoteRun = &remoteRun;
    }

    // The clock synchronisation a connection prepares as a run start does (none: no updates).
    void setClock(NetClock* clock) { m_clock = clock; }

    // The connect/disconnect button: a press does what the button offers.
    void cmdConnectClick() override;
    QString connectCaption() const;
    void ConnectToServer();
    // Loss of the connection (the server closed it).
    void DisconnectFromServer();

    bool isConnected() const;
    // Closes the connection from this side, without loss handling (mode switches).
    void disconnectSocket();
    bool clientConnected() const override { return isConnected(); }
    void disconnectClient() override { disconnectSocket(); }
    // A scheduled run's side: a server typed in counts as chosen; the connect command only when
    // not connected, the disconnect command only when connected.
    bool serverSelected() const override;
    void connectToChosenServer() override;
    void disconnectAfterSchedule() override;
    // Shows the server list List1, which the publisher's list of servers fills; in client mode
    // the status line and the session log say that the list is being retrieved.
    void GetServerList();

    // The observer-name reply; client mode and connected only.
    void SendToServer(const ClientRequest& m);
    // The client's own requests (start, parameters, Icom frequency, client list, input state).
    // False when not connected.
    bool sendRequest(const ClientRequest& request);
    // Commands that steer the server's receiver (tuning, band, stop, DDS): sent only while
    // LocalControl is on, which client mode never has.
    bool sendReceiverCommand(const ClientRequest& command);
    void SendParamsToServer() override;
    void requestParameters() override { (void)sendRequest(from_client::ParamsRequest{}); }
    void requestStart() override { (void)sendRequest(from_client::StartRun{}); }
    void requestInputState() override { (void)sendRequest(from_client::InputStateRequest{}); }
    bool DisconnectingFromServer() const override;
    // LBLClients double-click in client mode.
    void requestClientList();
    // Escape in the main window.
    void escapePressed();

    // Colour values as the server last sent them; -999 = none.
    std::int16_t RemoteColorOffset(int which) const { return m_remoteColorOffset[which == 2 ? 1 : 0]; }
    double RemoteColorGain(int which) const { return m_remoteColorGain[which == 2 ? 1 : 0]; }
    const FrameReader& reader() const { return m_reader; }

private:
    struct ServerAddress {
        QString name;
        QString address;
        std::uint16_t port = 0;
    };
    // The steps of ConnectToServer.
    void prepareForConnect();
    std::optional<ServerAddress> chosenServer();
    void resetRemoteView();
    void connectAndWait(const ServerAddress& server);
    void connected();
    void onConnected();
    void onError(int code, const QString& description);
    void onDisconnected();
    void onData();
    void dispatch(int code, const QByteArray& payload);
    void reject(const FrameRejection& rejection);
    // One handler per effect of a server's frame.
    void apply(const from_server::RemoteSweeping&);
    void apply(const from_server::RemoteSweepStopped&);
    void apply(const from_server::ServerText& m);
    void apply(const from_server::ReceiverBusy& m);
    void apply(const from_server::HeaderText& m);
    void apply(const from_server::ObservatoryName& m);
    void apply(const from_server::HeaderValue& m);
    void apply(const from_server::Notes& m);
    void apply(const from_server::ReceiverKind& m);
    void apply(const from_server::ChannelCount& m);
    void apply(const from_server::TunedFrequency& m);
    void apply(const from_server::ControllerReset&);
    void apply(const from_server::AntennaText& m);
    void apply(const from_server::AntennaAngle& m);
    void apply(const from_server::NoiseBlanker& m);
    void apply(const from_server::ReceiverMode& m);
    void apply(const from_server::ReceiverVolume& m);
    void apply(const from_server::IcomFrequency& m);
    void apply(const from_server::Banner& m);
    void apply(const from_server::FrequencyBox& m);
    void apply(const from_server::SetUpCharts&);
    void apply(const from_server::RunStarted&);
    void apply(const from_server::NameRequest&);
    void apply(const from_server::ClientList& m);
    void apply(const from_server::ClientCount& m);
    void apply(const from_server::AdcResolution& m);
    void apply(const from_server::InputStateOrColorOffset& m);
    void apply(const from_server::ColorOffset& m);
    void apply(const from_server::ColorGain& m);
    void apply(const from_server::CorrectionValue& m);
    void apply(const from_server::CorrectionFileName& m);
    void applyColorOffset(int which, double value);
    // which 0 top, 1 bottom: the server's banner text (8-bit) in use and drawn.
    void showBanner(int which, const QByteArray& text);
    void replaceSocket();
    void status(const QString& text, bool logged);
    // The button offers to disconnect from a connection made or being made, else to connect.
    void setOffersDisconnect(bool offers);
    bool clientMode() const;
    void resumeLiveSave();
    // A loss seen while a connect attempt or the loss handling ran: handled once they end.
    void handlePendingLoss();
    // Refusals a server can repeat with every frame: the first of each kind in a run is logged.
    // Each kind is counted, and the counts are logged when the run or the connection ends.
    enum class Refusal {
        WrongLengthSweep,
        ClampedChannels,
        Latitude,
        Longitude,
        OversizedFrame,
        LowFrequency,
        HighFrequency,
        TunedFrequency,
        Count
    };
    void logRefusalOnce(Refusal kind, const QString& text);
    void logRefusalCounts();

    void serverSilent();
    const NetworkHost& host() const { return *m_host; }

    Services m_s;
    std::optional<NetworkHost> m_host;
    state::RemoteRun* m_remoteRun = nullptr;
    NetClock* m_clock = nullptr;
    QTimer m_silence;  // from the connection to the server's first byte
    std::unique_ptr<platform::TcpSocket> m_socket;
    FrameReader m_reader;
    bool m_offersDisconnect = false;
    bool m_errorRaised = false;
    // This client's last status was a socket error, shown as the status line's message number
    // m_socketErrorMessage.
    bool m_socketErrorShown = false;
    std::uint64_t m_socketErrorMessage = 0;
    bool m_inputRequestPending = false;
    bool m_connecting = false;
    bool m_lossPending = false;
    bool m_receivedSinceConnect = false;
    int m_reconnectsWithoutData = 0;
    // A live save ran when the link dropped: it goes on with the next run start.
    bool m_resumeLiveSave = false;
    std::int64_t m_refusals[static_cast<int>(Refusal::Count)] = {};  // this run's, by kind
    std::int64_t m_readerResyncs = 0;
    std::int16_t m_remoteColorOffset[2] = {-999, -999};
    double m_remoteColorGain[2] = {-999.0, -999.0};
};

}  // namespace spectrograph::network
