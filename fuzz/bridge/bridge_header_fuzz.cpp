// The bridge link as a peer can send it: parameter text, then frames, in any pieces.
#include "spectrograph/acquisition/bridge_receiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace spectrograph::acquisition;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const BridgeHeaderScan scan = scanBridgeHeader(bytes);
    // An offset equal to the size is allowed, and this must hold in every state, not only Found.
    if (scan.start < 0 || scan.start > bytes.size())
        std::abort();
    if (scan.state == BridgeHeaderScan::State::Found) {
        const BridgeHeader& h = scan.header;
        if (scan.end < scan.start || scan.end > bytes.size())
            std::abort();
        // The negated comparisons also catch NaN, which would slip through a test for <= 0.
        if (!(h.sampleRateHz > 0) || !(h.centreHz > 0) || h.channels < 50 || h.channels > 512)
            std::abort();
        if (h.receivers != 1 && h.receivers != 2)
            std::abort();
        // The largest frame is 512 * 2 * 2 + 2 = 2050 bytes, reached with channels and receivers
        // both at their upper limits.
        if (h.fullScale < 0 || h.fullScale > 65535 || h.frameBytes() > 512 * 2 * 2 + 2)
            std::abort();
        (void)h.hiFText();
        (void)h.lowFText();
    }
    (void)validateBridgeFields(bytes);
    return 0;
}
