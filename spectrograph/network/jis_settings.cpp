/*
 * Moves the information stream's options between the settings store and ShellOptions. The request
 * and its two display switches are read and stored together, while the stream switch has its own
 * pair, so toggling it from the menu does not write the rest. Reading and storing must use the
 * same key names.
 */
#include "spectrograph/network/jis_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {}  // namespace

void readJisRequest(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    // FormatJIS looks for these words anywhere in the request, so the number of blanks between
    // them does not matter there.
    reader.text(QStringLiteral("JISrequest"), QStringLiteral("CML3    IOPHASE    LMST"), o.JISrequest);
    reader.yesNo(QStringLiteral("ShowJISinBanner"), QStringLiteral("True"), o.ShowJISinBanner);
    reader.yesNo(QStringLiteral("AnnotateJISdata"), QStringLiteral("False"), o.AnnotateJISdata);
}

void readJisStreamOn(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("ConnectToJISstream"), QStringLiteral("False"),
                                     o.JISstreamOn);
}

void storeJisRequest(platform::SettingsStore& settings, const state::ShellOptions& o) {
    state::storeOption(settings, QStringLiteral("JISrequest"), o.JISrequest);
    state::storeOption(settings, QStringLiteral("ShowJISinBanner"), common::boolText(o.ShowJISinBanner));
    state::storeOption(settings, QStringLiteral("AnnotateJISdata"), common::boolText(o.AnnotateJISdata));
}

void storeJisStreamOn(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("ConnectToJISstream"), common::boolText(on));
}

}  // namespace spectrograph::network
