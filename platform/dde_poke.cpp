#include "platform/dde_poke.h"

#include <QDBusError>
#include <QDBusMessage>

namespace platform {

namespace {

const QString kDdePath = QStringLiteral("/dde");
const QString kDdeInterface = QStringLiteral("org.radiosuite.Dde");

}  // namespace

QString ddeServiceName(const QString& application) {
    QString name;
    for (QChar c : application.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
    if (name.isEmpty() || name.front().isDigit())
        name.prepend(QLatin1Char('x'));
    return QStringLiteral("org.radiosuite.Dde.") + name;
}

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
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(kDdePath);
        m_connection.unregisterService(ddeServiceName(m_application));
    }
}

common::Status DdePokeServer::start() {
    if (!m_connection.isConnected())
        return common::Status::failure(QStringLiteral("No session bus"));
    if (!m_connection.registerObject(kDdePath, m_adaptor.get(), QDBusConnection::ExportScriptableSlots))
        return common::Status::failure(QStringLiteral("The DDE object cannot be registered"));
    if (!m_connection.registerService(ddeServiceName(m_application)))
        return common::Status::failure(m_connection.lastError().message());
    return {};
}

common::Status ddePoke(QDBusConnection connection, const QString& application, const QString& topic,
                       const QString& item, const QString& value, int timeoutMs) {
    if (!connection.isConnected())
        return common::Status::failure(QStringLiteral("No foreign application responded to a DDE initiate"),
                                       kDdeNoAnswer);
    QDBusMessage call = QDBusMessage::createMethodCall(ddeServiceName(application), kDdePath, kDdeInterface,
                                                       QStringLiteral("Poke"));
    call << topic << item << value;
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return common::Status::failure(QStringLiteral("No foreign application responded to a DDE initiate"),
                                       kDdeNoAnswer);
    return common::Status::failure(
        QStringLiteral("Foreign application won't perform DDE method or operation: ") + reply.errorMessage(),
        kDdeRefused);
}

}  // namespace platform
