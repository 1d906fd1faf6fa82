/*
 * Reads and writes the clock options by key through the shared option helpers, with the defaults
 * given here as text.
 */
#include "spectrograph/shell/clock_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

void readClockSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).int16(QStringLiteral("SynchOnRun"), QStringLiteral("0"), options.SynchOnRun);
}

void storeSynchOnRun(platform::SettingsStore& store, std::int16_t synch) {
    // The number is written as text, 1 as "1", the form in which readClockSettings parses it
    // again.
    state::storeOption(store, QStringLiteral("SynchOnRun"), QString::number(synch));
}

QString storedSntpServer(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("SNTPServer"), QStringLiteral("pool.ntp.org"));
}

}  // namespace spectrograph::shell
