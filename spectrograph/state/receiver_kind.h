#pragma once

#include <QString>

#include <cstdint>

namespace spectrograph::state {

// Receiver kinds. The stored code (options, file headers, frames) is the enumerator's value.
enum class ReceiverKind : int32_t {
    Undefined = -1,
    FS200 = 0,
    FSX10 = 1,
    SDR14 = 2,
    ECallisto = 3,
    SpectraCyber = 4,
    DPS = 5,
    FSX12 = 6,
    TcpBridge = 7,
    FSX12Switching = 8,
    RtlWideSpectrum = 9,
    SDRPlay = 10,
};

// Operating modes. The stored code is the enumerator's value.
enum class OperatingMode : int32_t { StandAlone = 1, Client = 2, Server = 3, PassiveClient = 4 };

// How a kind's sweeps reach the program.
enum class ReceiverPath {
    None,    // names the source of loaded data only
    Serial,  // the serial receiver protocol
    Sdr14,   // the SDR-14 device
    Bridge,  // a receiver bridge over TCP
};

// What the program knows of one receiver kind.
struct ReceiverKindTraits {
    ReceiverKind kind;
    const char* name;
    ReceiverPath path;
    bool fsx;        // an FSX of the serial protocol (step size frame, stop command)
    int receivers;   // receivers in one record
    bool switching;  // delivers its two receivers as the halves of a record
};

// A stored code as a kind; codes that name no kind are Undefined.
ReceiverKind receiverKindFrom(int32_t code);
constexpr int32_t codeOf(ReceiverKind kind) {
    return static_cast<int32_t>(kind);
}
const ReceiverKindTraits& traitsOf(ReceiverKind kind);

// Display name; unknown codes are "Undefined".
QString receiverName(ReceiverKind kind);

inline bool isSerial(ReceiverKind kind) {
    return traitsOf(kind).path == ReceiverPath::Serial;
}
inline bool isFsx(ReceiverKind kind) {
    return traitsOf(kind).fsx;
}
inline bool isBridge(ReceiverKind kind) {
    return traitsOf(kind).path == ReceiverPath::Bridge;
}
inline bool hasTwoReceivers(ReceiverKind kind) {
    return traitsOf(kind).receivers == 2;
}
inline bool deliversHalves(ReceiverKind kind) {
    return traitsOf(kind).switching;
}

constexpr int32_t codeOf(OperatingMode mode) {
    return static_cast<int32_t>(mode);
}

}  // namespace spectrograph::state
