#pragma once
// The title and section under which every spectrograph option is stored; the settings file
// names them once per option, so they are spelt once here.

#include <QString>

namespace spectrograph::state {

inline const QString kSettingsApp = QStringLiteral("Zidizedaduve");
inline const QString kSettingsSection = QStringLiteral("Settings");

}  // namespace spectrograph::state
