/*
 * Plays the receiving program of a DDE poke over D-Bus. A call to Poke on the bus object runs the
 * server's handler, and a failed status goes back to the caller as a D-Bus error with the
 * handler's text. Nothing is reachable until start has registered both the object and the service
 * name.
 */
#include "tests/support/dde_peer.h"

#include "platform/dde_poke.h"

namespace support {

void DdePokeAdaptor::Poke(const QString& topic, const QString& item, const QString& value) {
    const common::Status taken = m_server.m_handler(topic, item, value);
    if (!taken.ok())
        sendErrorReply(QStringLiteral("org.radiosuite.Dde.Refused"), taken.errorText());
}

DdePokeServer::DdePokeServer(QDBusConnection connection, QString application, Handler handler,
                             QObject* parent)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_application(std::move(application)),
      m_handler(std::move(handler)),
      m_adaptor(std::make_unique<DdePokeAdaptor>(*this)) {}

DdePokeServer::~DdePokeServer() {
    // The connection is a shared handle, so the registrations would outlast this server if they
    // were not taken back here.
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(platform::kDdePath);
        m_connection.unregisterService(platform::ddeServiceName(m_application));
    }
}

common::Status DdePokeServer::start() {
    if (!m_connection.isConnected())
        return common::Status::failure(QStringLiteral("No session bus"));
    // The object goes up before the name, so a client that sees the name appear also finds the
    // object.
    if (!m_connection.registerObject(platform::kDdePath, m_adaptor.get(),
                                     QDBusConnection::ExportScriptableSlots))
        return common::Status::failure(QStringLiteral("The DDE object cannot be registered"));
    if (!m_connection.registerService(platform::ddeServiceName(m_application)))
        return common::Status::failure(m_connection.lastError().message());
    return {};
}

}  // namespace support
