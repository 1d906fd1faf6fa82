/*
 * Converts between the option texts in the settings store and the numbers, letters and switches
 * the Icom panel works with. A reader fetches the stored text or its default and then narrows the
 * result, so a tuning step or volume outside its range falls back to a fixed value and a bad port
 * number gives no port. The writers store what they are given without a range check. A reader and
 * the writer of the same option share one key, so a renamed key has to change in both.
 */
#include "spectrograph/instruments/icom_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/instruments/civ_protocol.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {

double numberOf(const platform::SettingsStore& store, const char* key, const char* fallback) {
    return common::val(state::storedOption(store, key, fallback));
}

}  // namespace

void readTuneMode(const platform::SettingsStore& store, state::RunState& run) {
    state::OptionReader(store).exactlyTrue(QStringLiteral("TuneMode"), QStringLiteral("False"), run.TuneMode);
}

void readTrackReceiver(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).exactlyTrue(QStringLiteral("TrackF"), QStringLiteral("False"), options.TrackF);
}

void storeTuneMode(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, "TuneMode", common::boolText(on));
}

void storeTrackReceiver(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, "TrackF", common::boolText(on));
}

// Only the first character counts. A character outside Latin-1 comes back as 0.
char storedIcomModel(const platform::SettingsStore& store) {
    const QString id = state::storedOption(store, "RCVid", "Z");
    return id.isEmpty() ? civ::kR75 : id.at(0).toLatin1();
}

std::optional<int> storedIcomPort(const platform::SettingsStore& store) {
    // Rounding comes before the range check: 0.5 becomes 0 and gives no port, while 255.4 becomes
    // 255 and is accepted.
    const double port = common::roundHalfEven(numberOf(store, "RcvrComPort", "2"));
    if (port >= 1 && port <= 255)
        return static_cast<int>(port);
    return std::nullopt;
}

double storedTuneStep(const platform::SettingsStore& store) {
    const double step = numberOf(store, "TuneInc", "1");
    return step == 10 || step == 100 ? step : 1;
}

std::int16_t storedNoiseBlanker(const platform::SettingsStore& store) {
    return numberOf(store, "NB", "0") != 0 ? 1 : 0;
}

std::int16_t storedIcomVolume(const platform::SettingsStore& store) {
    const double volume = numberOf(store, "Volume", "100");
    // The range is checked on the double, so the cast to 16 bits cannot overflow. It drops a
    // fraction: 99.9 becomes 99.
    return static_cast<std::int16_t>(volume >= 0 && volume <= 255 ? volume : 100);
}

void storeIcomModel(platform::SettingsStore& settings, char model) {
    state::storeOption(settings, "RCVid", QString(QLatin1Char(model)));
}

void storeIcomPort(platform::SettingsStore& settings, int port) {
    state::storeOption(settings, "RcvrComPort", common::strText(port));
}

void storeTuneStep(platform::SettingsStore& settings, const QString& step) {
    state::storeOption(settings, "TuneInc", step);
}

void storeNoiseBlanker(platform::SettingsStore& settings, int state) {
    state::storeOption(settings, "NB", common::strText(state));
}

void storeIcomVolume(platform::SettingsStore& settings, int volume) {
    state::storeOption(settings, "Volume", common::strText(volume));
}

void storeIcomPowerOn(platform::SettingsStore& settings) {
    state::storeOption(settings, "R8500on", common::boolText(true));
}

}  // namespace spectrograph::instruments
