#pragma once
// The start and stop of each receiver path of a run, used by RunController only.

#include "spectrograph/acquisition/run_control.h"

#include "common/number_text.h"

namespace spectrograph::acquisition {

inline const QString kLoopback = QStringLiteral("127.0.0.1");

class RunController::ReceiverStart {
public:
    explicit ReceiverStart(RunController& owner) : m_owner(owner) {}
    virtual ~ReceiverStart() = default;
    ReceiverStart(const ReceiverStart&) = delete;
    ReceiverStart& operator=(const ReceiverStart&) = delete;

    // Stand-alone and server, before the banners: false refuses the start.
    virtual bool prepare() = 0;
    // Once the run is set up: false when the receiver did not start (the start has ended).
    virtual bool start() = 0;
    virtual void stop() = 0;

protected:
    RunController& m_owner;
};

class RunController::SerialStart final : public RunController::ReceiverStart {
public:
    using ReceiverStart::ReceiverStart;
    bool prepare() override;
    bool start() override;
    void stop() override;

private:
    QString abortText() const;
};

class RunController::Sdr14Start final : public RunController::ReceiverStart {
public:
    using ReceiverStart::ReceiverStart;
    bool prepare() override;
    bool start() override;
    void stop() override;
};

class RunController::BridgeStart final : public RunController::ReceiverStart {
public:
    using ReceiverStart::ReceiverStart;
    bool prepare() override;
    bool start() override;
    void stop() override;

private:
    void startRavelin();
    void startSdrPlay();
    bool waitForSdrPlay(const QString& opening);
    bool connect();
    bool awaitParameters();

    bool m_sdrPlayOpeningShown = false;
};

}  // namespace spectrograph::acquisition
