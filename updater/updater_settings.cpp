/*
 * Reads the updater's public key text and download cap from the store, leaving an unusable cap
 * unset.
 */
#include "updater/updater_settings.h"

#include "platform/settings_store.h"

namespace updater {

UpdaterSettings UpdaterSettings::read(const platform::SettingsStore& store) {
    const QString app = QStringLiteral("updater");
    const QString section = QStringLiteral("Settings");
    UpdaterSettings s;
    s.PublicKey = store.value(app, section, QStringLiteral("PublicKey")).trimmed();
    bool ok = false;
    const qlonglong cap =
        store.value(app, section, QStringLiteral("MaxDownloadBytes")).trimmed().toLongLong(&ok);
    // Zero, negative and unreadable values fall back to kDefaultMaxDownloadBytes in the
    // downloader.
    if (ok && cap > 0)
        s.MaxDownloadBytes = cap;
    return s;
}

}  // namespace updater
