/*
 * Maps the log window's options to text values under one title and section of the settings store.
 * Readers go through get, with a fallback for a missing key, and the two switches add an exact
 * comparison on top. Writers go through put, so a reader and its writer must use the same key
 * text.
 */
#include "dorvane/planner/observer_log_settings.h"

#include "common/number_text.h"
#include "dorvane/engine/settings_title.h"
#include "platform/settings_store.h"

namespace dorvane::planner {

namespace {

using engine::kSettingsSection;
using engine::kSettingsTitle;

QString get(const platform::SettingsStore& store, const char* key, const QString& fallback = QString()) {
    return store.value(kSettingsTitle, kSettingsSection, QString::fromLatin1(key), fallback);
}

// These switches are on only for the exact text "True", whatever else reads as yes elsewhere.
bool exactlyTrue(const platform::SettingsStore& store, const char* key) {
    // The fallback is the text for true, so a missing key reads as on. A stored value that
    // differs, even just in letter case, reads as off.
    return get(store, key, common::boolText(true)) == common::boolText(true);
}

void put(platform::SettingsStore& store, const char* key, const QString& value) {
    store.setValue(kSettingsTitle, kSettingsSection, QString::fromLatin1(key), value);
    // Synced after each value, so a choice does not wait in memory for a later write.
    store.sync();
}

}  // namespace

bool readQuickLog(const platform::SettingsStore& store) {
    return exactlyTrue(store, "QuickLog");
}

bool readLogUseUT(const platform::SettingsStore& store) {
    return exactlyTrue(store, "OLogUT");
}

QString readDefaultLogDirectory(const platform::SettingsStore& store) {
    return get(store, "DefaultLogDirectory");
}

QString readLastLoadDir(const platform::SettingsStore& store) {
    return get(store, "LastLoadDir", QStringLiteral("\\"));
}

void storeQuickLog(platform::SettingsStore& store, bool on) {
    put(store, "QuickLog", common::boolText(on));
}

void storeLogUseUT(platform::SettingsStore& store, bool on) {
    put(store, "OLogUT", common::boolText(on));
}

void storeDefaultLogDirectory(platform::SettingsStore& store, const QString& folder) {
    put(store, "DefaultLogDirectory", folder);
}

void storeLastLoadDir(platform::SettingsStore& store, const QString& folder) {
    put(store, "LastLoadDir", folder);
}

}  // namespace dorvane::planner
