#pragma once
// Command bytes of the FS200/FSX/DPS serial receivers. Pure functions: numbers in, bytes out.

#include "common/result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace spectrograph::acquisition::fs200 {

constexpr double kDdsClockMHz = 180.0;
constexpr double kFsxIfOffsetMHz = 10.7;
constexpr uint8_t kDdsControlByte = 0x81;  // "81" read as hexadecimal
constexpr int32_t kInitDelay = 35;

enum Command : uint8_t {
    kGetInput = 34,
    kSetIsDual = 68,
    kReSetIsDual = 69,
    kTurnOnPort = 17,
    kTurnOffPort = 27,
    kFrequency = 130,
    kSteps = 131,
    kStepSize = 132,
    kSetFEnd = 133,
    kSetFStart = 135,
    kStopSweep = 136,
    kSweep = 138,
    kDelay = 142,
    kResetDds = 120,
    kPowerDown = 121,
};

// Input query reply bytes: "," input on ("0"), '"' input off ("1").
constexpr char kInputOn = ',';
constexpr char kInputOff = '"';

// Unrounded tuning word of a DDS frequency in MHz.
double FS200_getW(double frequencyMHz, double ddsClockMHz = kDdsClockMHz);

// Tuning word rounded half to even; refused when the frequency is not positive or the
// word does not fit 32 bits unsigned.
common::Result<uint32_t> tuningWord(double frequencyMHz, double ddsClockMHz = kDdsClockMHz);

// Four bytes, least significant first.
QByteArray wordBytes(uint32_t word);

// 0, 130, W0..W3, control
QByteArray sendFBytesFrame(uint32_t word, uint8_t control = kDdsControlByte);
// 0, 135, 120, 120, 130, W0..W3, control, 133
QByteArray setFFrame(uint32_t word, uint8_t control = kDdsControlByte);
// 120, 135
QByteArray resetDdsFrame();
// 131, n (one byte); refused outside 1..255.
common::Result<QByteArray> fs200StepsFrame(int32_t steps);
// 131, n mod 256, n div 256; refused outside 0..65535.
common::Result<QByteArray> fsxStepsFrame(int32_t steps);
// 132, S0..S3: the FSX kinds step downwards and get the two's complement of S.
QByteArray stepSizeFrame(uint32_t stepWord, bool fsx);
// 142, lo, hi, 29 with zero bytes sent as 1; nothing for a high byte outside 0..128.
std::optional<QByteArray> delayFrame(int32_t delay);
// 0, 130, 0, 0, 0, 0, 0, 1
QByteArray zeroFrame();

// Reply of the input query: "0", "1" or empty, with the text of LBLiNPUT.
struct InputReply {
    QString result;
    QString label;
};
InputReply decodeInputReply(const QByteArray& reply, bool escapePressed);

// Upper-case hexadecimal text of a word without leading zeros ("373D0A71").
QString hexText(uint32_t word);

}  // namespace spectrograph::acquisition::fs200
