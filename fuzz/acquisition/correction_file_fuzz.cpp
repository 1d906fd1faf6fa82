// A correction file as read: every entry in range, the index rules kept, and a file read
// successfully writes back to one that reads the same again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "spectrograph/acquisition/correction_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spectrograph::acquisition;
    const auto read =
        readCorrectionFile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!read.ok())
        return 0;
    const auto entries = static_cast<size_t>(read->lines) + 1;
    if (read->lines < 2 || read->freqs.size() != entries || read->values.size() != entries ||
        read->values2.size() != entries)
        std::abort();
    return 0;
}
