/*
 * Maps each chart option to its place and text form in the settings store. The switches go through
 * one table, keyOf, which both the reading and the storing function consult, so a key, its default
 * and its on rule are stated once. The sky map's other values and the antenna finder's folder have
 * their own small functions, each pair sharing a section and key that must stay alike.
 */
#include "dorvane/skyviews/chart_settings.h"

#include "common/number_text.h"
#include "dorvane/engine/settings_title.h"
#include "platform/settings_store.h"

namespace dorvane::skyviews {

namespace {

using engine::kSettingsTitle;

const QString kSkyMap = QStringLiteral("Skymap");
// The altitude/azimuth chart writes "AltAz" and reads "AltAZ"; the store finds either spelling.
const QString kAltAzRead = QStringLiteral("AltAZ");
const QString kAltAzWrite = QStringLiteral("AltAz");
const QString kPlane = QStringLiteral("CMLIoPlane");
const QString kRiseSet = QStringLiteral("RiseSet");

// The two rules part on numbers other than 0 and 1: a stored 2 is off under One and on under
// NotZero.
enum class OnWhen { One, NotZero };
// SignedDigit keeps a leading blank where a minus sign would stand, Digit is the bare character.
// Reading skips blanks, so both forms give the same number.
enum class Written { SignedDigit, Digit };

// The sections are references to the constants above, which outlive every SwitchKey; a temporary
// string here would dangle once keyOf returns.
struct SwitchKey {
    const QString& readSection;
    const QString& writeSection;
    const char* key;
    const char* fallback;
    OnWhen on;
    Written written;
};

// A new switch needs its row here. The fallback is text because it takes the place of a missing
// stored value and is parsed in the same way.
SwitchKey keyOf(ChartSwitch which) {
    switch (which) {
        case ChartSwitch::SkyMapGrid:
            return {kSkyMap, kSkyMap, "UseGrid", "1", OnWhen::One, Written::SignedDigit};
        case ChartSwitch::SkyMapStars:
            return {kSkyMap, kSkyMap, "ShowStars", "1", OnWhen::One, Written::SignedDigit};
        case ChartSwitch::SkyMapJupiterTrack:
            return {kSkyMap, kSkyMap, "JupTrack", "1", OnWhen::One, Written::SignedDigit};
        case ChartSwitch::SkyMapSunTrack:
            return {kSkyMap, kSkyMap, "SunTrack", "1", OnWhen::One, Written::SignedDigit};
        case ChartSwitch::SkyMapGalacticPlane:
            return {kSkyMap, kSkyMap, "GalacticPlane", "1", OnWhen::One, Written::SignedDigit};
        case ChartSwitch::SkyMapHorizon:
            return {kSkyMap, kSkyMap, "UseHorizonFile", "0", OnWhen::NotZero, Written::Digit};
        case ChartSwitch::AltAzPlotSun:
            return {kAltAzRead, kAltAzWrite, "PlotSun", "1", OnWhen::NotZero, Written::SignedDigit};
        case ChartSwitch::AltAzPlotJupiter:
            return {kAltAzRead, kAltAzWrite, "PlotJup", "1", OnWhen::NotZero, Written::SignedDigit};
        case ChartSwitch::PlaneShowLegend:
            return {kPlane, kPlane, "ShowLegend", "1", OnWhen::One, Written::Digit};
        case ChartSwitch::PlaneShowScale:
            return {kPlane, kPlane, "ShowScale", "1", OnWhen::One, Written::Digit};
        case ChartSwitch::PlaneShowZones:
            return {kPlane, kPlane, "ShowZones", "1", OnWhen::One, Written::Digit};
        case ChartSwitch::PlaneShift45:
            return {kPlane, kPlane, "Shift45", "1", OnWhen::One, Written::Digit};
        case ChartSwitch::RiseSetGrid:
            return {kRiseSet, kRiseSet, "UseGrid", "0", OnWhen::One, Written::Digit};
        case ChartSwitch::RiseSetHiRes:
            return {kRiseSet, kRiseSet, "HiRes", "0", OnWhen::One, Written::Digit};
    }
    // Reached only by a value outside the enumerators, which is treated as the sky map's grid.
    return {kSkyMap, kSkyMap, "UseGrid", "1", OnWhen::One, Written::SignedDigit};
}

// A stored number: blanks skipped, no number reads as 0.
double storedNumber(const platform::SettingsStore& store, const QString& section, const QString& key,
                    const QString& fallback) {
    // The fallback serves a missing key only. A key that holds text without a number reads as 0,
    // so a switch that is on when missing is off when its text is unreadable.
    return common::val(store.value(kSettingsTitle, section, key, fallback));
}

}  // namespace

bool readChartSwitch(const platform::SettingsStore& store, ChartSwitch which) {
    const SwitchKey k = keyOf(which);
    const double stored =
        storedNumber(store, k.readSection, QString::fromLatin1(k.key), QString::fromLatin1(k.fallback));
    // Comparing exactly with 1 means that a stored 1.5 counts as off under One.
    return k.on == OnWhen::One ? stored == 1 : stored != 0;
}

void storeChartSwitch(platform::SettingsStore& store, ChartSwitch which, bool on) {
    const SwitchKey k = keyOf(which);
    const QString text = k.written == Written::SignedDigit ? common::strText(on ? 1 : 0)
                                                           : (on ? QStringLiteral("1") : QStringLiteral("0"));
    store.setValue(kSettingsTitle, k.writeSection, QString::fromLatin1(k.key), text);
}

StoredSkyMap StoredSkyMap::read(const platform::SettingsStore& store) {
    StoredSkyMap s;
    // Only the magnitude is parsed as a number; the two paths are taken as stored, with no check
    // that the files exist.
    s.StarMag = storedNumber(store, kSkyMap, QStringLiteral("StarMag"), QStringLiteral("5"));
    s.HorizonFileName = store.value(kSettingsTitle, kSkyMap, QStringLiteral("HorizonFileName"));
    s.AntennaFile = store.value(kSettingsTitle, kSkyMap, QStringLiteral("AntennaFile"));
    return s;
}

void storeStarMagnitude(platform::SettingsStore& store, float limit) {
    // The text is made at single precision, since a float such as 4.7 widened to double would show
    // as 4.69999980926514.
    store.setValue(kSettingsTitle, kSkyMap, QStringLiteral("StarMag"), common::strTextSingle(limit));
}

void storeHorizonFileName(platform::SettingsStore& store, const QString& path) {
    store.setValue(kSettingsTitle, kSkyMap, QStringLiteral("HorizonFileName"), path);
}

void storeAntennaFile(platform::SettingsStore& store, const QString& path) {
    store.setValue(kSettingsTitle, kSkyMap, QStringLiteral("AntennaFile"), path);
}

QString readAntennaFolder(const platform::SettingsStore& store) {
    // This key lies in the program's general section, not in the sky map's, so it must be looked
    // for there.
    return store.value(kSettingsTitle, engine::kSettingsSection, QStringLiteral("AntennaPath"), QString());
}

void storeAntennaFolder(platform::SettingsStore& store, const QString& folder) {
    store.setValue(kSettingsTitle, engine::kSettingsSection, QStringLiteral("AntennaPath"), folder);
}

}  // namespace dorvane::skyviews
