/*
 * Ties run options to keys in the settings store, with a default for a key that is absent. The
 * read functions fill fields of ShellOptions or RunState through an OptionReader, and the store
 * functions write one action's values back under the same keys. RunStartSettings and
 * storedChannelCount skip those fields and return the store's text itself. Nothing is cached here,
 * so each call asks the store again.
 */
#include "spectrograph/acquisition/run_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/band_boxes.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::acquisition {

namespace {

// Named once so that the read and store sides of an option cannot drift apart. Changing a key's
// text leaves values already stored under the old one unread.
const QString kLowF = QStringLiteral("LowF");
const QString kHiF = QStringLiteral("HiF");
const QString kBridgeIP = QStringLiteral("RCVRremoteIP");
const QString kBridgePort = QStringLiteral("RCVRremoteport");
const QString kSdrPlayConfig = QStringLiteral("SDRPlayConfigFile");
const QString kSpec = QStringLiteral("Spec");
const QString kSpecBaud = QStringLiteral("SpecBaud");
const QString kChannels = QStringLiteral("NumChannels");
const QString kUpdateInterval = QStringLiteral("UpdateInterval");
const QString kNotes = QStringLiteral("Notes");

}  // namespace

void readBandSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    const state::OptionReader reader(store);
    reader.text(kLowF, QStringLiteral("18"), options.LowF);
    reader.text(kHiF, QStringLiteral("28"), options.HiF);
}

void storeBand(platform::SettingsStore& settings, const state::BandTexts& band) {
    state::storeOption(settings, kLowF, band.low);
    state::storeOption(settings, kHiF, band.high);
}

void readBridgeSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    const state::OptionReader reader(store);
    reader.text(kBridgeIP, QStringLiteral("127.0.0.1"), options.RCVRremoteIP);
    reader.int32(kBridgePort, QStringLiteral("8888"), options.RCVRremoteport);
}

// The default is empty rather than 8888, so an absent port does not look like a stored one.
// Trimming takes off the sign place that storeBridgePort writes, so " 8888" becomes "8888".
QString storedBridgePortText(const platform::SettingsStore& store) {
    return state::storedOption(store, kBridgePort, QString()).trimmed();
}

void storeBridgeIP(platform::SettingsStore& settings, const QString& ip) {
    state::storeOption(settings, kBridgeIP, ip);
}

void storeBridgePort(platform::SettingsStore& settings, std::int32_t port) {
    state::storeOption(settings, kBridgePort, common::strText(port));
}

void readReceiverSettings(const platform::SettingsStore& store, state::ShellOptions& options,
                          state::RunState& run) {
    const state::OptionReader reader(store);
    reader.real(QStringLiteral("IFfreq"), QStringLiteral("70"), options.IFfreq);
    reader.int32(kSpec, QStringLiteral("2"), run.Spec);
    reader.text(kSdrPlayConfig, QString(), options.SDRPlayConfigFile);
}

void storeSdrPlayConfigFile(platform::SettingsStore& settings, const QString& path) {
    state::storeOption(settings, kSdrPlayConfig, path);
}

// QString::number writes the receiver without a sign place, "2" and not " 2" as strText would.
// Both keys are written together so that the stored baud belongs to the stored receiver.
void storeReceiverChoice(platform::SettingsStore& settings, std::int32_t spec, const QString& baud) {
    state::storeOption(settings, kSpec, QString::number(spec));
    state::storeOption(settings, kSpecBaud, baud);
}

void readSpecBaud(const platform::SettingsStore& store, state::RunState& run) {
    state::OptionReader(store).text(kSpecBaud, QStringLiteral("57600"), run.SpecBaud);
}

// The default of 200 is repeated in storedChannelCount and RunStartSettings::channels. Change all
// three together, or start-up and run start would disagree about an unset count.
void readChannelSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    state::OptionReader(store).int32(kChannels, QStringLiteral("200"), options.NumChannels);
}

// Goes to the store directly because the section comes from the caller.
QString storedChannelCount(const platform::SettingsStore& store, const QString& section) {
    return store.value(state::kSettingsApp, section, kChannels, QStringLiteral("200"));
}

void storeChannelCount(platform::SettingsStore& settings, std::int32_t channels) {
    state::storeOption(settings, kChannels, common::strText(channels));
}

void readSweepTimerSettings(const platform::SettingsStore& store, state::ShellOptions& options) {
    const state::OptionReader reader(store);
    reader.int32(kUpdateInterval, QStringLiteral("500"), options.UpdateInterval);
    reader.real(QStringLiteral("StallRestart"), QStringLiteral("0"), options.StallRestart);
}

void storeUpdateInterval(platform::SettingsStore& settings, int ms) {
    state::storeOption(settings, kUpdateInterval, common::strText(ms));
}

QString RunStartSettings::spec(const platform::SettingsStore& store, const QString& otherwise) {
    return state::storedOption(store, kSpec, otherwise);
}

// The text is returned untrimmed and storeChannelCount writes 200 as " 200", so convert it to a
// number before comparing.
QString RunStartSettings::channels(const platform::SettingsStore& store) {
    return state::storedOption(store, kChannels, QStringLiteral("200"));
}

QString RunStartSettings::notes(const platform::SettingsStore& store) {
    return state::storedOption(store, kNotes, QString());
}

void storeNotes(platform::SettingsStore& settings, const QString& notes) {
    state::storeOption(settings, kNotes, notes);
}

}  // namespace spectrograph::acquisition
