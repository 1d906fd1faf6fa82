// Checks that tests of this kind run on a private session bus.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

#include <gtest/gtest.h>

namespace {

// The class info sets the interface name under which the slots are exported; it has to equal the
// interface name given to QDBusInterface below.
class Echo : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.radiosuite.test.Echo")
public Q_SLOTS:
    QString echo(const QString& text) { return text; }
};

TEST(SessionBus, ServiceRegisteredHereIsCallable) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    Echo echo;
    ASSERT_TRUE(bus.registerService("org.radiosuite.test.Echo"));
    // Without ExportAllSlots the object would be on the bus but echo could not be called.
    ASSERT_TRUE(bus.registerObject("/echo", &echo, QDBusConnection::ExportAllSlots));
    EXPECT_TRUE(bus.interface()->isServiceRegistered("org.radiosuite.test.Echo").value());
    QDBusInterface remote("org.radiosuite.test.Echo", "/echo", "org.radiosuite.test.Echo", bus);
    QDBusReply<QString> reply = remote.call("echo", QStringLiteral("Jupiter"));
    ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
    EXPECT_EQ(reply.value(), "Jupiter");
    // echo lives on the stack and the session connection outlives this test, so the object and the
    // name are taken off the bus here.
    bus.unregisterObject("/echo");
    bus.unregisterService("org.radiosuite.test.Echo");
}

}  // namespace

#include "dbus_session_test.moc"
