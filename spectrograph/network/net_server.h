#pragma once
// Server mode: the listening socket, the client slots, the dispatch of the clients' commands
// and every frame the server sends (parameters, sweeps, texts, counts).

#include "spectrograph/acquisition/run_network.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/state/accepted_sweep.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/file_header.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class SettingsStore;
class TcpListener;
class TcpSocket;
class UiWait;
}  // namespace platform
namespace spectrograph::state {
class SessionLog;
struct NetworkState;
struct RunState;
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::network {

// Codes that act on the run or the hardware: obeyed only from a slot with control level 1
// (2 for the calibration).
bool isControlCode(int code);
// Codes that change the band or the receiver's tuning: a running sweep ignores them.
bool ignoredWhileScanning(int code);

// Closes a socket gracefully (queued bytes go out first) and deletes it once it is closed.
void closeAndForget(std::unique_ptr<platform::TcpSocket> socket);

class NetServer : public QObject,
                  public state::SweepListener,
                  public state::ClientLink,
                  public acquisition::RunServer {
public:
    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        // The in-memory session log text, for the lines written without the UT stamp.
        state::ShellState& shell;
        state::NetworkState& net;
        platform::SettingsStore& settings;
        const platform::Clock& clock;
        state::SessionLog& log;
        std::function<std::unique_ptr<platform::TcpListener>()> makeListener;
        platform::UiWait& waiter;
        // A client's start or stop asks for the save without a dialog.
        state::SaveState& save;
    };

    // A slot whose socket holds more unsent bytes than this is dropped.
    static constexpr std::int64_t kDefaultMaxQueuedBytes = 1024 * 1024;
    static constexpr int kClientNameChars = 40;
    // The longest a goodbye waits for its frames to leave.
    static constexpr int kGoodbyeFlushMs = 2000;

    explicit NetServer(Services services, QObject* parent = nullptr);
    ~NetServer() override;

    // The neighbours a client's commands reach. They are made after the server, which several of
    // them hold; given once, before the server listens.
    void attach(NetworkHost host) { m_host.emplace(host); }

    // Slot tables for 1..MaxClients, all free (existing connections are not touched).
    void createSlotTables();
    // Listens on LocalIP:LocalServerPort; false (status line and log say why) when it cannot.
    bool startListening();
    void stopListening();
    bool isListening() const;
    // The port actually listened on (0 when not listening).
    std::uint16_t listeningPort() const;

    void setMaxQueuedBytes(std::int64_t bytes) { m_maxQueuedBytes = bytes; }

    // Senders.
    // To every connected client.
    void send(const ServerMessage& message);
    void send(const ServerNotice& notice);
    void SendtoClients(const QByteArray& frame);
    void SendTextToClients(const QString& text) override;
    // One sweep frame to every client (server mode, clients counted, record long enough).
    void SendScantoClients(QByteArrayView record);
    // The fan-out of every accepted sweep.
    void sweepAccepted(const state::AcceptedSweep& sweep) override { SendScantoClients(sweep.record); }
    void SendParamsToClient(int slot);
    void SendParamsToClients() override;
    void announceRunStart() override;
    void announceRunStopped() override;
    void SendClientList(int slot);
    // The Icom panel's frequency, while ICOM Tune Mode is on.
    void SendFtoClients(double frequencyHz);
    void SendModeToClients(const QString& modeText);
    void SendVOLtoClients(double volume);
    void SendNBtoClients(bool tuneMode, bool on);
    void SendChartParamstoAll(const QString& lowFText, const QString& hiFText);
    // A banner drawn in server mode (DrawBanner): which 0 top, 1 bottom.
    void sendBanner(int which, const QByteArray& expandedText);

    // Slots.
    void CountClients() override;
    // The clients connected when last counted (NumClients).
    int NumClients() const override;
    void KillClients();
    void SayGoodByeToClients();
    bool IsClientConnected(int slot) const;
    // The client list: one line per slot up to the last one used (CR LF after each).
    QString clientListText() const;
    // LBLClients double-click in server mode.
    void LBLClientsDblClick();

    int slotCount() const { return static_cast<int>(m_slots.size()) - 1; }
    bool ClientConnected(int slot) const;
    QString ClientName(int slot) const;
    int ControlAllowed(int slot) const;
    // Clients dropped because they did not read their frames.
    int droppedSlowClients() const { return m_droppedSlow; }

private:
    struct Slot {
        std::unique_ptr<platform::TcpSocket> socket;
        FrameReader reader{16 * 1024};
        bool connected = false;
        bool listed = false;
        QString name;
        int controlAllowed = 0;
    };

    void onAccepted();
    void AddNewClient(std::unique_ptr<platform::TcpSocket> socket);
    void rejectClient(std::unique_ptr<platform::TcpSocket> socket);
    void onData(platform::TcpSocket* socket);
    void onSlotDisconnected(platform::TcpSocket* socket);
    void onSlotError(platform::TcpSocket* socket, int code, const QString& description);
    void dispatch(int slot, int code, const QByteArray& payload);
    // One handler per effect of a client's request.
    void apply(int slot, const from_client::SetVolume& m);
    void apply(int slot, const from_client::TuneOnce& m);
    void apply(int slot, const from_client::SetBand& m);
    void apply(int slot, const from_client::StartRun&);
    void apply(int slot, const from_client::StopRun&);
    void apply(int slot, const from_client::ParamsRequest&);
    void apply(int slot, const from_client::ScanStateRequest&);
    void apply(int slot, const from_client::IcomFrequencyRequest&);
    void apply(int slot, const from_client::ClientListRequest&);
    void apply(int slot, const from_client::ClientText& m);
    void apply(int slot, const from_client::ClientName& m);
    void apply(int slot, const from_client::TuneDds& m);
    void apply(int slot, const from_client::ResetDds&);
    void apply(int slot, const from_client::InputStateRequest&);
    void apply(int slot, const from_client::PortSwitch& m);
    void apply(int slot, const from_client::Calibrate&);
    void refuse(int slot, int code);
    int slotOf(const platform::TcpSocket* socket) const;
    // Frees the slot: flags cleared, socket released (deleted later).
    void freeSlot(int slot);
    void handleDisconnect(int slot);
    bool sendTo(int slot, const ServerMessage& message);
    bool sendTo(int slot, const ServerNotice& notice);
    void sendColourAndCorrection(int slot, const ServerParameters& p);
    // atOnce: to the system now while the client has nothing queued (the sweeps' fan-out).
    bool writeToSlot(int slot, const QByteArray& frame, bool atOnce = false);
    void status(const QString& text, bool logged);
    QString nameOf(int slot) const;
    bool serverMode() const;
    const NetworkHost& host() const { return *m_host; }

    Services m_s;
    std::optional<NetworkHost> m_host;
    std::unique_ptr<platform::TcpListener> m_listener;
    std::vector<Slot> m_slots;  // index 0 unused
    std::int64_t m_maxQueuedBytes = kDefaultMaxQueuedBytes;
    int m_accepted = 0;
    int m_droppedSlow = 0;
};

}  // namespace spectrograph::network
