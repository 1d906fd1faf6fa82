#include "spectrograph/acquisition/correction_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/correction_state.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::acquisition {

namespace {

const QString kCorrectionFile = QStringLiteral("CorrectionFile");
const QString kApplyCorrection = QStringLiteral("ApplyCorrection");
const QString kCorrectionFileDuration = QStringLiteral("CorrectionFileDuration");

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

void readCalibrationPointSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).real(QStringLiteral("CalibrationPoint"), QStringLiteral("100000000"),
                                    options.CalibrationPoint);
}

void storeCalibrationPoint(platform::SettingsStore& settings, double point) {
    store(settings, QStringLiteral("CalibrationPoint"), common::strText(point));
}

void readCorrectionFileSettings(const platform::SettingsStore& store, state::CorrectionState& correction) {
    state::OptionReader(store).text(kCorrectionFile, QString(), correction.CorrectionFile);
}

void readCorrectionUseSettings(const platform::SettingsStore& store, state::CorrectionState& correction,
                               state::ShellOptions& options) {
    const state::OptionReader reader(store);
    reader.yesNo(kApplyCorrection, QStringLiteral("False"), correction.ApplyCorrection);
    reader.real(kCorrectionFileDuration, QStringLiteral("60"), options.CorrectionFileDuration);
}

QString storedCorrectionFile(const platform::SettingsStore& store) {
    return store.value(state::kSettingsApp, state::kSettingsSection, kCorrectionFile, QString());
}

void storeCorrectionFile(platform::SettingsStore& settings, const QString& path) {
    store(settings, kCorrectionFile, path);
}

void storeApplyCorrection(platform::SettingsStore& settings, bool on) {
    store(settings, kApplyCorrection, common::boolText(on));
}

void storeCorrectionFileDuration(platform::SettingsStore& settings, double seconds) {
    store(settings, kCorrectionFileDuration, common::strText(seconds));
}

void storeLastCalibrationFile(platform::SettingsStore& settings, const QString& path) {
    store(settings, QStringLiteral("LastCalFileLoaded"), path);
}

}  // namespace spectrograph::acquisition
