/*
 * Reads the messenger's switch, address and port into ShellOptions and stores them from the values
 * passed in. Storing does not touch ShellOptions, so a caller that wants the new values in use
 * must set them there or read them again.
 */
#include "spectrograph/network/messenger_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {}  // namespace

void readMessengerLink(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.int16(QStringLiteral("SendFtoHV"), QStringLiteral("0"), o.SendFtoHV);
    reader.text(QStringLiteral("HVMIP"), QStringLiteral("0.0.0.0"), o.HVMIP);
    reader.int16(QStringLiteral("HVMPort"), QStringLiteral("0"), o.HVMPort);
}

void storeMessengerLink(platform::SettingsStore& settings, const QString& portText, const QString& ip,
                        std::int16_t send) {
    // Kept as typed: no check or conversion happens here.
    state::storeOption(settings, QStringLiteral("HVMPort"), portText);
    state::storeOption(settings, QStringLiteral("HVMIP"), ip);
    state::storeOption(settings, QStringLiteral("SendFtoHV"), common::strText(send));
}

}  // namespace spectrograph::network
