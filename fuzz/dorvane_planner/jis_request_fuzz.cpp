// Information-server requests: the bytes arrive in pieces whose sizes come from the input.
#include "dorvane/planner/jis_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray buffer;
    std::size_t pos = 0;
    while (pos < size) {
        // The length byte gives 1 to 16 payload bytes: 37 gives 1 + 37 % 16 = 6.
        const std::size_t piece = 1 + data[pos] % 16;
        ++pos;
        // A length byte at the very end leaves n at 0, so the request reader runs again on an
        // unchanged buffer.
        const std::size_t n = piece < size - pos ? piece : size - pos;
        buffer.append(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(n));
        pos += n;
        if (const auto request = dorvane::planner::takeJisRequest(buffer, false)) {
            if (request->moment && !dorvane::planner::isAcceptedMoment(*request->moment))
                std::abort();
        }
        if (buffer.size() > dorvane::planner::kMaxRequestBytes + 16)
            std::abort();
    }
    (void)dorvane::planner::takeJisRequest(buffer, true);
    // With the flag true, the call must consume even an unfinished request.
    if (!buffer.isEmpty())
        std::abort();
    return 0;
}
