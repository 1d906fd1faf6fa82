#pragma once
// Frames of the server/client protocol. A command frame is FE FE FC FC, four code digits, an
// 8-bit text payload and FF FF; a sweep frame is FE FE FD FD, a sweep record whose two sync
// bytes are sent as FF FF, and FF FF. There is no length field: frames are found by their
// markers alone, so the readers keep the bytes of an unfinished frame for the next read.

#include "spectrograph/network/network_host.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace spectrograph::network {

inline constexpr std::uint16_t kDefaultServerPort = 3627;
inline constexpr int kCommandFrameOverhead = 10;  // markers, tag and code
inline constexpr int kSweepFrameOverhead = 6;     // start marker, tag, end marker
inline constexpr int kDefaultKeptBytesLimit = 256 * 1024;

// Command frame with a four-digit code (0..9999, written with leading zeros) and the payload.
QByteArray commandFrame(int code, QByteArrayView payload = {});
// Command frame around a text that already starts with the code ("5030" + name).
QByteArray commandFrameText(QByteArrayView codeAndPayload);
// Sweep frame of the last sweepBytes bytes of record, sync bytes replaced by FF FF; empty when
// the record is shorter than sweepBytes or sweepBytes is below 4.
QByteArray sweepFrame(QByteArrayView record, int sweepBytes);

// Payload forms.
QByteArray numberPayload(double value);                        // " 400", "-81.3"
QByteArray trimmedNumberPayload(double value);                 // "400"
QByteArray textPayload(const QString& text);                   // Windows-1252
QByteArray fixedWidthPayload(const QString& text, int width);  // cut or blank-padded
QByteArray pairPayload(double a, double b);
QByteArray triplePayload(double a, double b, double c);
// The leading number of a payload ("." as decimal point, blanks skipped); 0 when none.
double payloadValue(QByteArrayView payload);

struct Frame {
    enum class Kind { Command, Sweep };
    Kind kind = Kind::Command;
    // Command: the code read from the four characters after the tag, as far as they form a
    // number (-1 when they do not start with a digit). Sweep: 0.
    int code = 0;
    // Command: the payload. Sweep: the frame body without its tag (the record, sync as FF FF).
    QByteArray bytes;
};

// The sweep record of a sweep frame as the reader gives it, sync bytes set back to FE FE;
// empty when its length is not sweepBytes.
QByteArray sweepRecordOf(const Frame& frame, int sweepBytes);

// Finds frames in a byte stream read in pieces. Bytes before a start marker are skipped, a
// body that begins with neither tag or is too short is dropped, and the bytes of a frame whose
// end has not arrived are kept, up to a bound: past it the reader drops what it holds up to the
// latest start marker (everything, when that is still too much) and counts a resync.
class FrameReader {
public:
    explicit FrameReader(int keptBytesLimit = kDefaultKeptBytesLimit);

    // Sweep record length the reading side expects (0 when it takes no sweeps). A sweep frame
    // whose closing run of FF bytes reaches the end of what has arrived, and that is still
    // shorter than a whole frame of this record length, is kept until more bytes arrive.
    void setSweepBytes(int sweepBytes) { m_sweepBytes = sweepBytes; }
    int sweepBytes() const { return m_sweepBytes; }

    // Frames every complete frame of kept bytes + bytes, in stream order; keeps the rest.
    QList<Frame> feed(QByteArrayView bytes);
    void clear() { m_kept.clear(); }

    qsizetype keptBytes() const { return m_kept.size(); }
    std::int64_t resyncs() const { return m_resyncs; }
    std::int64_t droppedFrames() const { return m_droppedFrames; }

private:
    QByteArray m_kept;
    int m_limit;
    int m_sweepBytes = 0;
    std::int64_t m_resyncs = 0;
    std::int64_t m_droppedFrames = 0;
};

