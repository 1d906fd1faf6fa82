/*
 * Loads and saves the picture format through the shared option helpers.
 */
#include "spectrograph/display/picture_settings.h"

#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::display {

QString readPictureFormat(const platform::SettingsStore& store) {
    QString format;
    state::OptionReader(store).text(QStringLiteral("PicFormat"), QStringLiteral("JPG"), format);
    return format;
}

void storePictureFormat(platform::SettingsStore& store, const QString& format) {
    // The key must match the one readPictureFormat asks for, or a saved choice would be lost.
    state::storeOption(store, QStringLiteral("PicFormat"), format);
}

}  // namespace spectrograph::display
