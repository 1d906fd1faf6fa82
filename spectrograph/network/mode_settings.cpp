#include "spectrograph/network/mode_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::network {

namespace {

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

void storeOperatingMode(platform::SettingsStore& settings, std::int32_t code) {
    store(settings, QStringLiteral("OpMode"), common::strText(code));
}

void storeMaxClients(platform::SettingsStore& settings, std::int16_t count) {
    store(settings, QStringLiteral("MaxClients"), QString::number(count));
}

void storeServerAutoStart(platform::SettingsStore& settings, bool on) {
    store(settings, QStringLiteral("ServerAutoStart"), common::boolText(on));
}

}  // namespace spectrograph::network
