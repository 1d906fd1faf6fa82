/*
 * Adds up the channel values of successive sweeps and, once enough are summed, turns them into one
 * column of the average charts and a voltmeter reading. For each sweep beginSweep() clears the
 * per-sweep sums and sizes the arrays, channels() adds the values, and endOfChannels() counts the
 * sweep and feeds the strip chart from those sums. averageLine() then counts towards the running
 * average, which outlives the single sweep. Seed collection ends separately, by time, in
 * seedEnd().
 */
#include "spectrograph/acquisition/sweep_statistics.h"

#include <algorithm>

#include "common/number_text.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/state/channel_grid.h"

namespace spectrograph::acquisition {

SweepStatistics::SweepStatistics(state::RunState& run, state::DisplayState& display,
                                 state::CorrectionState& correction, const state::ShellOptions& options,
                                 display::Waterfall& waterfall, StatisticsLinks& links,
                                 RunStripChart& stripChart, const RunCalibrator& calibrator,
                                 state::RunCommands& commands)
    : CalSums(static_cast<size_t>(kCalSteps) * kCalChannels, 0.0),
      m_run(run),
      m_d(display),
      m_correction(correction),
      m_options(options),
      m_w(waterfall),
      m_links(links),
      m_stripChart(stripChart),
      m_calibrator(calibrator),
      m_commands(commands) {
    if (m_d.Bavg < 1)
        m_d.Bavg = 1;
    resize(run.geometry.NumChannels);
}

bool SweepStatistics::setBavg(double bavg) {
    // Written as a negation so that NaN is refused as well as values below 1; a refused value
    // leaves the old setting in place.
    if (!(bavg >= 1))
        return false;
    m_d.Bavg = bavg;
    return true;
}

void SweepStatistics::resize(int channels) {
    // One entry more than there are channels, and never fewer than one: 300 channels give 301
    // entries, a negative count gives 1.
    const auto size = static_cast<size_t>(std::max(channels, 0) + 1);
    AvgSum.assign(size, 0);
    AvgSum2.assign(size, 0);
    AvgLine.assign(size, 0);
    AvgLine2.assign(size, 0);
    AvgCount = 0;
}

// Drops the unfinished average only; AvgLine and AvgLine2 keep the last finished one.
void SweepStatistics::restartAverage() {
    AvgCount = 0;
    std::fill(AvgSum.begin(), AvgSum.end(), 0);
    std::fill(AvgSum2.begin(), AvgSum2.end(), 0);
}

void SweepStatistics::beginSweep() {
    m_sum1 = m_sum2 = 0;
    m_uds1 = m_uds2 = 0;
    // The calibrator step is read once here, so the whole sweep is booked under the same step even
    // if the calibrator moves on meanwhile.
    m_calStep = m_run.CalibrationRunning ? m_calibrator.calibratorStep() : 16;
    // Must happen before channels() adds anything: growing the arrays also discards the sums and
    // count of the average in progress.
    if (AvgSum.size() < static_cast<size_t>(m_run.geometry.NumChannels) + 1)
        resize(m_run.geometry.NumChannels);
}

// The values come by chart row, with the highest channel in row 0: of 300 channels, channel 0 is
// in row 299. A null values2 means one receiver. A negative value in values1 marks a row to skip,
// for both receivers.
void SweepStatistics::channels(const int* values1, const int* values2, int channels) {
    const bool two = values2 != nullptr;
    // Seed collection and calibration need more than the plain sums, so each value goes through
    // channel() and the fast loop below is not used.
    if ((m_run.CollectingSeed && !m_run.CalibrationRunning) || calibrating()) {
        for (int y = 0; y < channels; ++y) {
            const int row = channels - 1 - y;
            if (values1[row] >= 0)
                channel(y, values1[row], two ? values2[row] : 0, two);
        }
        return;
    }
    // Sums only: the same as channel() for each, without its per-value checks.
    const int uds = m_options.HalvikUDSchannel;
    // The range test comes first, because it guards the index into values1. Without a usable value
    // the readings stay at the 0 set by beginSweep().
    if (uds >= 0 && uds < channels && values1[channels - 1 - uds] >= 0) {
        m_uds1 = values1[channels - 1 - uds];
        m_uds2 = two ? values2[channels - 1 - uds] : 0;
    }
    const int summed =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(channels, 0)), AvgSum.size()));
    std::int64_t* sums1 = AvgSum.data();
    std::int64_t* sums2 = AvgSum2.data();
    std::int64_t total1 = 0, total2 = 0;
    for (int y = 0; y < channels; ++y) {
        const int row = channels - 1 - y;
        const int v = values1[row];
        if (v < 0)
            continue;
        const int u = two ? values2[row] : 0;
        total1 += v;
        total2 += u;
        // The sweep totals take in each valid row, while the per-channel sums stop at the end of
        // their arrays.
        if (y < summed) {
            sums1[y] += v;
            sums2[y] += u;
        }
    }
    m_sum1 += total1;
    m_sum2 += total2;
}

