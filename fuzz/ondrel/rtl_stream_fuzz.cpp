// What an rtl_tcp peer can send: the 12-byte dongle header (or none) and then samples, in
// reads of any size, through the header parser into IQ blocks of the built-in engine. The
// stream is repeated until two blocks have been processed, so block ends land anywhere.

#include "ondrel/iq_processor.h"
#include "ondrel/rtl_protocol.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel;
    if (size < 3)
        return 0;
    const int bins = 2 << (data[0] % 14);  // 2 .. kMaxBins
    const std::size_t piece = 1 + data[1] % 512;
    const int average = 1 + data[2] % 3;
    const QByteArray stream(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));

    DongleHeaderParser header;
    QByteArray samples;
    for (qsizetype pos = 0; pos < stream.size(); pos += static_cast<qsizetype>(piece))
        samples += header.feed(stream.mid(pos, static_cast<qsizetype>(piece)));
    const QByteArray magic("RTL0");
    const bool magicSoFar = stream.left(4) == magic.left(std::min<qsizetype>(4, stream.size()));
    const bool hasHeader = magicSoFar && stream.size() >= 12;
    const bool waiting = magicSoFar && stream.size() < 12;  // a header may still be coming
    if (header.headerSeen() != hasHeader)
        std::abort();
    if (samples != (hasHeader ? stream.mid(12) : waiting ? QByteArray() : stream))
        std::abort();
    if (samples.isEmpty())
        return 0;

    IqProcessor processor;
    if (!processor.prepare(bins))
        std::abort();
    ProcessorSettings settings;
    settings.numSweepsToAvg = average;
    settings.removeSpikes = (data[2] & 0x80) != 0;
    processor.setSettings(settings);
    int spectra = 0;
    processor.setOnSpectrum([&](const SpectrumOutput& out) {
        ++spectra;
        if (out.values.size() != std::size_t(bins) || out.drawHeights.size() != std::size_t(bins))
            std::abort();
        if (!std::isfinite(out.level) || out.level < 0 || out.level > 65535)
            std::abort();
    });

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.constData());
    const std::size_t total = static_cast<std::size_t>(samples.size());
    const std::size_t budget = 2 * processor.blockBytes() + piece;
    std::size_t fed = 0, pos = 0;
    int completed = 0;
    while (fed < budget) {
        const std::size_t n = std::min(piece, total - pos);
        completed += processor.offer(bytes + pos, n);
        if (processor.blockFillBytes() > processor.blockBytes())
            std::abort();
        fed += n;
        pos = (pos + n) % total;
    }
    if (completed != spectra || spectra > 2)
        std::abort();
    return 0;
}
