/*
 * Reads and stores the operating-mode options, one key per function. The read functions fill the
 * run state or the shell options, while those that begin with "stored" return their value and
 * leave it to the caller to apply. Channel count and receiver are fetched through
 * RunStartSettings, so a mode switch gets them from the same place as a run start.
 */
#include "spectrograph/network/mode_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/acquisition/run_settings.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {}  // namespace

void readOperatingMode(const platform::SettingsStore& store, state::RunState& run) {
    state::OptionReader(store).int32(QStringLiteral("OpMode"), QStringLiteral("1"), run.OpMode);
}

void readMaxClients(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).int16(QStringLiteral("MaxClients"), QStringLiteral("5"), o.MaxClients);
}

void readServerAutoStart(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("ServerAutoStart"), QStringLiteral("False"),
                                     o.ServerAutoStart);
}

bool storedRemoteControlAllowed(const platform::SettingsStore& store) {
    const QString allow =
        state::storedOption(store, QStringLiteral("AllowRemoteControl"), common::boolText(false));
    // The text " true " counts as yes; "1" or an empty text counts as no, so an unclear value
    // leaves remote control off.
    return allow.trimmed().compare(common::boolText(true), Qt::CaseInsensitive) == 0;
}

double storedChannelCount(const platform::SettingsStore& store) {
    return common::val(acquisition::RunStartSettings::channels(store));
}

double storedReceiver(const platform::SettingsStore& store, int defaultReceiver) {
    // The default goes in as text, so it passes through the same conversion as a stored receiver.
    return common::val(acquisition::RunStartSettings::spec(store, QString::number(defaultReceiver)));
}

void storeOperatingMode(platform::SettingsStore& settings, std::int32_t code) {
    // Uses strText, where storeMaxClients uses QString::number, because this stored form keeps a
    // place for the sign.
    state::storeOption(settings, QStringLiteral("OpMode"), common::strText(code));
}

void storeMaxClients(platform::SettingsStore& settings, std::int16_t count) {
    state::storeOption(settings, QStringLiteral("MaxClients"), QString::number(count));
}

void storeServerAutoStart(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("ServerAutoStart"), common::boolText(on));
}

}  // namespace spectrograph::network
