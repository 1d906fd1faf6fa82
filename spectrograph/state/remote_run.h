#pragma once
// Client mode: the run of the server's sweeps, as the client starts it when the server announces
// its run and drains it before the server's new channel count changes the record length.

namespace spectrograph::state {

class RemoteRun {
public:
    virtual ~RemoteRun() = default;
    // A run of the server's sweeps starts: empty ring, charts cleared, InitScanning, Timer2 on.
    virtual void startRemoteRun() = 0;
    // The sweeps received so far are drawn and saved now.
    virtual void drainSweeps() = 0;
};

}  // namespace spectrograph::state
