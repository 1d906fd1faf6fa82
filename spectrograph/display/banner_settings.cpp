#include "spectrograph/display/banner_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::display {

namespace {

QString bannerKey(int banner) {
    return QStringLiteral("BannerText%1").arg(banner);
}

}  // namespace

QString readBannerText(const platform::SettingsStore& store, int banner) {
    QString text;
    state::OptionReader(store).text(bannerKey(banner), QStringLiteral("<DATE>"), text);
    return text;
}

void storeBannerTexts(platform::SettingsStore& store, const QString& top, const QString& bottom) {
    store.setValue(state::kSettingsApp, state::kSettingsSection, bannerKey(0), top);
    store.setValue(state::kSettingsApp, state::kSettingsSection, bannerKey(1), bottom);
}

}  // namespace spectrograph::display
