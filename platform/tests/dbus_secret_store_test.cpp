// The secret service path of the secret store, against a keyring daemon on this test's own
// session bus; skipped where no such daemon is installed.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/secret_store.h"
#include "tests/support/wait_until.h"

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

TEST(SecretServiceStoreTest, KeepsThePasswordInTheKeyringNotInAFile) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "no keyring daemon installed";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    // Nobody may own the name yet. Otherwise the wait below would end at once on another daemon,
    // and the test would write into that keyring.
    ASSERT_FALSE(bus.interface()->isServiceRegistered(kSecretService).value());

    QTemporaryDir home;
    // Starts from the full environment so that the daemon still finds this session bus, then moves
    // its home, data and runtime folders into the temporary one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess keyring;
    keyring.setProcessEnvironment(env);
    keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                           QStringLiteral("--components=secrets")});
    ASSERT_TRUE(keyring.waitForStarted());
    keyring.write("test-keyring-password\n");
    // With --unlock the daemon reads the password from standard input up to its end, so the
    // channel has to be closed before it goes on.
    keyring.closeWriteChannel();
    // waitForStarted only tells that the process runs; the store can use the daemon only once the
    // service name is on the bus.
    const bool running = support::waitUntil(
        [&] { return bus.interface()->isServiceRegistered(kSecretService).value(); }, 10000);
    if (!running) {
        keyring.kill();
        keyring.waitForFinished();
        GTEST_SKIP() << "the keyring daemon did not start here";
    }

    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before the store is made, so that a secrets file, if one were written, would land in the
    // folder checked at the end.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    auto store = platform::makeSecretStore(QStringLiteral("radiosuite-test"));
    // Stays empty until the callback runs, which tells "no answer yet" from "answered false". The
    // read starts only after the write has answered.
    std::optional<bool> written;
    store->write(QStringLiteral("ANT_PW"), QStringLiteral("keyring-pw"), [&](bool ok, const QString& error) {
        written = ok;
        EXPECT_TRUE(ok) << error.toStdString();
    });
    ASSERT_TRUE(support::waitUntil([&] { return written.has_value(); }, 10000));
    std::optional<QString> read;
    store->read(QStringLiteral("ANT_PW"), [&](bool ok, const QString& secret, const QString& error) {
        EXPECT_TRUE(ok) << error.toStdString();
        read = secret;
    });
    ASSERT_TRUE(support::waitUntil([&] { return read.has_value(); }, 10000));
    EXPECT_EQ(*read, QStringLiteral("keyring-pw"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/config/radiosuite/secrets")));

    qputenv("XDG_CONFIG_HOME", oldConfig);
    keyring.terminate();
    keyring.waitForFinished();
}

}  // namespace
