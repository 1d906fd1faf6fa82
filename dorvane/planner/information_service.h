#pragma once
// The Jupiter information server as the planner runs it: its settings, the listener, the info
// block of the moment shown, pushed on a schedule and sent on request, and the "P" requests for
// a moment of their own (in fixed time they set the planner to it).

#include "common/result.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/jis_server.h"
#include "dorvane/planner/planner_settings.h"

#include <QByteArray>
#include <QObject>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner {

class PlannerClock;

class InformationService : public QObject {
    Q_OBJECT
public:
    InformationService(const engine::PlannerState& state, PlannerClock& clock,
                       platform::SettingsStore& settings, platform::UserPrompts& prompts,
                       JisServer::ListenerFactory makeListener, QObject* parent = nullptr);

    JisSettings& jisSettings() { return m_jis; }
    JisServer& jisServer() { return m_server; }

    // The settings read at start-up, and the server started when they ask for it.
    void startFromSettings();
    common::Status StartJIS();
    void StopJIS();
    bool JISRunning() const { return m_server.JISRunning(); }
    void SendJISInfo();
    QByteArray currentInfoBlock() const;
    double LastJISPush() const { return m_lastJISPush; }
    // After a tick: the block goes out when the push interval has passed.
    void pushWhenDue();
    void shutDown();

private:
    void onJisRequest(const JisRequest& request);
    void sendBlock(const QByteArray& block);

    const engine::PlannerState& m_state;
    PlannerClock& m_clock;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    JisSettings m_jis;
    JisServer m_server;
    double m_lastJISPush = 0.0;
};

}  // namespace dorvane::planner
