/*
 * Reads and stores a single option under the key "Priority". The default text &H20 is hexadecimal
 * for 32, while storing writes decimal digits, so the reader meets both forms.
 */
#include "spectrograph/shell/priority_settings.h"

#include <QString>

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

void readPrioritySettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).real(QStringLiteral("Priority"), QStringLiteral("&H20"), options.Priority);
}

void storePriority(platform::SettingsStore& store, std::int32_t priorityClass) {
    state::storeOption(store, QStringLiteral("Priority"), QString::number(priorityClass));
}

}  // namespace spectrograph::shell