// What a server's command frames tell a client, one type per effect. Texts are already made
// printable and cut as the client shows them.
namespace from_server {
struct RemoteSweeping {  // 1001
    bool operator==(const RemoteSweeping&) const = default;
};
struct RemoteSweepStopped {  // 1002
    bool operator==(const RemoteSweepStopped&) const = default;
};
struct ServerText {  // 1005
    QString text;
    bool operator==(const ServerText&) const = default;
};
struct ReceiverBusy {  // 1006 busy, 1007 free
    bool busy = false;
    bool operator==(const ReceiverBusy&) const = default;
};
struct HeaderText {  // 1010, 1012, 1017: the field's bytes, cut or blank-padded to its width
    HeaderField field = HeaderField::Author;
    QByteArray bytes;
    bool operator==(const HeaderText&) const = default;
};
struct ObservatoryName {  // 1011
    QByteArray bytes;     // the header field, 20 bytes
    QString home;         // the name as a folder and settings-section name
    bool operator==(const ObservatoryName&) const = default;
};
struct HeaderValue {  // 1013 latitude, 1014 longitude
    HeaderField field = HeaderField::Latitude;
    double value = 0;
    bool operator==(const HeaderValue&) const = default;
};
struct Notes {  // 1015
    QByteArray bytes;
    bool operator==(const Notes&) const = default;
};
struct ReceiverKind {  // 1016 (also picks the spectrograph menu), 1019
    int kind = 0;
    bool selectsMenu = false;
    bool operator==(const ReceiverKind&) const = default;
};
struct ChannelCount {  // 1018
    int channels = 0;
    bool operator==(const ChannelCount&) const = default;
};
struct TunedFrequency {  // 1020
    double hz = 0;
    bool operator==(const TunedFrequency&) const = default;
};
struct ControllerReset {  // 1021
    bool operator==(const ControllerReset&) const = default;
};
struct AntennaText {  // 1022 type, 1026 and 1027 polarizations
    AntennaField field = AntennaField::Type;
    QString text;
    bool operator==(const AntennaText&) const = default;
};
struct AntennaAngle {  // 1024 azimuth, 1025 elevation
    AntennaField field = AntennaField::Azimuth;
    double degrees = 0;
    bool operator==(const AntennaAngle&) const = default;
};
struct NoiseBlanker {  // 1030
    bool on = false;
    bool operator==(const NoiseBlanker&) const = default;
};
struct ReceiverMode {  // 1031
    QString text;
    bool operator==(const ReceiverMode&) const = default;
};
struct ReceiverVolume {  // 1032
    QString text;
    int volume = 0;
    bool operator==(const ReceiverVolume&) const = default;
};
struct IcomFrequency {  // 1033
    long hz = 0;
    bool operator==(const IcomFrequency&) const = default;
};
struct Banner {  // 2001 banner 0, 2002 banner 1
    int which = 0;
    QByteArray text;
    bool operator==(const Banner&) const = default;
};
struct FrequencyBox {  // 2005 low, 2006 high
    bool high = false;
    QString text;
    bool operator==(const FrequencyBox&) const = default;
};
struct SetUpCharts {  // 2007
    bool operator==(const SetUpCharts&) const = default;
};
struct RunStarted {  // 2010
    bool operator==(const RunStarted&) const = default;
};
struct NameRequest {  // 2021, 2024
    bool operator==(const NameRequest&) const = default;
};
struct ClientList {  // 2023, lines ended by CR LF
    QString text;
    bool operator==(const ClientList&) const = default;
};
struct ClientCount {  // 2025
    QString text;
    bool operator==(const ClientCount&) const = default;
};
struct AdcResolution {  // 2026
    int adc = 0;
    bool operator==(const AdcResolution&) const = default;
};
// 2041: the answer to an input-state request when one is pending, else the top colour offset.
struct InputStateOrColorOffset {
    QString text;
    double value = 0;
    bool operator==(const InputStateOrColorOffset&) const = default;
};
struct ColorOffset {  // 2042 (and 2041)
    int which = 1;
    int offset = 0;
    bool operator==(const ColorOffset&) const = default;
};
struct ColorGain {  // 2043 top, 2044 bottom
    int which = 1;
    double gain = 1;
    bool operator==(const ColorGain&) const = default;
};
struct CorrectionValue {  // 2045 one value, 2046 two
    double position = 0;  // the entry as sent, checked against the channel count by the client
    double value = 0;
    std::optional<double> value2;
    bool operator==(const CorrectionValue&) const = default;
};
struct CorrectionFileName {  // 2047
    QString name;
    bool operator==(const CorrectionFileName&) const = default;
};
}  // namespace from_server

