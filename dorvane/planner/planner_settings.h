#pragma once
// The planner's start-up and information-server settings under the application title
// "Dorvane 3", with the defaults and reading rules of each key.

#include "common/result.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace dorvane::planner {

inline const QString kAppTitle = QStringLiteral("Dorvane 3");
inline const QString kSettingsSection = QStringLiteral("Settings");
inline const QString kStartupSection = QStringLiteral("Startup");

struct StartupSettings {
    int DFormat = 0;
    QString ModeFileName;
    bool UseGMT = false;
    QString ObFileName;
    bool UseDetectedTZ = false;
    QString DisplayWest;
};

// Reads "DFormat", "ModeFileName", "UseGMT", "ObFileName", "UseDetectedTZ" and "DisplayWest".
// A yes/no text that is neither a Boolean nor a number leaves the field as it was in current.
StartupSettings readStartupSettings(const platform::SettingsStore& store, const QString& programFolder,
                                    StartupSettings current = {});

// Yes/no value of a text ("True"/"False" in any case, or a number); fallback when neither.
bool yesNo(const QString& text, bool fallback);

struct JisSettings {
    int RunJIS = 0;
    int PushJIS = 0;
    QString JISIP;
    int JISPort = 0;
    int JISMin = 0;
    bool JISjupALTAZ = false;
    bool JISjupCMLIO = false;
    bool JISjupMODE = false;
    bool JISsun = false;
    bool JIStime = false;
};

inline constexpr int kMinPort = 1;
inline constexpr int kMaxPort = 65535;

// Reads the ten keys in order into settings. The first key that does not read stops the
// reading: the keys before it keep their new values, that key and the rest their old ones, and
// the error holds "Error Getting Jupiter Information Server Defaults." CR LF and the reason.
common::Status LoadJisSettings(const platform::SettingsStore& store, JisSettings& settings);

// Writes the ten keys in their stored forms (" 1", " 4711", "True" ...).
void SaveJisSettings(platform::SettingsStore& store, const JisSettings& settings);

// A port text as the options window reads it: the leading number, rounded half to even.
// Fails outside 1..65535.
common::Result<int> portFromText(const QString& text);

}  // namespace dorvane::planner
