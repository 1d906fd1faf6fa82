/*
 * Moves the publisher's options between the settings store and ShellOptions, one key per option.
 * The read functions hand an OptionReader the key, a default as text and the field to fill. The
 * store functions write the boolean's text under the same key but leave ShellOptions alone, so the
 * caller has to set the field itself.
 */
#include "spectrograph/network/publisher_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {}  // namespace

void readPublisherAddresses(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.text(QStringLiteral("ILS"), QStringLiteral("http://locator.example.org/spectrograph/"), o.ILS);
    reader.text(QStringLiteral("IpCheckURL"), QStringLiteral("http://ip.example.org/"), o.IpCheckURL);
}

void readMakePublic(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("MakePublic"), QStringLiteral("False"), o.MakePublic);
}

void readShowPublisher(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("ShowPublisher"), QStringLiteral("True"),
                                     o.ShowPublisher);
}

// The key must match the one in readMakePublic, or the next read would not find the stored choice.
void storeMakePublic(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("MakePublic"), common::boolText(on));
}

void storeShowPublisher(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("ShowPublisher"), common::boolText(on));
}

}  // namespace spectrograph::network
