/*
 * Turns stored receiver codes into kinds and finds each kind's traits in one constant table.
 * Lookups by kind go through receiverKindFrom first, so a code outside -1 to 10 lands on the
 * Undefined row instead of reading past the table. The rows must stay in enumerator order, since
 * position alone selects them.
 */
#include "spectrograph/state/receiver_kind.h"

#include <array>

namespace spectrograph::state {

namespace {

using K = ReceiverKind;
using P = ReceiverPath;

// Indexed by code + 1.
constexpr std::array<ReceiverKindTraits, 12> kKinds = {{
    {K::Undefined, "Undefined", P::None, false, 1, false},
    {K::FS200, "FS200", P::Serial, false, 1, false},
    {K::FSX10, "FSX 10 bit", P::Serial, true, 1, false},
    {K::SDR14, "SDR-14", P::Sdr14, false, 1, false},
    {K::ECallisto, "eCallisto", P::None, false, 1, false},
    {K::SpectraCyber, "Spectra Cyber", P::None, false, 1, false},
    {K::DPS, "DPS", P::Serial, true, 2, false},
    {K::FSX12, "FSX-12 bit", P::Serial, true, 1, false},
    {K::TcpBridge, "TCP Bridge", P::Bridge, false, 1, false},
    {K::FSX12Switching, "FSX-12 Bit (switching)", P::Serial, true, 2, true},
    {K::RtlWideSpectrum, "RTL Wide Spectrum", P::Bridge, false, 1, false},
    {K::SDRPlay, "SDRPlay", P::Bridge, false, 1, false},
}};

}  // namespace

ReceiverKind receiverKindFrom(int32_t code) {
    if (code < codeOf(K::Undefined) || code > codeOf(K::SDRPlay))
        return K::Undefined;
    return static_cast<ReceiverKind>(code);
}

const ReceiverKindTraits& traitsOf(ReceiverKind kind) {
    // Code -1 reads row 0 and SDRPlay, code 10, reads row 11. A kind added at the end needs its
    // row, the array size and the upper bound in receiverKindFrom changed together.
    return kKinds[static_cast<size_t>(codeOf(receiverKindFrom(codeOf(kind))) + 1)];
}

QString receiverName(ReceiverKind kind) {
    return QString::fromLatin1(traitsOf(kind).name);
}

}  // namespace spectrograph::state
