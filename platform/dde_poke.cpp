/*
 * Sends a poke as a blocking D-Bus call to a bus name derived from the application's name, and
 * turns the reply or the bus error into a status with one of two error numbers.
 */
#include "platform/dde_poke.h"

#include <QDBusError>
#include <QDBusMessage>

namespace platform {

QString ddeServiceName(const QString& application) {
    QString name;
    for (QChar c : application.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
    // An element of a D-Bus name may not be empty or begin with a digit: "2Log" becomes "x2log",
    // and a name with no Latin letter or digit becomes "x".
    if (name.isEmpty() || name.front().isDigit())
        name.prepend(QLatin1Char('x'));
    return QStringLiteral("org.radiosuite.Dde.") + name;
}

common::Status ddePoke(QDBusConnection connection, const QString& application, const QString& topic,
                       const QString& item, const QString& value, int timeoutMs) {
    if (!connection.isConnected())
        return common::Status::failure(QStringLiteral("No foreign application responded to a DDE initiate"),
                                       kDdeNoAnswer);
    QDBusMessage call = QDBusMessage::createMethodCall(ddeServiceName(application), kDdePath, kDdeInterface,
                                                       QStringLiteral("Poke"));
    call << topic << item << value;
    // Blocks the calling thread, without running its event loop, until the reply, an error or the
    // timeout.
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    const QString name = reply.errorName();
    // A missing owner and a late reply count alike as no answer, so a program that is running but
    // slow also gives kDdeNoAnswer.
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
