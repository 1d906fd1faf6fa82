/*
 * Carries the save options between the settings store and ShellOptions. The read functions fill
 * the struct, while the store functions write to the settings alone, so a caller that changes an
 * option at run time has to update the struct itself.
 */
#include "spectrograph/datafiles/save_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::datafiles {

namespace {

// Each key is shared by its reader and its writer, so a changed spelling loses the values already
// stored.
const QString kSaveOnConnect = QStringLiteral("SaveOnConnect");
const QString kSaveOnDemand = QStringLiteral("SaveOnDemand");
const QString kSnapShot = QStringLiteral("SnapShot");

}  // namespace

void readSaveSwitches(const platform::SettingsStore& store, state::ShellOptions& options) {
    const state::OptionReader reader(store);
    // The default text comes from boolText, which also produces the stored text, so both have the
    // same form.
    reader.exactlyTrue(kSaveOnConnect, common::boolText(true), options.SaveOnConnect);
    reader.exactlyTrue(kSaveOnDemand, common::boolText(true), options.SaveOnDemand);
}

void storeSaveOnConnect(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, kSaveOnConnect, common::boolText(on));
}

void storeSaveOnDemand(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, kSaveOnDemand, common::boolText(on));
}

void readSnapShotChoice(const platform::SettingsStore& store, state::ShellOptions& options) {
    // The number is read as a double, so a stored "2" arrives as 2.0 before it is assigned to
    // SnapShot.
    double choice = 0;
    state::OptionReader(store).real(kSnapShot, QStringLiteral("1"), choice);
    options.SnapShot = choice;
}

void storeSnapShotChoice(platform::SettingsStore& settings, int choice) {
    state::storeOption(settings, kSnapShot, QString::number(choice));
}

}  // namespace spectrograph::datafiles
