#pragma once
// The planner's start-up, observer, clock, file and information-server settings under the
// application title "Dorvane 3", with the defaults, reading rules and stored forms of each key.
// The writers that stand for one user action also write the file out, as that action does.

#include "common/result.h"

#include <QString>

#include <memory>

namespace platform {
class SerialPort;
class SettingsStore;
}  // namespace platform

namespace dorvane::planner {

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

// The date format chosen in the date-format window, with its sign place (" 1").
void storeDateFormat(platform::SettingsStore& store, int format);
// The mode file loaded or saved last.
void storeModeFileName(platform::SettingsStore& store, const QString& path);
// "UseGMT" as "True"/"False".
void storeUseGMT(platform::SettingsStore& store, bool useGmt);

// "SystemClockTZ": the zone the system clock keeps, as its leading number; fallback when missing.
double readSystemClockTZ(const platform::SettingsStore& store, double fallback);
// The zone box's text as typed.
void storeSystemClockTZ(platform::SettingsStore& store, const QString& zoneText);

// What "Make Default" in the observer window keeps.
struct ObserverDefaults {
    QString ObFileName;
    QString SystemClockTZ;  // the zone box's text as typed
    QString DisplayWest;
    bool UseDetectedTZ = false;

    void write(platform::SettingsStore& store) const;
};

// "HelpFilePath", else gethelp.htm in the program folder.
QString readHelpFilePath(const platform::SettingsStore& store, const QString& programFolder);
// "AppPath": the program folder, for the spectrograph to find the planner.
void storeAppPath(platform::SettingsStore& store, const QString& programFolder);

// The serial port the scripts use, with the device mapping stored under the planner's title.
std::unique_ptr<platform::SerialPort> makePlannerSerialPort(const platform::SettingsStore* store);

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
