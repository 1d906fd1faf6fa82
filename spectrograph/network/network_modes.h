#pragma once
// The three entries of the "&Mode" menu (stand-alone, client, server), and the network
// services the shell calls, over one server and one client.

#include "spectrograph/network/network_host.h"
#include "spectrograph/network/network_services.h"

#include <QString>

#include <functional>

namespace platform {
class SettingsStore;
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

class NetClient;
class NetServer;

// What the "&Mode" menu shows: its title and the check mark of the mode in use. The form
// binds it; the logic never names the menu's controls.
struct ModeMenuView {
    QString caption = QStringLiteral("&Mode");
    bool standAloneChecked = false;
    bool clientChecked = false;
    bool serverChecked = false;

    bool operator==(const ModeMenuView&) const = default;
};

class NetworkModes : public NetworkServices {
public:
    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        state::NetworkState& net;
        platform::SettingsStore& settings;
        state::SessionLog& log;
        NetworkHost host;
        NetServer& server;
        NetClient& client;
    };

    explicit NetworkModes(Services services);

    void mnuServerClick() override;
    void mnuStandAloneClick() override;
    void mnuClientClick() override;
    void SayGoodByeToClients() override;
    void disconnectServerSockets(int maxClients) override;

    // "&Max Number of Clients": asks for the client limit; an answer outside 1..999 changes nothing.
    void mnuMaxClientsClick(platform::UserPrompts& prompts);
    // "A&uto Start Server": toggles the check mark and stores it.
    void mnuServerAutoStartClick();

    const ModeMenuView& modeMenuView() const { return m_modeMenu; }
    // Called with each new view of the Mode menu.
    void setModeMenuListener(std::function<void(const ModeMenuView&)> listener) {
        m_modeMenuListener = std::move(listener);
    }

private:
    void showModeMenu(const QString& caption, bool standAlone, bool client, bool server);
    // Leaving server mode: goodbye to the clients, and no listening outside server mode.
    void leaveServerMode();

    Services m_s;
    ModeMenuView m_modeMenu;
    std::function<void(const ModeMenuView&)> m_modeMenuListener;
};

}  // namespace spectrograph::network
