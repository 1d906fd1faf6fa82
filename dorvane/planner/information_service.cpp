/*
 * Serves the planner's current values as a block of text to a connected client. A block leaves
 * either on a schedule, checked after a tick, or in answer to a request; both paths end in
 * sendBlock, which also restarts the push interval. StartJIS reads its address and port from the
 * settings held here, so these are loaded first.
 */
#include "dorvane/planner/information_service.h"

#include "dorvane/planner/planner_clock.h"
#include "platform/user_prompts.h"

#include <QLocale>
#include <QLoggingCategory>

namespace dorvane::planner {

Q_LOGGING_CATEGORY(lcInformation, "dorvane.planner")

namespace {

QChar decimalSeparator() {
    // Calling front on an empty string is not allowed, hence the fallback to a point.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

}  // namespace

InformationService::InformationService(const engine::PlannerState& state, PlannerClock& clock,
                                       platform::SettingsStore& settings, platform::UserPrompts& prompts,
                                       JisServer::ListenerFactory makeListener, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_clock(clock),
      m_settings(settings),
      m_prompts(prompts),
      m_server(std::move(makeListener), this) {
    connect(&m_server, &JisServer::requestReceived, this, &InformationService::onJisRequest);
}

void InformationService::startFromSettings() {
    const common::Status loaded = LoadJisSettings(m_settings, m_jis);
    if (!loaded.ok())
        m_prompts.message(loaded.errorText(), QString());
    // A server that cannot start is logged without a dialog, and start-up goes on.
    if (m_jis.RunJIS != 0) {
        const common::Status started = StartJIS();
        if (!started.ok())
            qCWarning(lcInformation) << "information server not started:" << started.errorText();
    }
}

common::Status InformationService::StartJIS() {
    return m_server.StartJIS(m_jis.JISIP, m_jis.JISPort);
}

void InformationService::StopJIS() {
    m_server.StopJIS();
}

QByteArray InformationService::currentInfoBlock() const {
    return buildInfoBlock(m_jis, m_state.moment, decimalSeparator());
}

void InformationService::SendJISInfo() {
    // With no client the block is not built, but the push time is still noted.
    sendBlock(m_server.clientConnected() ? currentInfoBlock() : QByteArray());
}

void InformationService::sendBlock(const QByteArray& block) {
    if (m_server.clientConnected())
        m_server.send(block);
    m_lastJISPush = m_clock.pcClockNow();
}

void InformationService::pushWhenDue() {
    // JISMin is in minutes and the clock in days, so 5 means 5/1440 of a day. The last push starts
    // at 0, which makes the first check due at once.
    if (m_jis.PushJIS != 0 && m_clock.pcClockNow() > m_lastJISPush + m_jis.JISMin / 1440.0)
        SendJISInfo();
}

void InformationService::shutDown() {
    m_server.disconnectClient();
}

void InformationService::onJisRequest(const JisRequest& request) {
    if (request.sendBlock) {
        // Brings the clock up to date first, so the block does not describe an earlier tick.
        m_clock.followPresentSecond();
        SendJISInfo();
    }
    // A request with both letters gets two blocks, the planner's moment first and the requested
    // moment second.
    if (!request.moment)
        return;
    // In real time the clock runs on and the answer is for the moment asked; a fixed time is
    // the user's choice, and there the request moves it.
    if (m_state.clock.RealTimeMode) {
        sendBlock(buildInfoBlock(m_jis, m_clock.valuesAt(*request.moment), decimalSeparator()));
        return;
    }
    m_clock.RefreshOpenDisplays(*request.moment, true);
    SendJISInfo();
}

}  // namespace dorvane::planner
