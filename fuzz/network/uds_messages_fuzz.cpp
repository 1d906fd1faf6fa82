// The strip-chart recorder's requests fed in pieces: the carried-over bytes stay bounded and no
// message holds its end byte.

#include "spectrograph/network/strip_chart_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectrograph::network;
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + data[0] % 61;
    QByteArray carry;
    for (std::size_t pos = 1; pos < size; pos += piece) {
        const std::size_t n = std::min(piece, size - pos);
        carry.append(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(n));
        for (const QByteArray& message : takeUdsMessages(carry)) {
            if (message.contains(kUdsEnd))
                std::abort();
        }
        if (carry.size() > kMaxUdsCarryBytes || carry.contains(kUdsEnd))
            std::abort();
    }
    return 0;
}
