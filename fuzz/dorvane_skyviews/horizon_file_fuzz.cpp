// Horizon files from arbitrary bytes: a file that is read leaves every azimuth within 0 to 89.
#include "dorvane/skyviews/horizon_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dorvane::skyviews;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const HorizonRead read = readHorizonFile(bytes);
    if (read.fault == HorizonFault::None)
        for (std::size_t az = 0; az < 360; ++az)
            if (!(read.table[az] >= -1e-9 && read.table[az] <= 89.0 + 1e-9))
                std::abort();
    return 0;
}
