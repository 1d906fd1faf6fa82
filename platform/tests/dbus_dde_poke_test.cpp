// DDE pokes on a private session bus: a server of the suite takes them, refuses them with its
// reason, and an application without a server does not answer.

#include "platform/dde_poke.h"
#include "tests/support/dde_peer.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

TEST(DdePoke, ServerTakesRefusesAndAbsentApplicationsDoNotAnswer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    QStringList taken;
    support::DdePokeServer server(bus, QStringLiteral("Spectrograph"),
                                  [&](const QString& topic, const QString& item, const QString& value) {
                                      if (item == QLatin1String("LOCKED"))
                                          return common::Status::failure(QStringLiteral("item is read-only"));
                                      taken << topic + QLatin1Char('|') + item + QLatin1Char('|') + value;
                                      return common::Status();
                                  });
    ASSERT_TRUE(server.start().ok());

    // Application names are matched without regard to case, as scripts write them in upper case.
    EXPECT_TRUE(platform::ddePoke(bus, QStringLiteral("SPECTROGRAPH"), QStringLiteral("CONTROL"),
                                  QStringLiteral("START"), QStringLiteral("GO 1"))
                    .ok());
    EXPECT_EQ(taken, QStringList{"CONTROL|START|GO 1"});

    const common::Status refused =
        platform::ddePoke(bus, QStringLiteral("SPECTROGRAPH"), QStringLiteral("CONTROL"),
                          QStringLiteral("LOCKED"), QStringLiteral("1"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, platform::kDdeRefused);
    EXPECT_TRUE(refused.errorText().contains(QLatin1String("read-only")));

    const common::Status absent = platform::ddePoke(bus, QStringLiteral("NOTEPAD"), QStringLiteral("T"),
                                                    QStringLiteral("I"), QStringLiteral("V"));
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error().code, platform::kDdeNoAnswer);
    EXPECT_EQ(platform::ddeServiceName(QStringLiteral("My App 2")),
              QStringLiteral("org.radiosuite.Dde.myapp2"));
}

}  // namespace
