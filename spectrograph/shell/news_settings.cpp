#include "spectrograph/shell/news_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::shell {

namespace {

void store(platform::SettingsStore& settings, const QString& key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, key, value);
}

}  // namespace

void readAutoNews(const platform::SettingsStore& store, bool& on) {
    state::OptionReader(store).yesNo(QStringLiteral("AutoNews"), QStringLiteral("1"), on);
}

void storeAutoNews(platform::SettingsStore& settings, bool on) {
    store(settings, QStringLiteral("AutoNews"), common::boolText(on));
}

QString storedLastNewsDate(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("LastNewsDate"), QString());
}

void storeLastNewsDate(platform::SettingsStore& settings, const QString& date) {
    store(settings, QStringLiteral("LastNewsDate"), date);
}

QString storedNewsHost(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("NewsHost"), QStringLiteral("www.example.org"));
}

}  // namespace spectrograph::shell
