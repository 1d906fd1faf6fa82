#pragma once
// The CI-V frames of the R8500 and R75 receivers: frequency and volume in BCD, the mode table,
// and taking the radio's reply out of what the port received.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace spectrograph::instruments::civ {

constexpr char kController = static_cast<char>(0xE0);
constexpr char kR8500 = 'J';  // address 0x4A
constexpr char kR75 = 'Z';    // address 0x5A
constexpr std::int64_t kHighestHz = 2'000'000'000;

// FE FE radio E0 body FD.
QByteArray requestFrame(char radio, const QByteArray& body);
// FE FE E0 radio FB FD: the only reply that counts as success.
QByteArray okFrame(char radio);

// Five bytes, least significant first, two digits a byte (1 GHz down to 1 Hz); nullopt for
// frequencies below 0 or above 2000 MHz.
std::optional<QByteArray> encodeFrequency(std::int64_t hz);
// The ten digits of five frequency bytes; a nibble above 9 counts as 0.
std::int64_t decodeFrequency(const QByteArray& fiveBytes);
// The tuning value: whole kHz, a half kHz to the even one, in Hz; nullopt when refused.
std::optional<std::int64_t> tuningHz(double hz);

// Volume 0 to 255 as four digits in two BCD bytes (255: 02 55); nullopt outside that range.
std::optional<QByteArray> encodeVolume(int volume);

// The mode labels in table order, and a label's code ("0202"); "0000" for a label not in the table.
const QStringList& modeLabels();
QString modeCode(const QString& label);
// The label of a code; empty when the table has none.
QString modeLabel(const QString& code);

// The last complete frame in the received bytes: everything up to a 0xFD that is not the last
// byte is dropped; nullopt when no complete frame is left.
std::optional<QByteArray> lastFrame(const QByteArray& received);
// True once the bytes hold a complete frame addressed to this controller.
bool holdsReply(const QByteArray& received);

// Two upper-case hexadecimal digits a byte.
QString DecodeResponse(const QByteArray& bytes);

}  // namespace spectrograph::instruments::civ
