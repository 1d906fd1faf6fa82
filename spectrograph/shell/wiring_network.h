#pragma once
// The server's and the client's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/network/network_host.h"
#include "spectrograph/network/run_control.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/server_link.h"

namespace spectrograph::shell {

class SpectrographCore;

class NetworkAdapters {
public:
    explicit NetworkAdapters(SpectrographCore& core);
    ~NetworkAdapters();
    NetworkAdapters(const NetworkAdapters&) = delete;
    NetworkAdapters& operator=(const NetworkAdapters&) = delete;

    network::NetWindow& window();
    network::NetCharts& charts();
    network::NetFiles& files();
    network::NetCorrections& corrections();
    network::NetReceivers& receivers();
    network::NetClock& clock();
    network::RunControl& runControl();
    // The server's clients and the client's connection, for what is made before them.
    state::ClientLink& clients();
    state::ServerLink& server();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
