#pragma once
// Client mode: what a scheduled run does with the connection to its server, beside whether it is
// up (ServerLink): whether a server is chosen, the connect command and the disconnect at the run's
// end. The network's client is it; the schedules ask it.

namespace spectrograph::state {

class ScheduleConnection {
public:
    virtual ~ScheduleConnection() = default;
    // A server is chosen in the list (or typed in), or the client is connected already.
    virtual bool serverSelected() const = 0;
    // The connect command to the chosen server; nothing while connected.
    virtual void connectToChosenServer() = 0;
    // The disconnect command's own path, so that no reconnection follows; nothing while not
    // connected.
    virtual void disconnectAfterSchedule() = 0;
};

}  // namespace spectrograph::state
