/*
 * Maps four settings to fields of ShellOptions and back, one key each. Readers pass the default
 * and the target field to OptionReader; writers store a single value through storeOption and leave
 * the options object alone, so a caller changes its own copy as well.
 */
#include "spectrograph/datafiles/data_file_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::datafiles {

namespace {

// Reader and writer share these key texts. Changing one orphans the value already stored under it,
// and the reader's default applies again.
const QString kAppendLocal = QStringLiteral("AppendLocal");
const QString kLogSavedFiles = QStringLiteral("LogSavedFiles");
const QString kSupportDir = QStringLiteral("SupportDir");
const QString kDataDirectory = QStringLiteral("DataDirectory");

}  // namespace

void readAppendLocal(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).yesNo(kAppendLocal, common::boolText(true), options.AppendLocal);
}

void storeAppendLocal(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, kAppendLocal, common::boolText(on));
}

void readLogSavedFiles(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).yesNo(kLogSavedFiles, common::boolText(false), options.LogSavedFiles);
}

void storeLogSavedFiles(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, kLogSavedFiles, common::boolText(on));
}

void readFolderSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    const state::OptionReader reader(store);
    reader.text(kSupportDir, QString(), options.SupportDir);
    // This fills the folder in ShellOptions, whereas DataFileNames builds its paths from the
    // DataDirectory of ShellState.
    reader.text(kDataDirectory, QString(), options.DataDirectory);
}

void storeSupportDir(platform::SettingsStore& settings, const QString& folder) {
    state::storeOption(settings, kSupportDir, folder);
}

void storeDataDirectory(platform::SettingsStore& settings, const QString& folder) {
    state::storeOption(settings, kDataDirectory, folder);
}

}  // namespace spectrograph::datafiles
