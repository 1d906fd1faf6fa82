/*
 * Reads, writes and removes the two antenna entries of the settings store; each key is defined
 * once here so that the functions sharing it work on the same entry.
 */
#include "spectrograph/network/antenna_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {
const QString kIpKey = QStringLiteral("ANT_IP");
const QString kPlainPasswordKey = QStringLiteral("ANT_PW");
}  // namespace

void readAntennaIp(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).text(kIpKey, QString(), o.ANT_IP);
}

void storeAntennaIp(platform::SettingsStore& store, const QString& ip) {
    state::storeOption(store, kIpKey, ip);
}

std::optional<QString> storedPlainAntennaPassword(const platform::SettingsStore& store) {
    // Testing for the entry first separates a missing one (nullopt) from an empty one (an empty
    // string), which AntennaLink removes without writing a secret.
    if (!store.contains(state::kSettingsApp, state::kSettingsSection, kPlainPasswordKey))
        return std::nullopt;
    return state::storedOption(store, kPlainPasswordKey);
}

void removePlainAntennaPassword(platform::SettingsStore& store) {
    store.remove(state::kSettingsApp, state::kSettingsSection, kPlainPasswordKey);
}

}  // namespace spectrograph::network
