/*
 * Loads the CSV export options from the settings store and writes them back under the same keys.
 * Reading replaces text that is missing or out of range with a usable choice, so the formatter
 * meets only format numbers it has a case for.
 */
#include "spectrograph/datafiles/csv_export_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::datafiles {

namespace {

const QString kExport = QStringLiteral("Export");

// A number outside 0 to highest becomes 0, not the nearest limit: with highest 7, a stored 9 gives
// 0. Fractions are cut, so 2.7 gives 2.
int clampedIndex(const QString& text, int highest) {
    const double v = common::val(text);
    return v >= 0 && v <= highest ? static_cast<int>(v) : 0;
}

}  // namespace

ExportOptions GetExpSettings(const platform::SettingsStore& settings) {
    ExportOptions o;
    auto get = [&](const char* key, const QString& fallback) {
        return settings.value(state::kSettingsApp, kExport, QString::fromLatin1(key), fallback);
    };
    const QString delimiter = get("ExpDelimiter", QStringLiteral("comma"));
    // A stored text outside the list leaves the last entry chosen, as the dialog's list does.
    o.ExpDelimiter = delimiter == QLatin1String("comma") || delimiter == QLatin1String("tab")
                         ? delimiter
                         : QStringLiteral("space");
    // Anything but 1 counts as order 0, including text that is no number.
    o.ExpOrder = get("ExpOrder", QStringLiteral("0")).trimmed() == QLatin1String("1") ? 1 : 0;
    o.ExpReverseData = common::parseBool(get("ExpReverseData", common::boolText(false))).valueOr(false);
    // The limits 7 and 3 are the highest date and time formats CsvFormatter handles; a new format
    // there needs a higher limit here.
    o.ExpDateFormat = clampedIndex(get("ExpDateFormat", QStringLiteral("0")), 7);
    o.ExpTimeFormat = clampedIndex(get("ExpTimeFormat", QStringLiteral("0")), 3);
    o.ExpDateCustom = get("ExpDateCustom", QString());
    o.ExpTimeCustom = get("ExpTimeCustom", QString());
    o.ExpOffset = common::val(get("ExpOffset", QStringLiteral("0")));
    return o;
}

void SaveExpSettings(platform::SettingsStore& settings, const ExportOptions& o) {
    // The keys below must stay spelled as in GetExpSettings, or a saved option would be read back
    // as its default.
    auto set = [&](const char* key, const QString& value) {
        settings.setValue(state::kSettingsApp, kExport, QString::fromLatin1(key), value);
    };
    set("ExpDelimiter", o.ExpDelimiter);
    set("ExpOrder", QString::number(o.ExpOrder));
    set("ExpReverseData", common::boolText(o.ExpReverseData));
    set("ExpDateFormat", QString::number(o.ExpDateFormat));
    set("ExpTimeFormat", QString::number(o.ExpTimeFormat));
    set("ExpDateCustom", o.ExpDateCustom);
    set("ExpTimeCustom", o.ExpTimeCustom);
    set("ExpOffset", common::plainText(o.ExpOffset).trimmed());
}

}  // namespace spectrograph::datafiles
