#pragma once
// Client mode: this program's connection to its server, as run control, the charts, the Icom
// receiver and shutdown see it.

namespace spectrograph::state {

class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual bool clientConnected() const = 0;
    // Closes the connection from this side, without the loss handling.
    virtual void disconnectClient() = 0;
};

}  // namespace spectrograph::state
