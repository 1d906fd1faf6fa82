#pragma once
// Running statistics of the per-sweep pipeline: per-channel sums and the average column drawn
// every Bavg sweeps (and the voltmeter fed from it), the strip-chart data-source values,
// the calibrator's per-step sums and the correction seed's sums.

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/acquisition/strip_chart.h"
#include "spectrograph/acquisition/voltmeter_reading.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/average_column.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::acquisition {

// Neighbours the statistics feed.
class StatisticsLinks {
public:
    virtual ~StatisticsLinks() = default;
    virtual void showVoltmeterReading(const VoltmeterReading& reading) = 0;
};

class SweepStatistics final : public ChannelSums, public state::AverageColumn {
public:
    static constexpr int kCalSteps = 17;
    static constexpr int kCalChannels = 10001;
    static constexpr std::int32_t kCalCountLimit = 100000;

    SweepStatistics(state::RunState& run, state::DisplayState& display, state::CorrectionState& correction,
                    const state::ShellOptions& options, display::Waterfall& waterfall, StatisticsLinks& links,
                    RunStripChart& stripChart, const RunCalibrator& calibrator, state::RunCommands& commands);

    // Sweeps per average column; below 1 is refused.
    bool setBavg(double bavg);
    // Restarts the sums (channel count change, run start).
    void resize(int channels) override;
    // Starts the average column afresh, keeping the channel count.
    void restartAverage() override;

    // Per sweep, in the order of the pipeline.
    void beginSweep();
    void channel(int y, int v, int u, bool two);
    // Every channel of the sweep: values by chart row (row = channels - 1 - y), -1 where the
    // record held none; values2 null for one receiver.
    void channels(const int* values1, const int* values2, int channels);
    void endOfChannels(bool two);
    // Counts the sweep; every Bavg sweeps draws an average column and returns true.
    bool averageLine(bool two);
    // Seed end: divides the seed sums once UT now has reached SeedEndTime.
    void seedEnd(double utNow);

    // Read-outs.
    std::vector<std::int64_t> AvgSum, AvgSum2;
    std::int32_t AvgCount = 0;
    std::vector<std::int16_t> AvgLine, AvgLine2;
    std::vector<double> CalSums;  // kCalSteps x kCalChannels, step-major
    std::array<std::int32_t, kCalSteps> CalCounts{};
    // Sweeps summed into the correction seed since it began.
    std::int32_t SeedCount = 0;
    double SeedEndTime = 0;
    bool ShowVoltmeter = false;
    std::int32_t VoltageFreq = 0;

    double calSum(int step, int channel) const {
        return CalSums[static_cast<size_t>(step) * kCalChannels + static_cast<size_t>(channel)];
    }

private:
    bool calibrating() const { return m_run.CalibrationRunning && m_calStep < 16 && m_calStep >= 0; }
    void showVoltmeterReading(double count, bool two);

    state::RunState& m_run;
    state::DisplayState& m_d;
    state::CorrectionState& m_correction;
    const state::ShellOptions& m_options;
    display::Waterfall& m_w;
    StatisticsLinks& m_links;
    RunStripChart& m_stripChart;
    const RunCalibrator& m_calibrator;
    state::RunCommands& m_commands;
    // This sweep's sums and data-source values.
    std::int64_t m_sum1 = 0, m_sum2 = 0;
    int m_uds1 = 0, m_uds2 = 0;
    int m_calStep = 16;
    std::vector<double> m_rowAverages1, m_rowAverages2;  // the average column's values by chart row
    std::vector<int> m_rowIndices;                       // and their palette indices
};

// Inline: the sweep pipeline calls it for every channel of every sweep.
inline void SweepStatistics::channel(int y, int v, int u, bool two) {
    if (y == m_options.HalvikUDSchannel) {
        m_uds1 = v;
        m_uds2 = u;
    }
    m_sum1 += v;
    m_sum2 += u;
    const auto index = static_cast<size_t>(y);
    if (index < AvgSum.size()) {
        AvgSum[index] += v;
        AvgSum2[index] += u;
    }
    if (m_run.CollectingSeed && !m_run.CalibrationRunning) {
        const auto slot = index + 1;
        if (slot < m_correction.CorrectionArray.size())
            m_correction.CorrectionArray[slot] += v;
        if (two && slot < m_correction.CorrectionArray2.size())
            m_correction.CorrectionArray2[slot] += u;
    }
    if (calibrating() && CalCounts[static_cast<size_t>(m_calStep)] < kCalCountLimit && y < kCalChannels) {
        // The calibrator never runs with the correction applied: the value after the clamp.
        const double clamped = std::clamp<double>(v, 0, m_run.ADCres);
        CalSums[static_cast<size_t>(m_calStep) * kCalChannels + index] += clamped;
    }
}

}  // namespace spectrograph::acquisition
