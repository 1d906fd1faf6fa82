/*
 * Moves the receiver's port options between the settings store and the run state, and makes serial
 * ports whose device mapping comes from the same store. The readers write into the run state they
 * are given, while each store function saves a single option and leaves the run state alone.
 */
#include "spectrograph/acquisition/serial_settings.h"

#include "common/number_text.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::acquisition {

namespace {}  // namespace

std::unique_ptr<platform::SerialPort> makeStoredSerialPort(const platform::SettingsStore* store) {
    return platform::makeSerialPort(store, state::kSettingsApp);
}

QString storedSerialPortName(const platform::SettingsStore& store, int port) {
    return platform::serialPortName(&store, state::kSettingsApp, port);
}

void readSerialPortSettings(const platform::SettingsStore& store, state::RunState& run) {
    const state::OptionReader reader(store);
    // The reader takes a 16-bit variable, so the port number goes through a local that starts as
    // the run's current value and is copied back after the read.
    auto port = static_cast<std::int16_t>(run.ComPort2);
    reader.int16(QStringLiteral("ComPort2"), QStringLiteral("1"), port);
    run.ComPort2 = port;
    reader.yesNo(QStringLiteral("UseScomm"), QStringLiteral("0"), run.UseScomm);
}

void readShowFS200(const platform::SettingsStore& store, state::RunState& run) {
    state::OptionReader(store).yesNo(QStringLiteral("ShowFS200"), QStringLiteral("False"), run.ShowFS200);
}

void storeComPort(platform::SettingsStore& settings, std::int32_t port) {
    state::storeOption(settings, QStringLiteral("ComPort2"), common::strText(port));
}

void storeUseScomm(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("UseScomm"), common::boolText(on));
}

void storeShowFS200(platform::SettingsStore& settings, bool shown) {
    state::storeOption(settings, QStringLiteral("ShowFS200"), common::boolText(shown));
}

}  // namespace spectrograph::acquisition
