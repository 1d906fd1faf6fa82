#pragma once
// The run control as the network code reaches it: the client's run start when the server
// announces its run, and the drain of the sweeps received so far.

namespace spectrograph::network {

class RunControl {
public:
    virtual ~RunControl() = default;
    // Client mode: a run of the server's sweeps starts (InitScanning: empty ring, charts,
    // Scanning set, Timer2 on).
    virtual void InitScanning() = 0;
    // Client mode: the sweeps received so far are drawn and saved now, before the server's
    // new channel count changes the record length.
    virtual void drainSweeps() = 0;
};

}  // namespace spectrograph::network
