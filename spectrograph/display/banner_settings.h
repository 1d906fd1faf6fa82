#pragma once
// The two banners' stored texts ("BannerText0" top, "BannerText1" bottom), "<DATE>" when nothing
// is stored.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::display {

// banner 0 is the top one, 1 the bottom one.
QString readBannerText(const platform::SettingsStore& store, int banner);
// The texts the banner window's Default button keeps.
void storeBannerTexts(platform::SettingsStore& store, const QString& top, const QString& bottom);

}  // namespace spectrograph::display
