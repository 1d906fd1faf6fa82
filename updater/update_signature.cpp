/*
 * Turns key and signature material into bytes, finds the public key and checks a file against them
 * with libsodium. Keys from the setting and from files, and the downloaded signature, go through
 * decodeKeyMaterial, so a successful result has the exact length asked for. Failures come back as
 * a Result or Status with a message.
 */
#include "updater/update_signature.h"

#include <QFile>

#include <sodium.h>

#include "platform/settings_store.h"
#include "updater/updater_settings.h"

namespace updater {

common::Result<QByteArray> decodeKeyMaterial(const QByteArray& data, int n) {
    using R = common::Result<QByteArray>;
    // The raw form is tried before trimming, since a raw key may begin or end with a byte that
    // counts as white space.
    if (data.size() == n)
        return data;
    const QByteArray text = data.trimmed();
    if (text.size() == 2 * n) {
        const QByteArray bytes = QByteArray::fromHex(text);
        // fromHex() skips characters that are not hex digits. With n = 32, one bad character among
        // 64 leaves 63 digits, which still give 32 bytes, so the result is encoded again and
        // compared.
        if (bytes.size() == n && bytes.toHex().compare(text, Qt::CaseInsensitive) == 0)
            return bytes;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == n)
        return decoded.decoded;
    return R::failure(QStringLiteral("expected %1 bytes").arg(n));
}

common::Result<QByteArray> loadPublicKey(const platform::SettingsStore& settings,
                                         const QStringList& keyFiles) {
    using R = common::Result<QByteArray>;
    const QString fromSetting = UpdaterSettings::read(settings).PublicKey;
    // A setting that is present but invalid is an error and does not fall back to the key files.
    if (!fromSetting.isEmpty()) {
        auto key = decodeKeyMaterial(fromSetting.toLatin1(), kPublicKeyBytes);
        if (!key)
            return R::failure(QStringLiteral("The update signing key in the settings is not valid."));
        return key;
    }
    for (const QString& path : keyFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto key = decodeKeyMaterial(file.read(1024), kPublicKeyBytes);
        if (!key)
            return R::failure(QStringLiteral("The update signing key file %1 is not valid.").arg(path));
        return key;
    }
    return R::failure(QStringLiteral("No update signing key is configured."));
}

common::Status verifyFileSignature(const QString& path, const QByteArray& signature,
                                   const QByteArray& publicKey) {
    using S = common::Status;
    if (sodium_init() < 0)
        return S::failure(QStringLiteral("The signature check is not available."));
    // libsodium takes bare pointers and would read past the end of shorter arrays.
    if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return S::failure(QStringLiteral("The signature is malformed."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return S::failure(QStringLiteral("Cannot read %1.").arg(path));
    const qint64 size = file.size();
    const unsigned char* data = nullptr;
    // An empty file cannot be mapped, so the check gets a valid pointer with length 0.
    static const unsigned char kEmpty = 0;
    if (size > 0) {
        data = file.map(0, size);
        if (!data)
            return S::failure(QStringLiteral("Cannot read %1.").arg(path));
    } else {
        data = &kEmpty;
    }
    const int rc = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                               data, static_cast<unsigned long long>(size),
                                               reinterpret_cast<const unsigned char*>(publicKey.constData()));
    if (rc != 0)
        return S::failure(QStringLiteral("The signature does not match the downloaded file."));
    return {};
}

}  // namespace updater
