#include "spectrograph/acquisition/serial_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::acquisition {

namespace {

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

void storeComPort(platform::SettingsStore& settings, std::int32_t port) {
    store(settings, QStringLiteral("ComPort2"), common::strText(port));
}

void storeUseScomm(platform::SettingsStore& settings, bool on) {
    store(settings, QStringLiteral("UseScomm"), common::boolText(on));
}

void storeShowFS200(platform::SettingsStore& settings, bool shown) {
    store(settings, QStringLiteral("ShowFS200"), common::boolText(shown));
}

}  // namespace spectrograph::acquisition
