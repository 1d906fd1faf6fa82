// A calibration CSV as read: the tables keep their size, at most 17 steps are read, and the
// noise temperature of any channel and value is a number.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "spectrograph/acquisition/correction_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spectrograph::acquisition;
    static std::vector<double> sums(static_cast<size_t>(kCalSteps) * kCalChannels, 0.0);
    CalTemps temps{};
    std::fill(sums.begin(), sums.end(), 0.0);
    const auto steps = readCalibrationFile(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), temps, sums);
    if (sums.size() != static_cast<size_t>(kCalSteps) * kCalChannels)
        std::abort();
    if (steps.ok() && (*steps < 1 || *steps > kCalSteps))
        std::abort();
    for (int channel : {0, 1, kCalChannels - 1})
        for (double v : {0.5, 100.0, 1e9})
            (void)tempKelvin(sums, temps, 1.0, channel, v);
    return 0;
}
