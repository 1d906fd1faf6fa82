#pragma once
// The picture commands' stored options: the format pictures are saved in and the folder the
// last file was opened from.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::display {

// "PicFormat": "JPG", "PNG" or "BMP" as stored; "JPG" when nothing is.
QString readPictureFormat(const platform::SettingsStore& store);
void storePictureFormat(platform::SettingsStore& store, const QString& format);

}  // namespace spectrograph::display
