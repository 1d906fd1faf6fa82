/*
 * Checks signature verification, key decoding and key lookup with key pairs made at run time and
 * files in a temporary folder. KeyPair signs the messages, writeFile puts them on disk, and the
 * tests then hand paths, signatures and keys to the updater functions. The first two tests run
 * tables of cases, and the third compares the key sources one by one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>

#include "platform/fakes/memory_settings_store.h"
#include "updater/update_signature.h"

using namespace updater;

namespace {

struct KeyPair {
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};
    KeyPair() {
        // libsodium must be initialised before keys are made. sodium_init() gives 0 the first time
        // and 1 when it was already done, so a second KeyPair passes too.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QByteArray sign(const QByteArray& message) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        // The length output may be null because a detached signature has the fixed length
        // crypto_sign_BYTES.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return sig;
    }
};

// The QFile closes when the function returns, so the bytes are flushed before a test opens the
// path.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

TEST(UpdateSignature, Verification) {
    const KeyPair keys;
    const KeyPair other;
    QTemporaryDir dir;
    const QByteArray installer = "#!/bin/sh\necho installing\n";
    const QString good = writeFile(dir, "setup.sh", installer);
    QByteArray tamperedBytes = installer;
    // Index 12 is the h of echo: the length stays the same and only the content differs from what
    // was signed.
    tamperedBytes[12] = 'X';
    const QString tampered = writeFile(dir, "tampered.sh", tamperedBytes);
    const QString empty = writeFile(dir, "empty", {});

    // The 63-byte signature and the 31-byte key stop at the length check; the zero signature has
    // the right length and is turned down by libsodium itself.
    struct Case {
        const char* what;
        QString path;
        QByteArray signature;
        QByteArray key;
        bool ok;
    } cases[] = {
        {"good", good, keys.sign(installer), keys.publicKey, true},
        {"empty file signed", empty, keys.sign({}), keys.publicKey, true},
        {"tampered file", tampered, keys.sign(installer), keys.publicKey, false},
        {"other signer", good, other.sign(installer), keys.publicKey, false},
        {"short signature", good, keys.sign(installer).left(63), keys.publicKey, false},
        {"zero signature", good, QByteArray(64, '\0'), keys.publicKey, false},
        {"short key", good, keys.sign(installer), keys.publicKey.left(31), false},
        {"missing file", dir.filePath(QStringLiteral("nope")), keys.sign(installer), keys.publicKey, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyFileSignature(c.path, c.signature, c.key).ok(), c.ok) << c.what;
}

TEST(UpdateSignature, KeyMaterialForms) {
    const QByteArray raw(32, '\x07');
    // 31 bytes also give 44 base64 characters, as a 32-byte key does, so only the decoded length
    // tells them apart. The 64 z characters have the length of hex but hold no hex digits, and as
    // base64 they decode to 48 bytes.
    struct Case {
        QByteArray data;
        bool ok;
    } cases[] = {
        {raw, true},
        {raw.toBase64() + "\r\n", true},
        {raw.toHex(), true},
        {raw.toHex().toUpper(), true},
        {raw.left(31).toBase64(), false},
        {"not a key at all", false},
        {QByteArray(64, 'z'), false},
        {{}, false},
    };
    for (const auto& c : cases) {
        const auto got = decodeKeyMaterial(c.data, 32);
        EXPECT_EQ(got.ok(), c.ok) << c.data.toStdString();
        if (got.ok()) {
            EXPECT_EQ(*got, raw);
        }
    }
}

TEST(UpdateSignature, PublicKeyFromSettingOrFile) {
    const KeyPair a;
    const KeyPair b;
    QTemporaryDir dir;
    const QString fileB = writeFile(dir, "update_key.pub", b.publicKey.toBase64() + "\n");
    const QString bad = writeFile(dir, "bad.pub", "garbage");
    const QString missing = dir.filePath(QStringLiteral("missing.pub"));

    platform::fakes::MemorySettingsStore none;
    platform::fakes::MemorySettingsStore withKey;
    withKey.setValue(QStringLiteral("updater"), QStringLiteral("Settings"), QStringLiteral("PublicKey"),
                     QString::fromLatin1(a.publicKey.toBase64()));
    platform::fakes::MemorySettingsStore badSetting;
    badSetting.setValue(QStringLiteral("updater"), QStringLiteral("Settings"), QStringLiteral("PublicKey"),
                        QStringLiteral("xyz"));

    EXPECT_EQ(loadPublicKey(withKey, {fileB}).valueOr({}), a.publicKey);  // the setting comes first
    // A missing file is passed over, but a readable one with bad content ends the search even with
    // a good key behind it.
    EXPECT_EQ(loadPublicKey(none, {missing, fileB}).valueOr({}), b.publicKey);
    EXPECT_FALSE(loadPublicKey(none, {missing}).ok());
    EXPECT_FALSE(loadPublicKey(none, {}).ok());
    EXPECT_FALSE(loadPublicKey(none, {bad, fileB}).ok());
    EXPECT_FALSE(loadPublicKey(badSetting, {fileB}).ok());
}
