// Antenna files from arbitrary bytes, through both readers, the writer and the finder's reader.
#include "dorvane/skyviews/antenna_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dorvane::skyviews;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A refusal by one reader only skips to the next, so both see every input.
    for (AntennaReader reader : {AntennaReader::SkyMap, AntennaReader::Editor}) {
        const AntennaRead read = readAntennaFile(bytes, QStringLiteral("f.ant"), reader, {});
        if (read.fault != AntennaFault::None)
            continue;
        // Starts at 1, so entry 0 of Lobes is not held to the azimuth range.
        for (std::size_t k = 1; k < read.antenna.Lobes.size(); ++k)
            for (std::size_t t = 0; t < 360; ++t) {
                // An azimuth that is not finite is passed over. A finite one must lie in the
                // half-open range: 359.9 passes, 360.0 aborts.
                const double az = read.antenna.Lobes[k].Outline[t].Az1;
                if (std::isfinite(az) && (az < 0.0 || az >= 360.0))
                    std::abort();
            }
        (void)writeAntennaFile(read.antenna);
    }
    (void)readAntennaName(bytes);
    return 0;
}
