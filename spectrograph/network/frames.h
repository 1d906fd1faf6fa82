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

// The command codes, each named once; the codec below and the peers' checks use these names.
namespace codes {
inline constexpr int RemoteSweeping = 1001;
inline constexpr int RemoteSweepStopped = 1002;
inline constexpr int Text = 1005;  // both ways
inline constexpr int ReceiverBusy = 1006;
inline constexpr int ReceiverFree = 1007;
inline constexpr int Author = 1010;
inline constexpr int Observatory = 1011;
inline constexpr int Location = 1012;
inline constexpr int Latitude = 1013;
inline constexpr int Longitude = 1014;
inline constexpr int Notes = 1015;
inline constexpr int ReceiverKindAndMenu = 1016;
inline constexpr int Version = 1017;
inline constexpr int ChannelCount = 1018;
inline constexpr int ReceiverKind = 1019;
inline constexpr int TunedFrequency = 1020;
inline constexpr int ControllerReset = 1021;
inline constexpr int AntennaType = 1022;
inline constexpr int AntennaAzimuth = 1024;
inline constexpr int AntennaElevation = 1025;
inline constexpr int Polarization0 = 1026;
inline constexpr int Polarization1 = 1027;
inline constexpr int NoiseBlanker = 1030;
inline constexpr int ReceiverMode = 1031;
inline constexpr int ReceiverVolume = 1032;
inline constexpr int IcomFrequency = 1033;
inline constexpr int TopBanner = 2001;
inline constexpr int BottomBanner = 2002;
inline constexpr int LowFrequency = 2005;
inline constexpr int HighFrequency = 2006;
inline constexpr int SetUpCharts = 2007;
inline constexpr int RunStarted = 2010;
inline constexpr int NameRequest = 2021;
inline constexpr int ClientList = 2023;
inline constexpr int NameRequestAgain = 2024;
inline constexpr int ClientCount = 2025;
inline constexpr int AdcResolution = 2026;
inline constexpr int Sweeping = 2031;
inline constexpr int NotSweeping = 2032;
inline constexpr int TopColorOffset = 2041;  // also the answer to InputStateRequest
inline constexpr int BottomColorOffset = 2042;
inline constexpr int TopColorGain = 2043;
inline constexpr int BottomColorGain = 2044;
inline constexpr int Correction = 2045;
inline constexpr int DualCorrection = 2046;
inline constexpr int CorrectionFileName = 2047;
inline constexpr int CorrectionApplied = 2048;
inline constexpr int SetVolume = 5003;
inline constexpr int TuneOnce = 5004;
inline constexpr int SetLowBand = 5005;
inline constexpr int SetHighBand = 5006;
inline constexpr int StartRun = 5010;
inline constexpr int StopRun = 5011;
inline constexpr int ParamsRequest = 5020;
inline constexpr int ScanStateRequest = 5021;
inline constexpr int IcomFrequencyRequest = 5022;
inline constexpr int ClientListRequest = 5023;
inline constexpr int ClientName = 5030;
inline constexpr int TuneDds = 5039;
inline constexpr int ResetDds = 5040;
inline constexpr int InputStateRequest = 5041;
inline constexpr int PortOn = 5042;
inline constexpr int PortOff = 5043;
inline constexpr int Calibrate = 7000;
}  // namespace codes

