/*
 * Reads the chart view options from the settings store into one struct and writes them back one at
 * a time. Reader and writers share the key names, and values are stored as text, so a key or a
 * text form has to change on both sides together.
 */
#include "spectrograph/display/view_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::display {

namespace {}  // namespace

StoredChartView StoredChartView::read(const platform::SettingsStore& store) {
    const state::OptionReader reader(store);
    StoredChartView v;
    reader.int32(QStringLiteral("SW"), QStringLiteral("600"), v.SW);
    reader.text(QStringLiteral("FrqFormat"), QStringLiteral("##0.00"), v.FrqFormat);
    reader.yesNo(QStringLiteral("ShowMilliseconds"), common::boolText(false), v.ShowMilliseconds);
    reader.exactlyTrue(QStringLiteral("NoDisplay"), common::boolText(false), v.NoDisplay);
    reader.yesNo(QStringLiteral("HideLowerDisplay"), common::boolText(false), v.HideLowerDisplay);
    // The text "10" stands in for a missing entry, while a stored text that does not convert
    // leaves the field's initial 0.
    reader.real(QStringLiteral("Bavg"), QStringLiteral("10"), v.Bavg);
    return v;
}

void storeDisplayedSweeps(platform::SettingsStore& store, std::int32_t sweeps) {
    state::storeOption(store, QStringLiteral("SW"), QString::number(sweeps));
}

void storeFrequencyFormat(platform::SettingsStore& store, const QString& format) {
    state::storeOption(store, QStringLiteral("FrqFormat"), format);
}

void storeShowMilliseconds(platform::SettingsStore& store, bool show) {
    state::storeOption(store, QStringLiteral("ShowMilliseconds"), common::boolText(show));
}

void storeHideLowerDisplay(platform::SettingsStore& store, bool hide) {
    state::storeOption(store, QStringLiteral("HideLowerDisplay"), common::boolText(hide));
}

void storeNoDisplay(platform::SettingsStore& store, bool off) {
    // Has to stay the boolText form, since read() accepts nothing but the exact true text for this
    // key.
    state::storeOption(store, QStringLiteral("NoDisplay"), common::boolText(off));
}

void storeSpectraToAverage(platform::SettingsStore& store, double sweeps) {
    state::storeOption(store, QStringLiteral("Bavg"), common::plainText(sweeps).trimmed());
}

}  // namespace spectrograph::display
