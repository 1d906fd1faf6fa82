#include "spectrograph/display/colour_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {

namespace {

QString offsetKey(int chart) {
    return chart == 1 ? QStringLiteral("FixedColorOffset") : QStringLiteral("FixedColorOffset2");
}

QString gainKey(int chart) {
    return chart == 1 ? QStringLiteral("ColorGain") : QStringLiteral("ColorGain2");
}

void storeSetting(platform::SettingsStore& store, const QString& key, const QString& value) {
    store.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

void storeStation(platform::SettingsStore& store, const QString& home, const QString& key,
                  const QString& value) {
    if (home.isEmpty())
        return;
    store.setValue(state::kSettingsApp, home, key, value);
}

}  // namespace

StoredColours StoredColours::read(const platform::SettingsStore& store, const QString& home) {
    StoredColours c;
    c.LinkControls = common::parseBool(store.value(state::kSettingsApp, state::kSettingsSection,
                                                   QStringLiteral("LinkControls"), common::boolText(false)))
                         .valueOr(false);
    if (!home.isEmpty()) {
        const auto number = [&](const QString& key, const QString& def) {
            return common::val(store.value(state::kSettingsApp, home, key, def));
        };
        const auto offset = [&](int chart) {
            const double o = number(offsetKey(chart), QStringLiteral("0"));
            return o < 0 || o > 2500 ? 0 : o;
        };
        c.FixedColorOffset = offset(1);
        c.FixedColorOffset2 = offset(2);
        c.ColorGain = static_cast<float>(number(gainKey(1), QStringLiteral("1")));
        c.ColorGain2 = static_cast<float>(number(gainKey(2), QStringLiteral("1")));
    }
    c.ColorProcess = common::val(store.value(state::kSettingsApp, state::kSettingsSection,
                                             QStringLiteral("ColorProcess"), QStringLiteral("1")));
    return c;
}

void storeColourOffset(platform::SettingsStore& store, const QString& home, int chart, double offset) {
    storeStation(store, home, offsetKey(chart), common::strText(offset));
}

void storeColourGain(platform::SettingsStore& store, const QString& home, int chart, float gain) {
    storeStation(store, home, gainKey(chart), common::strTextSingle(gain));
}

void storeLinkControls(platform::SettingsStore& store, bool linked) {
    storeSetting(store, QStringLiteral("LinkControls"), common::boolText(linked));
}

void storeColourProcess(platform::SettingsStore& store, int process) {
    storeSetting(store, QStringLiteral("ColorProcess"), QString::number(process));
}

void storeColourFile(platform::SettingsStore& store, const QString& path) {
    storeSetting(store, QStringLiteral("ColorFileName"), path);
}

}  // namespace spectrograph::display
