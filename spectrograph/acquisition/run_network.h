#pragma once
// The run's network, as run control and the sweep timer reach it: the server's half and the
// client's half. The server and the client answer them themselves.

namespace spectrograph::acquisition {

// Server mode: the clients of the server around a run.
class RunServer {
public:
    virtual ~RunServer() = default;
    virtual void CountClients() = 0;
    // A run's start (run started, then sweeping) and its end, to every client.
    virtual void announceRunStart() = 0;
    virtual void announceRunStopped() = 0;
    // The parameters (band, receiver kind, channel count, ...) again to every connected client.
    virtual void SendParamsToClients() = 0;
};

// Client mode: the client's requests to its server and its connect command.
class RunClient {
public:
    virtual ~RunClient() = default;
    // The band to the server (only while LocalControl is on).
    virtual void SendParamsToServer() = 0;
    // The requests for the server's parameters, a run start and the input state.
    virtual void requestParameters() = 0;
    virtual void requestStart() = 0;
    virtual void requestInputState() = 0;
    // The connect/disconnect button cmdConnect, by its caption.
    virtual void cmdConnectClick() = 0;
    // The loss of the connection is being handled (DisconnectInProgress).
    virtual bool DisconnectingFromServer() const = 0;
};

}  // namespace spectrograph::acquisition
