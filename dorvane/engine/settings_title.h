#pragma once
// The title and the sections under which the planner's options are stored; the settings file
// names them for every option, so they are spelt once here. Only the settings values use them.

#include <QString>

namespace dorvane::engine {

inline const QString kSettingsTitle = QStringLiteral("Dorvane 3");
inline const QString kSettingsSection = QStringLiteral("Settings");
inline const QString kStartupSection = QStringLiteral("Startup");

}  // namespace dorvane::engine
