// Bytes from the radio's port: the reply taken out of them must be a complete frame at the
// end of the input, and every frequency decoded from it must fit ten decimal digits.

#include "spectrograph/instruments/civ_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spectrograph::instruments::civ;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)holdsReply(bytes);
    const auto frame = lastFrame(bytes);
    if (frame) {
        if (frame->isEmpty() || static_cast<uint8_t>(frame->back()) != 0xFD || !bytes.endsWith(*frame))
            std::abort();
        if (frame->size() > 10 && decodeFrequency(frame->mid(frame->size() - 6, 5)) > 9'999'999'999LL)
            std::abort();
        (void)DecodeResponse(*frame);
    }
    return 0;
}
