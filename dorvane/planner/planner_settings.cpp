/*
 * Translates between the settings store's texts and the planner's typed values. Readers give a
 * default for a missing key and then parse the text. The start-up readers fall back quietly on a
 * bad text, while the information-server reader stops with an error. Writers put their keys into
 * the store and finish with one sync.
 */
#include "dorvane/planner/planner_settings.h"

#include "common/number_text.h"
#include "dorvane/engine/settings_title.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"

#include <cmath>

namespace dorvane::planner {

namespace {

using engine::kSettingsSection;
using engine::kSettingsTitle;
using engine::kStartupSection;

// Does not sync; the caller does that once after its last key, so a group of keys is written out
// together.
void putStartup(platform::SettingsStore& store, const QString& key, const QString& value) {
    store.setValue(kSettingsTitle, kStartupSection, key, value);
}

// The fallback covers a number outside the 16-bit range: 40000 is above 32767, so the caller's
// value is returned.
int roundedInt16(const QString& text, int fallback) {
    const common::Result<std::int16_t> v = common::toInt16(common::val(text));
    return v.ok() ? v.value() : fallback;
}

}  // namespace

bool yesNo(const QString& text, bool fallback) {
    const common::Result<bool> b = common::parseBool(text.trimmed());
    return b.ok() ? b.value() : fallback;
}

StartupSettings readStartupSettings(const platform::SettingsStore& store, const QString& programFolder,
                                    StartupSettings current) {
    // Two safety nets apply here. The default text passed to get serves a missing key, and the
    // value in current serves a text that does not parse. With UseGMT false in current, a missing
    // key reads as "True" and gives true, while a stored "maybe" leaves it false.
    StartupSettings s = current;
    const auto get = [&](const QString& section, const QString& key, const QString& def) {
        return store.value(kSettingsTitle, section, key, def);
    };
    s.DFormat =
        roundedInt16(get(kSettingsSection, QStringLiteral("DFormat"), QStringLiteral("0")), s.DFormat);
    // The file names and the west letter are taken as stored, without a check; a bad path shows up
    // only when the file is loaded.
    s.ModeFileName = get(kStartupSection, QStringLiteral("ModeFileName"),
                         programFolder + QStringLiteral("/BRASKMODES.JMF"));
    s.UseGMT = yesNo(get(kStartupSection, QStringLiteral("UseGMT"), QStringLiteral("True")), s.UseGMT);
    s.ObFileName =
        get(kStartupSection, QStringLiteral("ObFileName"), programFolder + QStringLiteral("/viewer.obs"));
    s.UseDetectedTZ =
        yesNo(get(kStartupSection, QStringLiteral("UseDetectedTZ"), QStringLiteral("True")), s.UseDetectedTZ);
    s.DisplayWest = get(kStartupSection, QStringLiteral("DisplayWest"), QStringLiteral("W"));
    return s;
}

void storeDateFormat(platform::SettingsStore& store, int format) {
    store.setValue(kSettingsTitle, kSettingsSection, QStringLiteral("DFormat"),
                   common::strTextSingle(static_cast<float>(format)));
    store.sync();
}

void storeModeFileName(platform::SettingsStore& store, const QString& path) {
    putStartup(store, QStringLiteral("ModeFileName"), path);
    store.sync();
}

void storeUseGMT(platform::SettingsStore& store, bool useGmt) {
    putStartup(store, QStringLiteral("UseGMT"), common::boolText(useGmt));
    store.sync();
}

// The fallback serves only a missing key. It is turned into text and read back by the same val as
// a stored zone, and a stored text goes through val whatever it holds.
double readSystemClockTZ(const platform::SettingsStore& store, double fallback) {
    return common::val(store.value(kSettingsTitle, kStartupSection, QStringLiteral("SystemClockTZ"),
                                   common::strText(fallback)));
}

// The text is not checked here; it becomes a number only in readSystemClockTZ.
void storeSystemClockTZ(platform::SettingsStore& store, const QString& zoneText) {
    putStartup(store, QStringLiteral("SystemClockTZ"), zoneText);
    store.sync();
}

// Writes the same SystemClockTZ key as storeSystemClockTZ, so whichever ran last decides the zone
// that is read.
void ObserverDefaults::write(platform::SettingsStore& store) const {
    putStartup(store, QStringLiteral("ObFileName"), ObFileName);
    putStartup(store, QStringLiteral("SystemClockTZ"), SystemClockTZ);
    putStartup(store, QStringLiteral("DisplayWest"), DisplayWest);
    putStartup(store, QStringLiteral("UseDetectedTZ"), common::boolText(UseDetectedTZ));
    store.sync();
}

QString readHelpFilePath(const platform::SettingsStore& store, const QString& programFolder) {
    return store.value(kSettingsTitle, kSettingsSection, QStringLiteral("HelpFilePath"),
                       programFolder + QStringLiteral("/gethelp.htm"));
}

void storeAppPath(platform::SettingsStore& store, const QString& programFolder) {
    store.setValue(kSettingsTitle, kSettingsSection, QStringLiteral("AppPath"), programFolder);
    store.sync();
}

std::unique_ptr<platform::SerialPort> makePlannerSerialPort(const platform::SettingsStore* store) {
    return platform::makeSerialPort(store, kSettingsTitle);
}

// Works straight on the caller's settings and returns at the first bad key. A caller that needs
// all or nothing has to pass a copy and take it over only on success.
common::Status LoadJisSettings(const platform::SettingsStore& store, JisSettings& settings) {
    const auto fail = [](const QString& reason) {
        return common::Status::failure(
            QStringLiteral("Error Getting Jupiter Information Server Defaults.\r\n") + reason);
    };
    const auto get = [&](const char* key, const char* def) {
        return store.value(kSettingsTitle, kSettingsSection, QString::fromLatin1(key),
                           QString::fromLatin1(def));
    };
    // Leaves out untouched on failure, which is how a key that does not read keeps its old value.
    // A stored 40000 does not fit 16 bits and ends in "Overflow".
    const auto number = [&](const char* key, const char* def, int& out) -> bool {
        const common::Result<std::int16_t> v = common::toInt16(common::val(get(key, def)));
        if (!v.ok())
            return false;
        out = v.value();
        return true;
    };
    // Unlike yesNo there is no fallback: a text that is not a yes/no value is reported to the
    // caller, who stops the reading.
    const auto flag = [&](const char* key, const char* def, bool& out) -> bool {
        const common::Result<bool> b = common::parseBool(get(key, def).trimmed());
        if (!b.ok())
            return false;
        out = b.value();
        return true;
    };

    if (!number("RunJIS", "0", settings.RunJIS))
        return fail(QStringLiteral("Overflow"));
    if (!number("PushJIS", "0", settings.PushJIS))
        return fail(QStringLiteral("Overflow"));
    settings.JISIP = get("JISIP", "127.0.0.1");
    {
        // Ports go up to 65535, beyond the 32767 that number can hold, so this key has its own
        // reader, and that reader's message becomes the reason. The port is assigned only once it
        // is known to be in range.
        const common::Result<int> port = portFromText(get("JISPort", "4711"));
        if (!port.ok())
            return fail(port.errorText());
        settings.JISPort = port.value();
    }
    if (!number("JISMin", "10", settings.JISMin))
        return fail(QStringLiteral("Overflow"));
    if (!flag("JISjupALTAZ", "True", settings.JISjupALTAZ))
        return fail(QStringLiteral("Type mismatch"));
    if (!flag("JISjupCMLIO", "1", settings.JISjupCMLIO))
        return fail(QStringLiteral("Type mismatch"));
    if (!flag("JISjupMODE", "1", settings.JISjupMODE))
        return fail(QStringLiteral("Type mismatch"));
    if (!flag("JISsun", "1", settings.JISsun))
        return fail(QStringLiteral("Type mismatch"));
    if (!flag("JIStime", "1", settings.JIStime))
        return fail(QStringLiteral("Type mismatch"));
    return common::Status::success();
}

// Values are written without a range check, so the caller must bring a valid port. A JISPort of 0
// would be stored here and would stop the next LoadJisSettings at that key, leaving the later ones
// unread.
void SaveJisSettings(platform::SettingsStore& store, const JisSettings& s) {
    const auto put = [&](const char* key, const QString& value) {
        store.setValue(kSettingsTitle, kSettingsSection, QString::fromLatin1(key), value);
    };
    put("RunJIS", common::strText(s.RunJIS));
    put("PushJIS", common::strText(s.PushJIS));
    put("JISIP", s.JISIP);
    put("JISPort", common::strText(s.JISPort));
    put("JISMin", common::strText(s.JISMin));
    put("JISjupALTAZ", common::boolText(s.JISjupALTAZ));
    put("JISjupCMLIO", common::boolText(s.JISjupCMLIO));
    put("JISjupMODE", common::boolText(s.JISjupMODE));
    put("JISsun", common::boolText(s.JISsun));
    put("JIStime", common::boolText(s.JIStime));
    store.sync();
}

common::Result<int> portFromText(const QString& text) {
    // Rounding comes before the range check, so the rounded value decides: 0.5 becomes 0 and
    // fails, 1.5 becomes 2 and passes, 65535.5 becomes 65536 and fails.
    const double v = common::roundHalfEven(common::val(text));
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too. The cast below then sees only values that fit an int.
    if (!(v >= kMinPort && v <= kMaxPort)) {
        return common::Result<int>::failure(QStringLiteral("The port must be a number from 1 to 65535."));
    }
    return static_cast<int>(v);
}

}  // namespace dorvane::planner
