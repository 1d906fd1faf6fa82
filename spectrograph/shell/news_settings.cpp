/*
 * Ties the news check's options to their keys and default texts, reading through a temporary
 * OptionReader and writing through storeOption, with no state kept between calls.
 */
#include "spectrograph/shell/news_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::shell {

namespace {}  // namespace

void readAutoNews(const platform::SettingsStore& store, bool& on) {
    state::OptionReader(store).yesNo(QStringLiteral("AutoNews"), QStringLiteral("1"), on);
}

void storeAutoNews(platform::SettingsStore& settings, bool on) {
    // The text written must be one that yesNo can read back, or readAutoNews would leave its
    // caller's value in place.
    state::storeOption(settings, QStringLiteral("AutoNews"), common::boolText(on));
}

QString storedLastNewsDate(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("LastNewsDate"), QString());
}

void storeLastNewsDate(platform::SettingsStore& settings, const QString& date) {
    state::storeOption(settings, QStringLiteral("LastNewsDate"), date);
}

QString storedNewsHost(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("NewsHost"), QStringLiteral("www.example.org"));
}

}  // namespace spectrograph::shell
