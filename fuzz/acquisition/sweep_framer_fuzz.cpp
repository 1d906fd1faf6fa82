// The first two bytes pick the record size and the read size; the rest is the stream.
// Every record delivered must have the size and end in the sync pair; nothing pending may
// grow beyond one record plus one read.

#include "spectrograph/acquisition/sweep_framer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int sweepBytes = 4 + 2 * (data[0] % 64);
    const size_t readSize = 1 + data[1];
    data += 2;
    size -= 2;
    spectrograph::acquisition::SweepFramer framer(sweepBytes);
    for (size_t p = 0; p < size; p += readSize) {
        const size_t n = size - p < readSize ? size - p : readSize;
        framer.feed(QByteArrayView(reinterpret_cast<const char*>(data + p), static_cast<qsizetype>(n)),
                    [&](QByteArrayView r) {
                        if (r.size() != sweepBytes || static_cast<uint8_t>(r[sweepBytes - 1]) != 0xFE ||
                            static_cast<uint8_t>(r[sweepBytes - 2]) != 0xFE)
                            std::abort();
                    });
        if (framer.pendingBytes() > sweepBytes + static_cast<int>(readSize))
            std::abort();
    }
    return 0;
}
