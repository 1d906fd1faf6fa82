/*
 * Turns the data source's options into stored texts and back. Reading supplies a fallback text for
 * each key and then converts it; writing formats the value and passes it to storeOption. The link
 * settings travel as one struct, while the channel, averaging and serving choices are read into
 * ShellOptions and stored one at a time, so changing one leaves the other keys alone.
 */
#include "spectrograph/network/uds_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

#include <limits>

namespace spectrograph::network {

namespace {

const QString kIP = QStringLiteral("IP");
const QString kPort = QStringLiteral("Port");
const QString kGenerateTimeStamps = QStringLiteral("GenerateTimeStamps");

}  // namespace

std::optional<int> udsInt16(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Rounding comes before the range check: 32767.4 becomes 32767 and is accepted, while 32767.5
    // becomes 32768 and gives nothing.
    const double r = common::roundHalfEven(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

UdsLinkSettings UdsLinkSettings::read(const platform::SettingsStore& store) {
    UdsLinkSettings s;
    s.IP = state::storedOption(store, kIP, QStringLiteral("127.0.0.1"));
    s.Port = udsInt16(state::storedOption(store, kPort, QStringLiteral("1377")));
    // The comparison is exact, so "false" in lower case counts as yes; the fallback makes an
    // absent key a no.
    s.GenerateTimeStamps =
        state::storedOption(store, kGenerateTimeStamps, common::boolText(false)) != common::boolText(false);
    return s;
}

void UdsLinkSettings::write(platform::SettingsStore& settings) const {
    state::storeOption(settings, kIP, IP);
    // A missing port is written as 0 and reads back as the number 0, not as nothing.
    state::storeOption(settings, kPort, common::strText(Port.value_or(0)));
    state::storeOption(settings, kGenerateTimeStamps, common::boolText(GenerateTimeStamps));
}

void readUdsChannelChoice(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.yesNo(QStringLiteral("HalvikUDSuseAverage"), QStringLiteral("True"), o.HalvikUDSuseAverage);
    reader.int16(QStringLiteral("HalvikUDSchannel"), QStringLiteral("1"), o.HalvikUDSchannel);
}

void readActAsUds(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("ActAsHalvikUDS"), QStringLiteral("False"),
                                     o.ActAsHalvikUDS);
}

// The text is not checked here; it is converted only when readUdsChannelChoice reads it.
void storeUdsChannel(platform::SettingsStore& settings, const QString& channelText) {
    state::storeOption(settings, QStringLiteral("HalvikUDSchannel"), channelText);
}

void storeActAsUds(platform::SettingsStore& settings, bool on) {
    state::storeOption(settings, QStringLiteral("ActAsHalvikUDS"), common::boolText(on));
}

void storeUdsUseAverage(platform::SettingsStore& settings, bool useAverage) {
    state::storeOption(settings, QStringLiteral("HalvikUDSuseAverage"), common::boolText(useAverage));
}

}  // namespace spectrograph::network
