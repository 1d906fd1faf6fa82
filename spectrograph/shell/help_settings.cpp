/*
 * Looks up both addresses through the option reader, falling back to the caller's installed page
 * for help and to a fixed address for the home page.
 */
#include "spectrograph/shell/help_settings.h"

#include "spectrograph/state/option_reader.h"

namespace spectrograph::shell {

QString storedHelpUrl(const platform::SettingsStore& store, const QString& installedPage) {
    return state::OptionReader(store).raw(QStringLiteral("HelpURL"), installedPage);
}

QString storedHomePage(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("HomePageURL"),
                                          QStringLiteral("https://www.example.org/"));
}

}  // namespace spectrograph::shell