// Command frame with a four-digit code (0..9999, written with leading zeros) and the payload.
QByteArray commandFrame(int code, QByteArrayView payload = {});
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
struct RemoteSweeping {
    bool operator==(const RemoteSweeping&) const = default;
};
struct RemoteSweepStopped {
    bool operator==(const RemoteSweepStopped&) const = default;
};
struct ServerText {
    QString text;
    bool operator==(const ServerText&) const = default;
};
struct ReceiverBusy {  // the Icom receiver busy or free
    bool busy = false;
    bool operator==(const ReceiverBusy&) const = default;
};
struct HeaderText {  // author, location, version: the field's bytes as sent
    HeaderField field = HeaderField::Author;
    QByteArray bytes;
    bool operator==(const HeaderText&) const = default;
};
struct ObservatoryName {
    QByteArray bytes;  // the header field, 20 bytes
    QString home;      // the name as a folder and settings-section name
    bool operator==(const ObservatoryName&) const = default;
};
struct HeaderValue {  // latitude, longitude
    HeaderField field = HeaderField::Latitude;
    double value = 0;
    bool operator==(const HeaderValue&) const = default;
};
struct Notes {
    QByteArray bytes;
    bool operator==(const Notes&) const = default;
};
struct ReceiverKind {  // selectsMenu: the client also picks its spectrograph menu
    int kind = 0;
    bool selectsMenu = false;
    bool operator==(const ReceiverKind&) const = default;
};
struct ChannelCount {
    int channels = 0;
    bool operator==(const ChannelCount&) const = default;
};
struct TunedFrequency {
    double hz = 0;
    bool operator==(const TunedFrequency&) const = default;
};
struct ControllerReset {
    bool operator==(const ControllerReset&) const = default;
};
struct AntennaText {  // type, polarizations
    AntennaField field = AntennaField::Type;
    QString text;
    bool operator==(const AntennaText&) const = default;
};
struct AntennaAngle {  // azimuth, elevation
    AntennaField field = AntennaField::Azimuth;
    double degrees = 0;
    bool operator==(const AntennaAngle&) const = default;
};
struct NoiseBlanker {
    bool on = false;
    bool operator==(const NoiseBlanker&) const = default;
};
struct ReceiverMode {
    QString text;
    bool operator==(const ReceiverMode&) const = default;
};
struct ReceiverVolume {
    QString text;
    int volume = 0;
    bool operator==(const ReceiverVolume&) const = default;
};
struct IcomFrequency {
    long hz = 0;
    bool operator==(const IcomFrequency&) const = default;
};
struct Banner {  // which: 0 top, 1 bottom
    int which = 0;
    QByteArray text;
    bool operator==(const Banner&) const = default;
};
struct FrequencyBox {  // low, high
    bool high = false;
    QString text;
    bool operator==(const FrequencyBox&) const = default;
};
struct SetUpCharts {  // the client sets up its charts without the count
    int channels = 0;
    bool operator==(const SetUpCharts&) const = default;
};
struct RunStarted {
    bool operator==(const RunStarted&) const = default;
};
struct NameRequest {
    bool operator==(const NameRequest&) const = default;
};
struct ClientList {  // lines ended by CR LF
    QString text;
    bool operator==(const ClientList&) const = default;
};
struct ClientCount {
    QString text;
    bool operator==(const ClientCount&) const = default;
};
struct AdcResolution {
    int adc = 0;
    bool operator==(const AdcResolution&) const = default;
};
// The top colour offset's code also answers an input-state request: read as that answer when one
// is pending, else as the offset. Sent as its text (the input state, or an offset as a number).
struct InputStateOrColorOffset {
    QString text;
    double value = 0;
    bool operator==(const InputStateOrColorOffset&) const = default;
};
struct ColorOffset {  // which: 1 top, 2 bottom; only the bottom one is decoded as such
    int which = 1;
    double offset = 0;
    bool operator==(const ColorOffset&) const = default;
};
struct ColorGain {  // top, bottom
    int which = 1;
    double gain = 1;
    bool operator==(const ColorGain&) const = default;
};
struct CorrectionValue {  // value2 only for two receivers
    double position = 0;  // the entry as sent, checked against the channel count by the client
    double value = 0;
    std::optional<double> value2;
    bool operator==(const CorrectionValue&) const = default;
};
struct CorrectionFileName {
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

// What a server sends that a client takes no action on: read back as a silent rejection.
namespace from_server {
struct ScanState {  // sweeping or not
    bool sweeping = false;
    bool operator==(const ScanState&) const = default;
};
struct CorrectionApplied {
    bool applied = false;
    bool operator==(const CorrectionApplied&) const = default;
};
}  // namespace from_server

using ServerNotice = std::variant<from_server::ScanState, from_server::CorrectionApplied>;

// What a client's command frames ask of a server, one type per effect.
namespace from_client {
struct SetVolume {
    int volume = 0;
    QString text;
    bool operator==(const SetVolume&) const = default;
};
struct TuneOnce {
    long hz = 0;
    bool operator==(const TuneOnce&) const = default;
};
struct SetBand {  // low, high
    bool high = false;
    QString text;
    double hz = 0;
    bool operator==(const SetBand&) const = default;
};
struct StartRun {
    bool operator==(const StartRun&) const = default;
};
struct StopRun {
    bool operator==(const StopRun&) const = default;
};
struct ParamsRequest {
    bool operator==(const ParamsRequest&) const = default;
};
struct ScanStateRequest {
    bool operator==(const ScanStateRequest&) const = default;
};
struct IcomFrequencyRequest {
    bool operator==(const IcomFrequencyRequest&) const = default;
};
struct ClientListRequest {
    bool operator==(const ClientListRequest&) const = default;
};
struct ClientText {
    QString text;
    bool operator==(const ClientText&) const = default;
};
struct ClientName {
    QString name;
    bool operator==(const ClientName&) const = default;
};
struct TuneDds {
    double value = 0;
    QString text;
    bool operator==(const TuneDds&) const = default;
};
struct ResetDds {
    bool operator==(const ResetDds&) const = default;
};
struct InputStateRequest {
    bool operator==(const InputStateRequest&) const = default;
};
struct PortSwitch {  // on, off
    bool on = false;
    bool operator==(const PortSwitch&) const = default;
};
struct Calibrate {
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

// Message in, whole command frame out, in the payload forms the peers read.
QByteArray encode(const ServerMessage& message);
QByteArray encode(const ServerNotice& message);
QByteArray encode(const ServerNotice& message);
QByteArray encode(const ClientRequest& message);

// Range check a client also needs for the top colour offset.
std::optional<int> acceptedColorOffset(double value);

}  // namespace spectrograph::network
