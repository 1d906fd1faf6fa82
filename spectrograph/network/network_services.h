#pragma once
// What the shell calls of the network subsystem: the three mode entries and the goodbye and
// disconnection of the clients at shutdown.

namespace spectrograph::network {

class NetworkServices {
public:
    virtual ~NetworkServices() = default;
    virtual void mnuServerClick() = 0;
    virtual void mnuStandAloneClick() = 0;
    virtual void mnuClientClick() = 0;
    virtual void SayGoodByeToClients() = 0;
    // Disconnects SocketServer(1) .. SocketServer(maxClients).
    virtual void disconnectServerSockets(int maxClients) = 0;
};

}  // namespace spectrograph::network
