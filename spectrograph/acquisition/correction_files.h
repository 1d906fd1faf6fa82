#pragma once
// The correction file (also the correction seed file) and the calibration CSV: their writers and
// readers, bytes in and bytes out, and the noise-temperature arithmetic of a calibration.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <vector>

#include "common/result.h"
#include "spectrograph/state/channel_grid.h"

namespace spectrograph::acquisition {

// Line i (1..channels): " i, f, value[, value2]" with f the whole Hz at which value i - 1 of a
// sweep was measured (line 1 the first value, at the HiF end); the values are entry channels + 1 - i
// of the arrays (missing entries read as 0). Numbers in plain number text with ".", lines ended by
// CR LF.
QByteArray correctionFileBytes(const std::vector<double>& values, const std::vector<double>& values2,
                               bool dual, const state::ChannelGrid& grid);

// A correction file as read: entries 0..lines, values at entry lines + 1 - index.
struct CorrectionFileData {
    int lines = 0;
    bool dual = false;  // three or more commas in the first line
    std::vector<std::int32_t> freqs;
    std::vector<double> values;
    std::vector<double> values2;
};

// Refuses a file without data lines (fewer than two lines, or a first line with fewer than two
// commas) and a line whose index lies outside 1..lines.
common::Result<CorrectionFileData> readCorrectionFile(QByteArrayView bytes);

// The calibration tables: step temperatures (places 0..16) and the mean raw value of receiver 1
// per step and channel (17 x 10001, step-major; channel 0 at the low-frequency end).
inline constexpr int kCalSteps = 17;
inline constexpr int kCalChannels = 10001;
using CalTemps = std::array<double, kCalSteps>;

inline double& calCell(std::vector<double>& sums, int step, int channel) {
    return sums[static_cast<size_t>(step) * kCalChannels + static_cast<size_t>(channel)];
}
inline double calCell(const std::vector<double>& sums, int step, int channel) {
    return sums[static_cast<size_t>(step) * kCalChannels + static_cast<size_t>(channel)];
}

// Place 15 the calibration point, each place below half the one above, place 0 the 290 K
// reference; a point of 0 changes nothing.
void fillCalTemps(CalTemps& calTemp, double calibrationPointK);

// One calibration CSV line per step 0..15 and channel: channel, the whole Hz it was measured at
// (channel 0 the lowest), the step temperature x loss factor, the mean "###0.0" and the step's
// count.
struct CalibrationCsvInput {
    const std::vector<double>& means;
    const std::array<std::int32_t, kCalSteps>& counts;
    const CalTemps& calTemp;
    double lossFactor = 1;
    state::ChannelGrid grid;
};
QByteArray calibrationCsvBytes(const CalibrationCsvInput& in);

// Reads a calibration CSV into the tables (the tables keep what was read before an error).
// Returns the number of steps read. Refuses a file without any data line, an 18th rising
// temperature and a channel outside 0..10000.
common::Result<int> readCalibrationFile(QByteArrayView bytes, CalTemps& calTemp,
                                        std::vector<double>& calSums);

// Kelvin of raw value v at a channel, from the means of that channel: 0 for v <= 0, -1 when no
// step applies (means that do not rise).
double tempKelvin(const std::vector<double>& calSums, const CalTemps& calTemp, double lossFactor, int channel,
                  double v);

// The mean over the middle 60 % of the channels of each step (place 0 left 0).
std::array<double, kCalSteps> calibrationCurve(const std::vector<double>& calSums, int channels);

}  // namespace spectrograph::acquisition