void SweepStatistics::endOfChannels(bool two) {
    if (calibrating())
        ++CalCounts[static_cast<size_t>(m_calStep)];
    if (m_run.CollectingSeed && !m_run.CalibrationRunning)
        ++SeedCount;
    if (!m_options.ActAsHalvikUDS)
        return;
    // At least 1, so that a geometry without channels cannot divide by zero below.
    const int channels = std::max(m_run.geometry.NumChannels, 1);
    if (m_options.HalvikUDSuseAverage) {
        m_stripChart.GetSendData(common::roundHalfEven(static_cast<double>(m_sum1) / channels), 0);
        if (two)
            m_stripChart.GetSendData(common::roundHalfEven(static_cast<double>(m_sum2) / channels), 1);
    } else {
        m_stripChart.GetSendData(m_uds1, 0);
        if (two)
            m_stripChart.GetSendData(m_uds2, 1);
    }
}

bool SweepStatistics::averageLine(bool two) {
    ++AvgCount;
    // Until enough sweeps are summed nothing is drawn and the sums carry over to the next sweep.
    if (AvgCount < m_d.Bavg)
        return false;
    // Dividing by the real count keeps the average right when Bavg changes midway: lowered from 10
    // to 3 after five sweeps, the next sweep makes six and the sums are divided by 6.
    const double count = AvgCount;  // the sweeps actually summed
    const int channels = m_run.geometry.NumChannels;
    const int column = m_d.ChartWidth - 1;
    m_w.picAvgTop().prefetchColumn(column, channels);
    if (two)
        m_w.picAvgBottom().prefetchColumn(column, channels);
    m_w.ensurePalette();
    const display::MappingContext c = m_w.mappingContext();
    const display::ReceiverMapping m1 = m_w.mapping(1, true);
    const display::ReceiverMapping m2 = m_w.mapping(2, !m_run.CollectingSeed);
    // The averages by chart row (rows without a sum stay as they are), then each column's
    // pixels straight into the canvas storage.
    const int summed =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(channels, 0)), AvgSum.size()));
    m_rowAverages1.assign(static_cast<size_t>(std::max(channels, 0)), 0.0);
    m_rowAverages2.assign(two ? static_cast<size_t>(std::max(channels, 0)) : 0, 0.0);
    for (int y = 0; y < summed; ++y) {
        const auto row = static_cast<size_t>(channels - 1 - y);
        const double a = static_cast<double>(AvgSum[static_cast<size_t>(y)]) / count;
        // Rounded half to even, so 2.5 becomes 2, then clamped because converting an out-of-range
        // double to 16 bits is undefined: 40000 is stored as 32767. The chart uses the unrounded
        // average instead.
        AvgLine[static_cast<size_t>(y)] =
            static_cast<std::int16_t>(std::clamp(common::roundHalfEven(a), -32768.0, 32767.0));
        m_rowAverages1[row] = a;
        if (two) {
            const double b = static_cast<double>(AvgSum2[static_cast<size_t>(y)]) / count;
            AvgLine2[static_cast<size_t>(y)] =
                static_cast<std::int16_t>(std::clamp(common::roundHalfEven(b), -32768.0, 32767.0));
            m_rowAverages2[row] = b;
        }
    }
    // This is 0 while the sums cover all channels. With 300 channels and 201 sums it is 99, so
    // rows 0 to 98 get index -1.
    const int firstRow = channels - summed;  // rows above it had no sum
    const QRgb* palette = m_w.paletteColours();
    // The indices first, the pixels after: the mapping loop then writes no pixel memory.
    m_rowIndices.resize(static_cast<size_t>(std::max(channels, 0)));
    int* indices = m_rowIndices.data();
    const int rows = std::max(channels, 0);
    // The colour curve becomes a compile-time type here, so the loop over the rows is built for
    // one curve and need not choose it again for each pixel.
    display::withCurve(c.mode, [&](auto curve) {
        constexpr display::ColourMode kCurve = decltype(curve)::value;
        const display::MappingContext context = c;
        auto paint = [&]<int Receiver>(display::ChartCanvas& canvas, const double* averages,
                                       const display::ReceiverMapping& m) {
            std::fill(indices, indices + std::min(firstRow, rows), -1);
            for (int row = std::max(firstRow, 0); row < rows; ++row)
                indices[row] = display::detail::averageIndexOf<Receiver, kCurve>(averages[row], row, channels,
                                                                                 m, context);
            canvas.paintColumn(column, channels, palette, [indices](int row) { return indices[row]; });
        };
        paint.template operator()<1>(m_w.picAvgTop(), m_rowAverages1.data(), m1);
        if (two)
            paint.template operator()<2>(m_w.picAvgBottom(), m_rowAverages2.data(), m2);
    });
    // The count restarts before the voltmeter is shown, which is why the reading takes count as an
    // argument. The sums must survive until after it, as it reads them.
    AvgCount = 0;
    m_d.ChartHasData = true;
    if (ShowVoltmeter)
        showVoltmeterReading(count, two);
    std::fill(AvgSum.begin(), AvgSum.end(), 0);
    std::fill(AvgSum2.begin(), AvgSum2.end(), 0);
    return true;
}

