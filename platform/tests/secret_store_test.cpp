// The file that keeps secrets where no secret service runs: private, round trip, never written
// over when it cannot be read.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/secret_store.h"
#include "platform/tests/file_bytes.h"
#include "tests/support/skip_policy.h"

namespace {

// Result of one write as its callback reported it; ok stays false if the callback never ran.
struct Written {
    bool ok = false;
    QString error;
};

// Turns the callback into a return value. The callback captures a local by reference, so this
// works only with a store that calls back before write() returns.
Written write(platform::SecretStore& store, const QString& key, const QString& secret) {
    Written w;
    store.write(key, secret, [&](bool ok, const QString& error) { w = {ok, error}; });
    return w;
}

// Same pattern for reading, with the same need for an immediate callback. A missing key gives an
// empty string, so pass ok to tell a failed read from an absent secret.
QString read(platform::SecretStore& store, const QString& key, bool* ok = nullptr) {
    QString got;
    store.read(key, [&](bool success, const QString& secret, const QString&) {
        got = secret;
        if (ok)
            *ok = success;
    });
    return got;
}

TEST(FileSecretStoreTest, KeepsEachSecretPrivateAndApart) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/radiosuite");
    auto store = platform::makeFileSecretStore(folder);
    EXPECT_EQ(read(*store, QStringLiteral("ANT_PW")), QString());  // nothing stored yet

    // An equals sign, a percent sign, a line break, a non-ASCII letter and a trailing space would
    // each be damaged by a plain key=value file without escaping.
    const QString awkward = QStringLiteral("p=w%d\nnäme ");
    ASSERT_TRUE(write(*store, QStringLiteral("ANT_PW"), awkward).ok);
    ASSERT_TRUE(write(*store, QStringLiteral("other"), QStringLiteral("x")).ok);
    EXPECT_EQ(platform::testing::modeOf(folder + QStringLiteral("/secrets")), 0600);
    EXPECT_FALSE(platform::testing::readBytes(folder + QStringLiteral("/secrets")).contains("p=w"));

    auto again = platform::makeFileSecretStore(folder);
    EXPECT_EQ(read(*again, QStringLiteral("ANT_PW")), awkward);
    ASSERT_TRUE(write(*again, QStringLiteral("ANT_PW"), QString()).ok);  // empty removes
    // The removal went through the second store, so the first one must look at the file again and
    // not answer from what it wrote earlier.
    EXPECT_EQ(read(*store, QStringLiteral("ANT_PW")), QString());
    EXPECT_EQ(read(*store, QStringLiteral("other")), QStringLiteral("x"));
}

TEST(FileSecretStoreTest, AnUnreadableFileIsReportedAndKept) {
    if (geteuid() == 0)
        SUITE_SKIP_BY_DESIGN() << "root reads every file";
    QTemporaryDir dir;
    auto store = platform::makeFileSecretStore(dir.path());
    ASSERT_TRUE(write(*store, QStringLiteral("k"), QStringLiteral("v")).ok);
    const QString path = dir.path() + QStringLiteral("/secrets");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Starts as true so that only the callback can turn it false.
    bool ok = true;
    (void)read(*store, QStringLiteral("k"), &ok);
    EXPECT_FALSE(ok);
    // Writing must fail as well: replacing a file whose content is unknown would lose the secrets
    // already in it. The old value read back below proves that nothing was replaced.
    EXPECT_FALSE(write(*store, QStringLiteral("k"), QStringLiteral("w")).ok);
    ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(read(*store, QStringLiteral("k")), QStringLiteral("v"));
}

}  // namespace
