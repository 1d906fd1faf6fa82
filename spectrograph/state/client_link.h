#pragma once
// Server mode: the clients connected to this program, as run control, the receivers, the data
// files and the charts reach them.

#include <QString>

namespace spectrograph::state {

class ClientLink {
public:
    virtual ~ClientLink() = default;
    // The clients connected when last counted.
    virtual int NumClients() const = 0;
    // A text to every client's status line.
    virtual void SendTextToClients(const QString& text) = 0;
};

}  // namespace spectrograph::state
