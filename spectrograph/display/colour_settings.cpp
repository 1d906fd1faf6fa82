/*
 * Moves the colour options between the settings store and typed values. Offsets and gains live in
 * the section named by home, under a separate key for each chart, while the linked-controls
 * switch, the processing and the table file are read and stored without naming a section. Reading
 * and writing build the chart keys with the same two helpers, so a value comes back under the key
 * it was stored with.
 */
#include "spectrograph/display/colour_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {

namespace {

// Every chart number other than 1 gets the second chart's key.
QString offsetKey(int chart) {
    return chart == 1 ? QStringLiteral("FixedColorOffset") : QStringLiteral("FixedColorOffset2");
}

QString gainKey(int chart) {
    return chart == 1 ? QStringLiteral("ColorGain") : QStringLiteral("ColorGain2");
}

// The station writers end here. An empty home would name no section, so the value is dropped
// without a report to the caller.
void storeStation(platform::SettingsStore& store, const QString& home, const QString& key,
                  const QString& value) {
    if (home.isEmpty())
        return;
    store.setValue(state::kSettingsApp, home, key, value);
}

}  // namespace

StoredColours StoredColours::read(const platform::SettingsStore& store, const QString& home) {
    const state::OptionReader reader(store);
    StoredColours c;
    reader.yesNo(QStringLiteral("LinkControls"), common::boolText(false), c.LinkControls);
    if (!home.isEmpty()) {
        // The limits themselves are accepted: 2500 stays 2500, while 2501 and -1 both become 0. An
        // offset the reader left unset stays unset, because the range test needs a value first.
        const auto readOffset = [&](int chart, std::optional<double>& offset) {
            reader.real(offsetKey(chart), QStringLiteral("0"), offset, home);
            if (offset && (*offset > 2500 || *offset < 0))
                offset = 0.0;
        };
        readOffset(1, c.FixedColorOffset);
        readOffset(2, c.FixedColorOffset2);
        reader.single(gainKey(1), QStringLiteral("1"), c.ColorGain, home);
        reader.single(gainKey(2), QStringLiteral("1"), c.ColorGain2, home);
    }
    reader.real(QStringLiteral("ColorProcess"), QStringLiteral("1"), c.ColorProcess);
    return c;
}

QString readColourFile(const platform::SettingsStore& store, const QString& fallback) {
    QString path;
    state::OptionReader(store).text(QStringLiteral("ColorFileName"), fallback, path);
    return path;
}

// Differs from StoredColours::read in two ways: the default is 100 instead of 0, and no range is
// applied, so a stored 3000 comes back as 3000.
double storedServerColourOffset(const platform::SettingsStore& store, const QString& home, int chart) {
    return common::val(store.value(state::kSettingsApp, home, offsetKey(chart), QStringLiteral("100")));
}

void storeColourOffset(platform::SettingsStore& store, const QString& home, int chart, double offset) {
    storeStation(store, home, offsetKey(chart), common::strText(offset));
}

void storeColourGain(platform::SettingsStore& store, const QString& home, int chart, float gain) {
    storeStation(store, home, gainKey(chart), common::strTextSingle(gain));
}

void storeLinkControls(platform::SettingsStore& store, bool linked) {
    state::storeOption(store, QStringLiteral("LinkControls"), common::boolText(linked));
}

void storeColourProcess(platform::SettingsStore& store, int process) {
    state::storeOption(store, QStringLiteral("ColorProcess"), QString::number(process));
}

void storeColourFile(platform::SettingsStore& store, const QString& path) {
    state::storeOption(store, QStringLiteral("ColorFileName"), path);
}

}  // namespace spectrograph::display
