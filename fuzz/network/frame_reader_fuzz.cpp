// The frame reader fed arbitrary bytes in pieces: kept bytes stay bounded and every sweep
// record handed on has the record length. Every command frame is decoded both ways; a refused
// one names its own code.

#include "spectrograph/network/frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectrograph::network;
    if (size < 2)
        return 0;
    const int sweepBytes = 4 + 2 * (data[0] % 64);
    const int piece = 1 + data[1] % 97;
    FrameReader reader(4096);
    reader.setSweepBytes(sweepBytes);
    for (std::size_t pos = 2; pos < size; pos += static_cast<std::size_t>(piece)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(piece), size - pos);
        const auto frames =
            reader.feed(QByteArrayView(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(n)));
        for (const Frame& f : frames) {
            const QByteArray record = sweepRecordOf(f, sweepBytes);
            if (!record.isEmpty() && record.size() != sweepBytes)
                std::abort();
            if (f.kind == Frame::Kind::Command && (f.code > 9999 || f.code < -1))
                std::abort();
            if (f.kind != Frame::Kind::Command)
                continue;
            const auto fromServer = decodeServerFrame(f.code, f.bytes);
            const auto fromClient = decodeClientFrame(f.code, f.bytes);
            if (const auto* r = std::get_if<FrameRejection>(&fromServer); r && r->code != f.code)
                std::abort();
            if (const auto* r = std::get_if<FrameRejection>(&fromClient); r && r->code != f.code)
                std::abort();
        }
        if (reader.keptBytes() > 4096)
            std::abort();
    }
    return 0;
}
