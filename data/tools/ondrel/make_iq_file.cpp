// Writes a raw IQ replay file: make_iq_file OUT SECONDS [RATE_HZ TONE_START_HZ TONE_END_HZ AMPLITUDE NOISE]
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "data/tools/ondrel/synthetic_iq.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT SECONDS [RATE_HZ TONE_START_HZ TONE_END_HZ AMPLITUDE NOISE]\n",
                     argv[0]);
        return 2;
    }
    ondrel_tools::IqSignal s;
    // atof gives 0 for text that is not a number, and the range check below refuses 0 for seconds
    // and rate.
    const double seconds = std::atof(argv[2]);
    // Arguments are positional: an omitted one keeps its IqSignal default, and setting a later one
    // requires those before it.
    if (argc > 3)
        s.sampleRateHz = std::atof(argv[3]);
    if (argc > 4)
        s.toneStartHz = std::atof(argv[4]);
    if (argc > 5)
        s.toneEndHz = std::atof(argv[5]);
    if (argc > 6)
        s.toneAmplitude = std::atof(argv[6]);
    if (argc > 7)
        s.noiseSigma = std::atof(argv[7]);
    // Written as !(x > 0) so that NaN is refused as well.
    if (!(seconds > 0) || seconds > 600 || !(s.sampleRateHz > 0) || s.sampleRateHz > 1e8) {
        std::fprintf(stderr, "seconds must be 0 to 600 and the rate 0 to 1e8\n");
        return 2;
    }
    // The cast drops a fraction of a sample; 0.5 seconds at 2048000 Hz gives 1024000 samples, or
    // 2048000 bytes.
    const auto bytes = ondrel_tools::makeIq(s, static_cast<std::size_t>(seconds * s.sampleRateHz));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
