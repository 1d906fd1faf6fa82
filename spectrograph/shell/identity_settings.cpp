/*
 * Moves the station's identity between the settings store and ShellOptions, one key per value. The
 * three option readers each build an OptionReader over the store and fill their group of fields,
 * passing a default text with each key they read through it. The writers are split by what changes
 * together, so one edit rewrites just its own keys. A key's spelling must stay the same in its
 * reader and its writer, or a saved value would not be found again.
 */
#include "spectrograph/shell/identity_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/acquisition/run_settings.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

namespace {

// Shared by both caption readers below, so an absent caption gives the same template in the
// options and in storedPubCaption.
const QString kDefaultPubCaption = QStringLiteral("<LOC>  <ANT>  <POL1>  <POL2>");

}  // namespace

void readStationHome(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader r(store);
    r.trimmed(QStringLiteral("HOME"), QString(), o.HOME);
}

void readStationDescription(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader r(store);
    r.text(QStringLiteral("PubCaption"), kDefaultPubCaption, o.PubCaption);
    // The notes come through the acquisition module's own accessor, so their key and default are
    // not kept here.
    o.Notes = acquisition::RunStartSettings::notes(store);
    r.text(QStringLiteral("sAntennaType"), QStringLiteral("unknown"), o.sAntennaType);
    r.real(QStringLiteral("sAntennaAzimuth"), QStringLiteral("180"), o.sAntennaAzimuth);
    r.real(QStringLiteral("sAntennaElevation"), QStringLiteral("90"), o.sAntennaElevation);
    r.text(QStringLiteral("sAntennaPolarization0"), QString(), o.sAntennaPolarization0);
    r.text(QStringLiteral("sAntennaPolarization1"), QString(), o.sAntennaPolarization1);
}

void readStationPlace(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader r(store);
    r.text(QStringLiteral("Observatory"), QStringLiteral("unknown"), o.ObservatoryName);
    r.text(QStringLiteral("Observer"), QStringLiteral("unknown"), o.Observer);
    r.real(QStringLiteral("sLat"), QStringLiteral("0"), o.sLat);
    r.real(QStringLiteral("sLng"), QStringLiteral("0"), o.sLng);
    r.text(QStringLiteral("Location"), QString(), o.LocationName);
    r.real(QStringLiteral("TZ"), QStringLiteral("0"), o.TZ);
    // With nothing stored, detection is on and the offset above is 0 hours.
    r.yesNo(QStringLiteral("DetectTZ"), QStringLiteral("True"), o.DetectTZ);
}

// Returns the caption without touching any options, so a caller can have the stored text while
// ShellOptions holds another.
QString storedPubCaption(const platform::SettingsStore& store) {
    return state::OptionReader(store).raw(QStringLiteral("PubCaption"), kDefaultPubCaption);
}

// Takes both values as arguments and leaves ShellOptions alone; a caller that wants the options to
// agree must set them itself.
void storeTimeZone(platform::SettingsStore& settings, bool detect, double hours) {
    state::storeOption(settings, QStringLiteral("DetectTZ"), common::boolText(detect));
    state::storeOption(settings, QStringLiteral("TZ"), common::plainText(hours));
}

void storeObserverAndPlace(platform::SettingsStore& settings, const state::ShellOptions& o) {
    state::storeOption(settings, QStringLiteral("Observer"), o.Observer);
    state::storeOption(settings, QStringLiteral("Observatory"), o.ObservatoryName);
    // HOME is written from its own field, not derived from ObservatoryName, so both must be up to
    // date before the call.
    state::storeOption(settings, QStringLiteral("HOME"), o.HOME);
    state::storeOption(settings, QStringLiteral("Location"), o.LocationName);
}

void storeAntenna(platform::SettingsStore& settings, const state::ShellOptions& o) {
    state::storeOption(settings, QStringLiteral("sAntennaType"), o.sAntennaType);
    state::storeOption(settings, QStringLiteral("sAntennaPolarization1"), o.sAntennaPolarization1);
    state::storeOption(settings, QStringLiteral("sAntennaPolarization0"), o.sAntennaPolarization0);
    state::storeOption(settings, QStringLiteral("sAntennaElevation"), common::strText(o.sAntennaElevation));
    state::storeOption(settings, QStringLiteral("sAntennaAzimuth"), common::strText(o.sAntennaAzimuth));
}

// Latitude and longitude have separate writers, so one can be stored while the other keeps its old
// value.
void storeLatitude(platform::SettingsStore& settings, double degrees) {
    state::storeOption(settings, QStringLiteral("sLat"), common::plainText(degrees));
}

void storeLongitude(platform::SettingsStore& settings, double degrees) {
    state::storeOption(settings, QStringLiteral("sLng"), common::plainText(degrees));
}

void storePubCaption(platform::SettingsStore& settings, const QString& caption) {
    state::storeOption(settings, QStringLiteral("PubCaption"), caption);
}

}  // namespace spectrograph::shell
