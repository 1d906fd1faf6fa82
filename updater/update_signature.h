#pragma once
// Ed25519 detached signatures of update files.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/result.h"

namespace platform {
class SettingsStore;
}

namespace updater {

inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSignatureBytes = 64;
inline constexpr qsizetype kMaxSignatureFileBytes = 4096;

// A key or signature given raw (exactly n bytes) or as base64 or hex text.
common::Result<QByteArray> decodeKeyMaterial(const QByteArray& data, int n);

// The public key: setting "PublicKey" (application "updater", section "Settings"), else the
// first readable key file.
common::Result<QByteArray> loadPublicKey(const platform::SettingsStore& settings,
                                         const QStringList& keyFiles);

// Checks the detached signature of the file at path.
common::Status verifyFileSignature(const QString& path, const QByteArray& signature,
                                   const QByteArray& publicKey);

}  // namespace updater
