/*
 * Moves the correction and calibration options between the settings store and the state
 * structures, turning numbers and flags into text on the way out. The read functions hand
 * OptionReader a key, a default written as text and the field to fill. The store functions change
 * the settings alone, so a caller that also wants the running state changed must do that itself.
 */
#include "spectrograph/acquisition/correction_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/correction_state.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::acquisition {

namespace {

// Reading and storing share these keys; renaming one would leave a value saved under the old name
// unread.
const QString kCorrectionFile = QStringLiteral("CorrectionFile");
const QString kApplyCorrection = QStringLiteral("ApplyCorrection");
const QString kCorrectionFileDuration = QStringLiteral("CorrectionFileDuration");

}  // namespace

void readCalibrationPointSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    // The key is spelled out here and again in storeCalibrationPoint, and the two must stay the
    // same.
    state::OptionReader(store).real(QStringLiteral("CalibrationPoint"), QStringLiteral("100000000"),
                                    options.CalibrationPoint);
}

void storeCalibrationPoint(platform::SettingsStore& settings, double point) {
    state::storeOption(settings, QStringLiteral("CalibrationPoint"), common::strText(point));
}

void readCorrectionFileSettings(const platform::SettingsStore& store, state::CorrectionState& correction) {
    state::OptionReader(store).text(kCorrectionFile, QString(), correction.CorrectionFile);
}

void readCorrectionUseSettings(const platform::SettingsStore& store, state::CorrectionState& correction,
                               state::ShellOptions& options) {
    // One reader serves both options, but the flag goes to the correction state and the duration
    // to the shell options.
    const state::OptionReader reader(store);
    reader.yesNo(kApplyCorrection, QStringLiteral("False"), correction.ApplyCorrection);
    reader.real(kCorrectionFileDuration, QStringLiteral("60"), options.CorrectionFileDuration);
}

QString storedCorrectionFile(const platform::SettingsStore& store) {
    // Goes straight to the store and leaves CorrectionState untouched, so the result can differ
    // from the path held there.
    return state::storedOption(store, kCorrectionFile, QString());
}

void storeCorrectionFile(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, kCorrectionFile, path);
}

void storeApplyCorrection(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, kApplyCorrection, common::boolText(on));
}

void storeCorrectionFileDuration(platform::SettingsStore& settings, double seconds) {
    state::storeOption(settings, kCorrectionFileDuration, common::strText(seconds));
}

void storeLastCalibrationFile(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, QStringLiteral("LastCalFileLoaded"), path);
}

}  // namespace spectrograph::acquisition