using ServerMessage =
    std::variant<from_server::RemoteSweeping, from_server::RemoteSweepStopped, from_server::ServerText,
                 from_server::ReceiverBusy, from_server::HeaderText, from_server::ObservatoryName,
                 from_server::HeaderValue, from_server::Notes, from_server::ReceiverKind,
                 from_server::ChannelCount, from_server::TunedFrequency, from_server::ControllerReset,
                 from_server::AntennaText, from_server::AntennaAngle, from_server::NoiseBlanker,
                 from_server::ReceiverMode, from_server::ReceiverVolume, from_server::IcomFrequency,
                 from_server::Banner, from_server::FrequencyBox, from_server::SetUpCharts,
                 from_server::RunStarted, from_server::NameRequest, from_server::ClientList,
                 from_server::ClientCount, from_server::AdcResolution, from_server::InputStateOrColorOffset,
                 from_server::ColorOffset, from_server::ColorGain, from_server::CorrectionValue,
                 from_server::CorrectionFileName>;

// What a client's command frames ask of a server, one type per effect.
namespace from_client {
struct SetVolume {  // 5003
    int volume = 0;
    QString text;
    bool operator==(const SetVolume&) const = default;
};
struct TuneOnce {  // 5004
    long hz = 0;
    bool operator==(const TuneOnce&) const = default;
};
struct SetBand {  // 5005 low, 5006 high
    bool high = false;
    QString text;
    double hz = 0;
    bool operator==(const SetBand&) const = default;
};
struct StartRun {  // 5010
    bool operator==(const StartRun&) const = default;
};
struct StopRun {  // 5011
    bool operator==(const StopRun&) const = default;
};
struct ParamsRequest {  // 5020
    bool operator==(const ParamsRequest&) const = default;
};
struct ScanStateRequest {  // 5021
    bool operator==(const ScanStateRequest&) const = default;
};
struct IcomFrequencyRequest {  // 5022
    bool operator==(const IcomFrequencyRequest&) const = default;
};
struct ClientListRequest {  // 5023
    bool operator==(const ClientListRequest&) const = default;
};
struct ClientText {  // 1005
    QString text;
    bool operator==(const ClientText&) const = default;
};
struct ClientName {  // 5030
    QString name;
    bool operator==(const ClientName&) const = default;
};
struct TuneDds {  // 5039
    double value = 0;
    QString text;
    bool operator==(const TuneDds&) const = default;
};
struct ResetDds {  // 5040
    bool operator==(const ResetDds&) const = default;
};
struct InputStateRequest {  // 5041
    bool operator==(const InputStateRequest&) const = default;
};
struct PortSwitch {  // 5042 on, 5043 off
    bool on = false;
    bool operator==(const PortSwitch&) const = default;
};
struct Calibrate {  // 7000
    bool operator==(const Calibrate&) const = default;
};
}  // namespace from_client

using ClientRequest =
    std::variant<from_client::SetVolume, from_client::TuneOnce, from_client::SetBand, from_client::StartRun,
                 from_client::StopRun, from_client::ParamsRequest, from_client::ScanStateRequest,
                 from_client::IcomFrequencyRequest, from_client::ClientListRequest, from_client::ClientText,
                 from_client::ClientName, from_client::TuneDds, from_client::ResetDds,
                 from_client::InputStateRequest, from_client::PortSwitch, from_client::Calibrate>;

// A command frame that is not applied: an unknown code, a missing part or a value out of range.
struct FrameRejection {
    int code = 0;
    QString what;    // what was refused ("Latitude", "frequency"); empty: dropped without a word
    QString detail;  // the value as the log line shows it
    bool operator==(const FrameRejection&) const = default;
};

template <typename Message>
using Decoded = std::variant<Message, FrameRejection>;

// Bytes in, message or rejection out; nothing here looks at the program's state.
Decoded<ServerMessage> decodeServerFrame(int code, QByteArrayView payload);
Decoded<ClientRequest> decodeClientFrame(int code, QByteArrayView payload);

// Range checks a client also needs for the 2041 frame.
std::optional<int> acceptedColorOffset(double value);

}  // namespace spectrograph::network
