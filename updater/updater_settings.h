#pragma once
// The updater's stored options, under application "updater" and section "Settings".

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class SettingsStore;
}

namespace updater {

struct UpdaterSettings {
    // "PublicKey", trimmed: the update signing key, empty when none is stored.
    QString PublicKey;
    // "MaxDownloadBytes": nothing when missing, not a whole number or not positive.
    std::optional<std::int64_t> MaxDownloadBytes;

    static UpdaterSettings read(const platform::SettingsStore& store);
};

}  // namespace updater
