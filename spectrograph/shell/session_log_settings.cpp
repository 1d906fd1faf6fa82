/*
 * Reads and writes two yes/no options of the session log, each under its own key and with its own
 * default. Writing goes through one local helper, so both flags are stored in the same text form,
 * which the reader has to recognise at the next start.
 */
#include "spectrograph/shell/session_log_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

namespace {

void store(platform::SettingsStore& settings, const QString& key, bool on) {
    state::storeOption(settings, key, common::boolText(on));
}

}  // namespace

void readSessionLogSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).yesNo(QStringLiteral("AutoSaveSessionLog"), QStringLiteral("True"),
                                     options.AutoSaveSessionLog);
}

// on must hold a value before the call, because not every stored text overwrites it.
void readLogPublisher(const platform::SettingsStore& store, bool& on) {
    state::OptionReader(store).yesNo(QStringLiteral("LogPublisher"), QStringLiteral("False"), on);
}

void storeAutoSaveSessionLog(platform::SettingsStore& settings, bool on) {
    store(settings, QStringLiteral("AutoSaveSessionLog"), on);
}

void storeLogPublisher(platform::SettingsStore& settings, bool on) {
    store(settings, QStringLiteral("LogPublisher"), on);
}

}  // namespace spectrograph::shell
