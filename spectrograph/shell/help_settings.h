#pragma once
// The help and About windows' addresses as stored: a help page that replaces the installed one,
// and the home page About links to.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::shell {

// "HelpURL", or installedPage when none is stored.
QString storedHelpUrl(const platform::SettingsStore& store, const QString& installedPage);
// "HomePageURL".
QString storedHomePage(const platform::SettingsStore& store);

}  // namespace spectrograph::shell
