#pragma once
// The main window's side of the Icom receiver: the busy state a server mirrors to its clients,
// tuning once and reading the frequency back, passing it on to the scales, the clients and the
// messenger, and the panel (Form8500's logic) made on first use and dropped when its window
// closes. The server's requests and the client's reports reach the radio only through here.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "spectrograph/network/frames.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/messenger.h"

namespace platform {
class Clock;
class SerialPort;
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
struct RunState;
class ServerLink;
class SessionLog;
}  // namespace spectrograph::state

namespace spectrograph::instruments {

class IcomReceiver;

// What the coupling passes on.
class IcomHost {
public:
    virtual ~IcomHost() = default;
    // A message to every client.
    virtual void SendtoClients(const network::ServerMessage& message) = 0;
    // A request without payload to the server (client mode).
    virtual void sendToServer(const network::ClientRequest& request) = 0;
    // Marks a frequency on both frequency scales (0 marks nothing).
    virtual void CopyVscale(double frequencyHz) = 0;
    // The server's announcements of the panel's frequency, mode and volume.
    virtual void SendFtoClients(double frequencyHz) = 0;
    virtual void SendModeToClients(const QString& mode) = 0;
    virtual void SendVOLtoClients(double volume) = 0;
};

// The panel's window, made by the forms.
class IcomWindows {
public:
    virtual ~IcomWindows() = default;
    virtual void showIcomWindow(IcomReceiver& panel) = 0;
    virtual void hideIcomWindow() = 0;
};

class IcomCoupling final : public QObject, public state::IcomRadio {
    Q_OBJECT
public:
    struct Services {
        state::RunState& run;
        platform::SettingsStore& settings;
        platform::UserPrompts& prompts;
        platform::UiWait& wait;
        IcomHost& host;
        state::SessionLog& log;
        std::function<std::unique_ptr<platform::SerialPort>()> makePort;
        // Client mode: the connection to the server.
        state::ServerLink& server;
        state::Messenger& messenger;
    };
    explicit IcomCoupling(Services services, QObject* parent = nullptr);
    ~IcomCoupling() override;

    void setWindows(IcomWindows* windows) { m_windows = windows; }

    // The panel, made and loaded on first use.
    IcomReceiver& panel();
    IcomReceiver* loadedPanel() const { return m_panel.get(); }
    // Its window closed: the port is released, the next use loads the panel again.
    void panelClosed();

    // "ICOM Tune Mode": the check mark it now has.
    bool mnu8500TuneModeClick();

    bool R8500Busy = false;

    void Read8500() override;
    void showIcomPanel() override;
    void Set8500Vol(int volume) override;
    void Tune8500Once(long frequencyHz) override;
    double icomFrequencyHz() const override;
    void Set8500Busy() override;
    void Reset8500Busy() override;
    void setIcomNoiseBlanker(int nb) override;
    void setIcomMode(const QString& mode) override;
    void setIcomVolume(const QString& text, int volume) override;
    void setIcomFrequency(long frequencyHz) override;

private:
    bool serverMode() const;
    bool panelBusy() const;

    Services m_s;
    IcomWindows* m_windows = nullptr;
    std::unique_ptr<IcomReceiver> m_panel;
    std::unique_ptr<IcomReceiver> m_retired;
};

}  // namespace spectrograph::instruments
