/*
 * Keeps the report settings as text in a key-value store and converts numbers on the way in and
 * out. get and put fix the title and section for the option and limit keys, while the report
 * folder goes to the startup section through direct store calls.
 */
#include "dorvane/planner/report_settings.h"

#include "common/number_text.h"
#include "dorvane/engine/settings_title.h"
#include "platform/settings_store.h"

namespace dorvane::planner {

namespace {

using engine::kSettingsSection;
using engine::kSettingsTitle;
using engine::kStartupSection;

const QString kReportDir = QStringLiteral("ReportDir");

QString get(const platform::SettingsStore& store, const char* key, const char* fallback) {
    return store.value(kSettingsTitle, kSettingsSection, QString::fromLatin1(key),
                       QString::fromLatin1(fallback));
}

void put(platform::SettingsStore& store, const char* key, const QString& value) {
    store.setValue(kSettingsTitle, kSettingsSection, QString::fromLatin1(key), value);
}

// The range is tested before the cast, which would be undefined for a number too large for int.
// "1.5" gives 2 and "0.5" gives 0.
int checkValue(const QString& text) {
    const double v = common::roundHalfEven(common::val(text));
    return v >= -32768.0 && v <= 32767.0 ? static_cast<int>(v) : 0;
}

}  // namespace

// The fallbacks equal the member defaults, so an empty store gives a report with its header and
// the other flags off.
StoredReportOptions StoredReportOptions::read(const platform::SettingsStore& store) {
    StoredReportOptions s;
    s.ReportIoOnly = checkValue(get(store, "ReportIoOnly", "0"));
    s.ReportNoNONE = checkValue(get(store, "ReportNoNONE", "0"));
    s.ReportHeader = checkValue(get(store, "ReportHeader", "1"));
    s.ReportIncludeHA = checkValue(get(store, "ReportIncludeHA", "0"));
    s.ReportMinDuration = get(store, "ReportMinDuration", "0");
    return s;
}

// The keys must stay the same as those in read, or a saved option would come back as its fallback.
void StoredReportOptions::write(platform::SettingsStore& store) const {
    put(store, "ReportMinDuration", ReportMinDuration);
    put(store, "ReportHeader", common::strText(ReportHeader));
    put(store, "ReportIncludeHA", common::strText(ReportIncludeHA));
    put(store, "ReportIoOnly", common::strText(ReportIoOnly));
    put(store, "ReportNoNONE", common::strText(ReportNoNONE));
}

// Compares without rounding, so a stored "1.2" is false here although StoredReportOptions::read
// turns it into 1.
bool readReportIncludeHA(const platform::SettingsStore& store) {
    return common::val(get(store, "ReportIncludeHA", "0")) == 1.0;
}

StoredReportLimits StoredReportLimits::read(const platform::SettingsStore& store) {
    StoredReportLimits s;
    s.ReportJupAltMin = get(store, "ReportJupAltMin", "0");
    s.ReportSunAltMax = get(store, "ReportSunAltMax", "0");
    return s;
}

void storeReportLimits(platform::SettingsStore& store, float jupAltMin, float sunAltMax) {
    put(store, "ReportJupAltMin", common::strTextSingle(jupAltMin));
    put(store, "ReportSunAltMax", common::strTextSingle(sunAltMax));
}

// Uses the same section and key as storeReportDir, so the folder saved there is the one returned.
QString readReportDir(const platform::SettingsStore& store, const QString& programFolder) {
    return store.value(kSettingsTitle, kStartupSection, kReportDir, programFolder);
}

void storeReportDir(platform::SettingsStore& store, const QString& folder) {
    store.setValue(kSettingsTitle, kStartupSection, kReportDir, folder);
}

}  // namespace dorvane::planner