// The voltmeter at VoltageFreq from the average sums of count sweeps.
void SweepStatistics::showVoltmeterReading(double count, bool two) {
    // The same frequency-to-channel mapping as the chart read-outs.
    const std::optional<int> channel = state::ChannelGrid::of(m_run).channelAt(VoltageFreq);
    // Without a channel at this frequency the reading still goes out, with 0.00 volts and no
    // channel number; the -1 is never used as an index.
    const int ch = channel.value_or(-1);
    const bool inside = channel && static_cast<size_t>(ch) < AvgSum.size();
    const double v1 = inside ? static_cast<double>(AvgSum[static_cast<size_t>(ch)]) / count : 0;
    // The frequency is divided by a million for display: 20100000 reads as 20.100000 MHz.
    VoltmeterReading reading{common::formatNumber(VoltageFreq / 1e6, u"0.000000") + QStringLiteral(" MHz"),
                             QStringLiteral("CH ") + (channel ? common::strText(ch) : QString()),
                             common::formatNumber(v1, u"0.00"), std::nullopt, std::nullopt};
    if (two) {
        const double v2 = inside ? static_cast<double>(AvgSum2[static_cast<size_t>(ch)]) / count : 0;
        reading.voltsB = common::formatNumber(v2, u"0.00");
        reading.voltsAMinusB = common::formatNumber(v1 - v2, u"0.00");
    }
    m_links.showVoltmeterReading(reading);
}

void SweepStatistics::seedEnd(double utNow) {
    if (!m_run.CollectingSeed || utNow < SeedEndTime)
        return;
    // Cleared before StopChart(), so a call back into this method from there returns at once.
    m_run.CollectingSeed = false;
    if (m_run.Scanning)
        m_commands.StopChart();
    // Averages over the sweeps actually summed (none summed: the sums stay 0).
    if (SeedCount <= 0)
        return;
    // Up to here the correction arrays hold sums over the seed sweeps; dividing in place turns
    // them into means, which must happen only once per seed.
    const double count = SeedCount;
    for (double& value : m_correction.CorrectionArray)
        value /= count;
    for (double& value : m_correction.CorrectionArray2)
        value /= count;
}

}  // namespace spectrograph::acquisition
