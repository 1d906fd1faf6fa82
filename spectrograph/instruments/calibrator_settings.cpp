/*
 * Moves the calibrator's options between the settings store and the program, with a default for
 * each key that is read. Nothing is cached: the readers go to the store and the writers put text
 * under the same keys. Writers leave the ShellOptions fields alone, so callers keep those in step
 * themselves.
 */
#include "spectrograph/instruments/calibrator_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {

// The fallback goes through the same parsing as stored text, so it is given as text too.
double numberOf(const platform::SettingsStore& store, const char* key, const char* fallback) {
    return common::val(state::storedOption(store, QString::fromLatin1(key), QString::fromLatin1(fallback)));
}

}  // namespace

void readDelayedCalibration(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.real(QStringLiteral("CalDelay"), QStringLiteral("10"), o.CalDelay);
    reader.yesNo(QStringLiteral("RunDelayedCal"), QStringLiteral("False"), o.RunDelayedCal);
}

void readCalibratorLink(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.real(QStringLiteral("CalLoss"), QStringLiteral("0"), o.CalLoss);
    reader.text(QStringLiteral("CAL_IP"), QString(), o.CAL_IP);
    reader.int16(QStringLiteral("CAL_PORT"), QString(), o.CAL_PORT);
}

// The range is tested on the double, before the cast, because converting a double that int cannot
// hold is undefined. A stored 300 gives 1, and 2.5 rounds to the even 2.
int storedCalibratorPort(const platform::SettingsStore& store) {
    const double port = common::roundHalfEven(numberOf(store, "BRASKCalComPort", "1"));
    return port >= 1 && port <= 255 ? static_cast<int>(port) : 1;
}

// Unlike the port, the duration is neither rounded nor held to a range here.
double storedStepDuration(const platform::SettingsStore& store) {
    return numberOf(store, "CalStepDuration", "10");
}

void storeRunDelayedCal(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, "RunDelayedCal", on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The text is stored unparsed; it becomes a number only when readDelayedCalibration reads it.
void storeCalDelay(platform::SettingsStore& settings, const QString& typed) {
    state::storeOption(settings, "CalDelay", typed);
}

void storeCalLoss(platform::SettingsStore& settings, double lossDb) {
    state::storeOption(settings, "CalLoss", common::strText(lossDb));
}

void storeStepDuration(platform::SettingsStore& settings, double seconds) {
    state::storeOption(settings, "CalStepDuration", common::strText(seconds));
}

// No range check on writing: storedCalibratorPort applies it on reading, so 300 is stored but
// comes back as 1.
void storeCalibratorPort(platform::SettingsStore& settings, int port) {
    state::storeOption(settings, "BRASKCalComPort", common::strText(port));
}

// Both values come from the options, which must already hold the new address and port.
void storeCalibratorAddress(platform::SettingsStore& settings, const state::ShellOptions& o) {
    state::storeOption(settings, "CAL_IP", o.CAL_IP);
    state::storeOption(settings, "CAL_PORT", QString::number(o.CAL_PORT));
}

}  // namespace spectrograph::instruments
