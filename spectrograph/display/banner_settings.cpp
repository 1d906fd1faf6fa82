/*
 * Keeps the banner texts in the settings store, with reading and writing both taking their key
 * from one helper so that the two agree.
 */
#include "spectrograph/display/banner_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::display {

namespace {

QString bannerKey(int banner) {
    // The number is not range-checked: 2 would name a key that storeBannerTexts never writes.
    return QStringLiteral("BannerText%1").arg(banner);
}

}  // namespace

QString readBannerText(const platform::SettingsStore& store, int banner) {
    QString text;
    state::OptionReader(store).text(bannerKey(banner), QStringLiteral("<DATE>"), text);
    return text;
}

void storeBannerTexts(platform::SettingsStore& store, const QString& top, const QString& bottom) {
    state::storeOption(store, bannerKey(0), top);
    state::storeOption(store, bannerKey(1), bottom);
}

}  // namespace spectrograph::display
