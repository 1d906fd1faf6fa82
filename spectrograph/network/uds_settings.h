#pragma once
// The strip-chart data source's stored settings: the address, port and time-stamp switch of its
// listening socket, and the channel and averaging choice of the values it sends, with their
// defaults and stored forms.

#include <QString>

#include <optional>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// A text's number rounded half to even to a 16-bit integer, or nothing when it does not convert.
std::optional<int> udsInt16(const QString& text);

struct UdsLinkSettings {
    QString IP = QStringLiteral("127.0.0.1");
    // Nothing when the stored text is no 16-bit number: the port in force is kept.
    std::optional<int> Port = 1377;
    bool GenerateTimeStamps = false;

    // Reads "IP", "Port" and "GenerateTimeStamps"; any time-stamp text but exactly "False" is yes.
    static UdsLinkSettings read(const platform::SettingsStore& store);
    // Writes the three keys in that order, the port with its sign place (" 1377").
    void write(platform::SettingsStore& store) const;
};

// "HalvikUDSuseAverage" (yes unless stored) and "HalvikUDSchannel" (1): what the values sent are.
void readUdsChannelChoice(const platform::SettingsStore& store, state::ShellOptions& options);
// "ActAsHalvikUDS" (no unless stored).
void readActAsUds(const platform::SettingsStore& store, state::ShellOptions& options);

// "HalvikUDSchannel", stored as the user typed it.
void storeUdsChannel(platform::SettingsStore& store, const QString& channelText);
// "ActAsHalvikUDS": whether the program serves as the data source.
void storeActAsUds(platform::SettingsStore& store, bool on);
// "HalvikUDSuseAverage".
void storeUdsUseAverage(platform::SettingsStore& store, bool useAverage);

}  // namespace spectrograph::network
