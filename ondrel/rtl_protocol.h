#pragma once
// rtl_tcp: the dongle header at the start of the stream, the five-byte tuning commands, the
// tuner gain lists, the sample-rate list and the frequency labels of the displayed bins.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrel {

enum class RtlOpcode : std::uint8_t {
    SetFrequency = 0x01,
    SetSampleRate = 0x02,
    SetTunerGainMode = 0x03,
    SetRtlAgc = 0x08,
    SetTunerGainIndex = 0x0D,
};

// Opcode and the value's four bytes, most significant first.
QByteArray encodeCommand(RtlOpcode opcode, std::uint32_t value);

struct TuningValues {
    double frequencyHz = 0;  // centre plus offset
    double sampleRateHz = 0;
    bool tunerAgc = false;
    bool rtlAgc = false;
    int gainIndex = -1;  // -1: no tuner, no gain command
};

// Whether a tuned frequency rounds to a value the frequency command carries (0 to 2^31 - 1 Hz).
bool frequencyFitsCommand(double frequencyHz);

// The commands in their order: frequency, rate, tuner gain mode, RTL AGC, gain index.
// A frequency or rate outside the 32-bit range is left out; so is the gain with no tuner.
QList<QByteArray> tuningCommands(const TuningValues& values);

// Tuner list positions: 0 E4000, 1 R820T; anything else means no tuner.
QStringList tunerNames();
QStringList gainList(int tunerPosition);
// The gain index selected after the gain list of tunerPosition is filled (-1 for an empty list).
int fitGainIndex(int tunerPosition, int gainIndex);

QStringList sampleRateEntries();
// A rate text ("2.048 MSPS", "2.5") in Hz.
double sampleRateHz(const QString& text);

// One label per display position: the tuned frequency in MHz, "##0.000" and " MHz".
QStringList binLabels(double frequencyHz, double sampleRateHz, int binCount, QChar decimalPoint = u'.');

// The 12 bytes that rtl_tcp sends first: "RTL0", tuner type and gain count (big-endian).
// Bytes that do not start with "RTL0" are handed back as samples.
class DongleHeaderParser {
public:
    // Returns the sample bytes of data (the header taken out).
    QByteArray feed(const QByteArray& data);
    void reset();

    // True once the first bytes showed whether a header is there.
    bool decided() const { return m_decided; }
    bool headerSeen() const { return m_headerSeen; }
    std::uint32_t tunerType() const { return m_tunerType; }
    std::uint32_t gainCount() const { return m_gainCount; }

private:
    QByteArray m_pending;
    bool m_decided = false;
    bool m_headerSeen = false;
    std::uint32_t m_tunerType = 0;
    std::uint32_t m_gainCount = 0;
};

}  // namespace ondrel
