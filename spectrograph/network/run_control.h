#pragma once
// The run control as the network code reaches it: start and stop a run, and the client's run
// start when the server announces its run.

namespace spectrograph::network {

class RunControl {
public:
    virtual ~RunControl() = default;
    // The start button (cmdStart_Click): in server mode starts a local run.
    virtual void cmdStartClick() = 0;
    // Ends the run in progress (StopChart), with its save logic.
    virtual void StopChart() = 0;
    // Client mode: a run of the server's sweeps starts (InitScanning: empty ring, charts,
    // Scanning set, Timer2 on).
    virtual void InitScanning() = 0;
    // Client mode: the sweeps received so far are drawn and saved now, before the server's
    // new channel count changes the record length.
    virtual void drainSweeps() = 0;
};

}  // namespace spectrograph::network
