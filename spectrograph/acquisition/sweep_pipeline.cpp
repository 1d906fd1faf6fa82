/*
 * Takes each sweep record from arrival or replay to the screen. A scan puts the record into pair
 * order, stores it for redraws, checks its length and sync bytes, tells the listeners and then
 * draws it, unless display is off. Drawing reads the values by row into two shared arrays, which
 * both the statistics and the column painting use, then updates the shown pictures and scrolls.
 * The sweep count in m_times ties the steps together: resetPipelineForRun sets it to zero before a
 * run, and that zero makes the next live scan start the observation.
 */
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/state/channel_grid.h"

#include <QPolygonF>

#include <algorithm>
#include <cfenv>

#include "common/date_value.h"
#include "common/number_text.h"
#include "spectrograph/display/colour_mapping.h"

namespace spectrograph::acquisition {
namespace {

const QString kOutOfSync = QStringLiteral("Out of Sync!!! ");

}  // namespace

SweepPipeline::SweepPipeline(state::RunState& run, const state::ShellOptions& options,
                             display::Waterfall& waterfall, state::RunTimes& times,
                             state::CorrectionState& correction, SessionLog& log, PipelineLinks& links,
                             state::ControlState& controls, const RunCalibrator& calibrator,
                             state::RunCommands& commands, const state::UtTime& ut,
                             state::InformationStream& informationStream, RunStripChart& stripChart,
                             state::PictureSaves& pictures)
    : m_run(run),
      m_options(options),
      m_w(waterfall),
      m_d(waterfall.state()),
      m_times(times),
      m_correction(correction),
      m_log(log),
      m_controls(controls),
      m_calibrator(calibrator),
      m_pictures(pictures),
      m_ut(ut),
      m_informationStream(informationStream),
      m_stats(run, waterfall.state(), correction, options, waterfall, links, stripChart, calibrator,
              commands) {}

bool SweepPipeline::twoReceivers() const {
    return m_run.liveTwoReceivers();
}

// Interleaves a record that holds one receiver's values after the other's. With n = 8 and i = 2,
// bytes 2-3 go to 4-5 and bytes 10-11 go to 2-3; the last step, i = 6, moves 6-7 to 12-13 and
// 14-15 to 10-11. Bytes 0-1 and those from 14 on keep their old content. The result is a separate
// copy because source and target positions overlap.
QByteArray SweepPipeline::halvesToPairs(const QByteArray& old, int n) {
    QByteArray out = old;
    for (int i = 2; i <= n - 2; i += 2) {
        // A short record is converted as far as both its source and target bytes reach; the rest
        // stays in its old order.
        if (i + n + 1 >= old.size() || 2 * i + 1 >= out.size())
            break;
        out[2 * i] = old[i];
        out[2 * i + 1] = old[i + 1];
        out[2 * i - 2] = old[i + n];
        out[2 * i - 1] = old[i + n + 1];
    }
    return out;
}

void SweepPipeline::logError(const QString& description, int step, double value, const QByteArray& record) {
    m_log.AddtoLog(
        QStringLiteral("Process Scan Err ") + description + QStringLiteral("  LN ") + common::strText(step) +
        QStringLiteral(" data ubound ") + common::strText(display::Waterfall::kScreenBufferEntries - 1) +
        QStringLiteral("   dptr ") + common::strText(m_d.LastColumn) + QStringLiteral("\r\nubound rbuf ") +
        common::strText(static_cast<double>(record.size() - 1)) + QStringLiteral("   tData ") +
        common::strText(value));
}

// Reorders only a switching record taken during a run on a machine that is no client; outside a
// run or on a client the bytes pass unchanged.
QByteArray SweepPipeline::pairedRecord(const QByteArray& input) const {
    return m_run.switchingRecord() && m_run.Scanning && !m_run.isClientMode()
               ? halvesToPairs(input, m_run.geometry.NumSteps)
               : input;
}

void SweepPipeline::startObservation(double now) {
    m_times.start = now;
    m_log.setStatusText(QStringLiteral("Observation Started  ") + common::formatDate(now, u" HH:nn:ss"));
    OutOfSync = false;
}

// A short record is counted and still taken; a record whose sync bytes are wrong is taken only
// where a bad sweep must not stop the flow (a live receiver or a server).
bool SweepPipeline::acceptRecord(const QByteArray& record) {
    const auto& g = m_run.geometry;
    // Tested first because the sync check below reads fixed positions that a short record may not
    // have.
    if (record.size() < g.SweepBytes) {
        ++WrongSizeCount;
        m_log.setStatusText(QStringLiteral("wrong size ") + common::strText(WrongSizeCount));
        OutOfSync = false;
        if (WrongSizeCount == 1)  // the count is the run's: one line per run
            m_log.AddtoLog(QStringLiteral("Sweep of ") + common::strText(static_cast<double>(record.size())) +
                           QStringLiteral(" bytes shorter than ") + common::strText(g.SweepBytes) +
                           QStringLiteral(" bytes (later ones in this run are counted only)."));
        return true;
    }
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    const bool good = b[g.SyncPos] == 0xFE && b[g.SweepUBound] == 0xFE;
    if (good) {
        if (OutOfSync) {
            // Only where the line still shows the warning: a message given since stays.
            if (m_log.statusMessages() == m_outOfSyncMessage)
                m_log.setStatusText(QStringLiteral("Synch OK.."));
            OutOfSync = false;
        }
        return true;
    }
    if (m_run.sweepsMustFlow()) {
        UnsavedData = true;
        m_log.setStatusText(kOutOfSync);
        OutOfSync = true;
        // Remembers the message count just after the warning was shown. Any later status message
        // changes the count, which is how the recovery branch above knows whether it may replace
        // the line.
        m_outOfSyncMessage = m_log.statusMessages();
        ++OutOfSyncCount;
        m_controls.setCaption(ControlId::LBLClients, common::strText(OutOfSyncCount));
        return true;
    }
    m_log.AddtoLog(QStringLiteral("Bad scan line: ") + common::strText(m_times.sweeps));
    return false;
}

void SweepPipeline::announce(const QByteArray& record, double now, bool replayed) {
    // A replayed sweep changes neither the count nor the end time. A movie sweep is counted but
    // leaves the end time alone, and listeners get a flag that covers both cases.
    if (!replayed) {
        ++m_times.sweeps;
        if (!m_d.MovieMode)
            m_times.end = now;
    }
    const state::AcceptedSweep sweep{record, now, m_times, replayed || m_d.MovieMode};
    for (state::SweepListener* listener : m_listeners)
        listener->sweepAccepted(sweep);
}

void SweepPipeline::beginRun(double startTime) {
    m_times.start = startTime;
}

void SweepPipeline::correctRunEnd(double correctionMs) {
    // Times are in days, so the milliseconds are divided by those in a day: 43,200,000 ms would
    // move the end by 0.5.
    m_times.end += correctionMs / 86'400'000.0;
    for (state::RunEndListener* listener : m_runEndListeners)
        listener->runEndCorrected(m_times);
}

void SweepPipeline::resetPipelineForRun() {
    m_times.sweeps = 0;
    WrongSizeCount = 0;
    OutOfSyncCount = 0;
    OutOfSync = false;
    UnsavedData = false;
    m_stats.resize(m_run.geometry.NumChannels);
    m_stats.CalCounts.fill(0);
    // A seed collected over this run ends after the sampling time.
    m_stats.SeedEndTime = m_ut.correctedNow() + m_options.CorrectionFileDuration / 86400.0;
    if (m_run.CollectingSeed)
        m_stats.SeedCount = 0;
}

void SweepPipeline::ProcessScan(const QByteArray& input) {
    scan(input, false);
}

void SweepPipeline::replayScan(const QByteArray& input) {
    scan(input, true);
}

void SweepPipeline::scan(const QByteArray& input, bool replayed) {
    const QByteArray record = pairedRecord(input);
    // One reading of the clock per sweep: the run's start is its first sweep's time, in the
    // chart, the live file and a later save alike.
    const double now = m_ut.correctedNow();
    // Has to come before announce, which raises the count and would hide that this is the first
    // sweep.
    if (!replayed && m_times.sweeps == 0 && !m_d.MovieMode)
        startObservation(now);
    // Every record, good or not, goes to the redraw history.
    m_w.storeInScreenBuffer(record);
    m_log.setLastNamedRoutine(QStringLiteral("ProcessScan"));
    if (!acceptRecord(record))
        return;
    announce(record, now, replayed);
    // The listeners have been served by now, so switching the display off stops only the drawing,
    // the statistics and the periodic work.
    if (m_d.NoDisplay)
        return;
    draw(record);
}

void SweepPipeline::draw(const QByteArray& record) {
    const bool two = twoReceivers();
    channels(record, two);
    m_stats.endOfChannels(two);
    ++m_d.LeftSweep;
    // Runs after the channel values are complete and before the copy, because its result decides
    // which pictures are shown and whether the average canvases scroll.
    const bool averageDrawn = m_stats.averageLine(two);
    copyAndScroll(two, averageDrawn);
    m_w.neighbours().chartsChanged();
    if (m_run.Quitting)
        return;
    periodic();
    m_stats.seedEnd(m_ut.correctedNow());
}

namespace {

// Whether a receiver's mapping gives every row the same inputs: no correction, no normalisation.
bool sameForEveryRow(const display::ReceiverMapping& m, int rows) {
    if (m.correction)
        return false;
    if (!m.normalize)
        return true;
    const int n = std::min(rows, m.normalizeCount);
    int any = 0;  // every one looked at, so the loop runs on whole vectors
    for (int row = 0; row < n; ++row)
        any |= m.normalize[row];
    return any == 0;
}

}  // namespace

// Every row of the live column mapped the same way: the palette index of each value up to the
// converter's top, worked out once for the inputs it was made for.
template <int Receiver, display::ColourMode Curve>
const int* SweepPipeline::LiveLookup::indices(const display::ReceiverMapping& m,
                                              const display::MappingContext& c) {
    // Holds the inputs that can change an index, including the floating-point rounding mode.
    // Correction and normalisation are left out, so the table may be used only for a mapping that
    // sameForEveryRow has accepted.
    const Key key{Receiver,       Curve,    c.adcRes, c.paletteSize,
                  c.paletteScale, m.offset, m.gain,   std::fegetround()};
    if (valid && key == made)
        return index.data();
    made = key;
    valid = true;
    // An adcRes of 4095 gives 4096 entries, for values 0 to 4095. The upper limit covers
    // everything a two-byte value can hold, and the lower one keeps at least one entry.
    index.resize(static_cast<size_t>(std::clamp(c.adcRes + 1, 1, 65536)));
    display::ReceiverMapping plain = m;
    // Both are removed from a copy, so the table stays free of row data and can be built for row 0
    // of a single row.
    plain.correction = nullptr;
    plain.normalize = nullptr;
    for (size_t v = 0; v < index.size(); ++v)
        index[v] = display::detail::liveIndexOf<Receiver, Curve>(static_cast<double>(v), 0, 1, plain, c);
    return index.data();
}

// The record's values by chart row into m_rowValues1/2 (-1 where the record is too short to hold
// one), and with traces given, each value at the frequency it was measured at.
void SweepPipeline::readRowValues(const QByteArray& record, bool two, QPolygonF* trace1, QPolygonF* trace2) {
    const int n = m_run.geometry.NumChannels;
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    const qsizetype size = record.size();
    const state::ChannelGrid grid = state::ChannelGrid::of(m_run);
    bool errorLogged = false;
    // The rows are marked first, so those skipped below for lack of bytes keep -1 and the painter
    // can tell them from a measured 0.
    m_rowValues1.assign(static_cast<size_t>(std::max(n, 0)), -1);
    m_rowValues2.assign(two ? static_cast<size_t>(std::max(n, 0)) : 0, -1);
    int* values1 = m_rowValues1.data();
    int* values2 = m_rowValues2.data();
    for (int y = 0; y < n; ++y) {
        const int row = n - 1 - y;
        // With two receivers each row takes four bytes, receiver 2 first: row 3 has receiver 2 in
        // bytes 12-13 and receiver 1 in slot 7, bytes 14-15. With one receiver row 3 is slot 3,
        // bytes 6-7.
        const int slot1 = two ? 2 * row + 1 : row;
        // Checks the low byte of receiver 1's value; receiver 2's lies just before it in the
        // record, so one test covers both.
        if (2 * slot1 + 1 >= size) {
            if (!errorLogged)
                logError(QStringLiteral("Subscript out of range"), 12, 0, record);
            errorLogged = true;
            continue;
        }
        // The high byte comes first: 0x0F 0xA0 becomes 15 * 256 + 160 = 4000.
        values1[row] = (b[2 * slot1] << 8) | b[2 * slot1 + 1];
        if (two)
            values2[row] = (b[4 * row] << 8) | b[4 * row + 1];
        if (trace1) {
            // As on the waterfall's scale.
            const double x = grid.frequencyOfChannel(y);
            *trace1 << QPointF(x, values1[row]);
            if (two)
                *trace2 << QPointF(x, values2[row]);
        }
    }
}

void SweepPipeline::channels(const QByteArray& record, bool two) {
    const int n = m_run.geometry.NumChannels;
    const int column = m_d.ChartWidth - 1;
    m_w.PicSpec().prefetchColumn(column, n);
    if (two)
        m_w.PicSpec2().prefetchColumn(column, n);
    // Comes before the mapping context and the colour pointer are fetched, since both depend on
    // the palette.
    m_w.ensurePalette();
    const display::MappingContext c = m_w.mappingContext();
    const display::ReceiverMapping m1 = m_w.mapping(1, !m_run.CalibrationRunning);
    m_stats.beginSweep();
    const bool calStepBelow16 = m_run.CalibrationRunning && m_calibrator.calibratorStep() < 16;
    // Receiver 2's flag goes off while a seed is collected and during calibrator steps below 16,
    // whereas receiver 1's goes off for the whole calibration.
    const display::ReceiverMapping m2 = m_w.mapping(2, !m_run.CollectingSeed && !calStepBelow16);
    const bool scope = m_d.ScopeView;
    QPolygonF trace1, trace2;
    readRowValues(record, two, scope ? &trace1 : nullptr, scope ? &trace2 : nullptr);
    const int* values1 = m_rowValues1.data();
    const int* values2 = m_rowValues2.data();
    m_stats.channels(values1, two ? values2 : nullptr, n);
    // The column's pixels from the values by row, straight into the canvas storage.
    const QRgb* palette = m_w.paletteColours();
    const bool sameRows1 = sameForEveryRow(m1, n);
    const bool sameRows2 = two && sameForEveryRow(m2, n);
    // Turns the colour mode into a compile-time constant once, outside the row loops, so the index
    // code is instantiated for that curve and need not choose it for each pixel.
    display::withCurve(c.mode, [&](auto curve) {
        constexpr display::ColourMode kCurve = decltype(curve)::value;
        auto paint = [&]<int Receiver>(display::ChartCanvas& canvas, const int* values,
                                       const display::ReceiverMapping& m, bool sameRows, LiveLookup& lookup) {
            // Correction or normalisation can give equal values different colours in different
            // rows, so each index is worked out with its own row and the shared table is not used.
            if (!sameRows) {
                canvas.paintColumn(column, n, palette, [&](int row) {
                    return values[row] < 0
                               ? -1
                               : display::detail::liveIndexOf<Receiver, kCurve>(values[row], row, n, m, c);
                });
                return;
            }
            const int* index = lookup.indices<Receiver, kCurve>(m, c);
            const int top = static_cast<int>(lookup.index.size());
            canvas.paintColumn(column, n, palette, [&](int row) {
                const int v = values[row];
                if (v < 0)
                    return -1;
                if (v < top)
                    return index[v];
                // Receiver 1 clamps to the converter's top first: every value above maps as the top.
                if (Receiver == 1 && top - 1 == c.adcRes)
                    return index[top - 1];
                // Reached by receiver 2 for values above the table, and by receiver 1 when
                // clamping gave the table a size other than adcRes + 1.
                return display::detail::liveIndexOf<Receiver, kCurve>(v, row, n, m, c);
            });
        };
        paint.template operator()<1>(m_w.PicSpec(), values1, m1, sameRows1, m_lookup1);
        if (two)
            paint.template operator()<2>(m_w.PicSpec2(), values2, m2, sameRows2, m_lookup2);
    });
    if (scope) {
        m_w.scopeTrace(m_w.picScopeDraw1(), trace1);
        if (two)
            m_w.scopeTrace(m_w.picScopeDraw2(), trace2);
    }
}

void SweepPipeline::copyAndScroll(bool two, bool averageDrawn) {
    auto& top = m_w.picShowTop();
    auto& bottom = m_w.picShowBottom();
    if (m_d.ScopeView) {
        if (m_run.dataKindHasTwoReceivers()) {
            // Each picture is frozen after it is set, so the reset of the scope canvases below,
            // which readies them for the next trace, does not wipe what is shown.
            bottom.show(m_w.picScopeDraw2());
            bottom.freeze();
            top.show(m_w.picScopeDraw1());
            top.freeze();
            m_w.resetScope(m_w.picScopeDraw2());
        } else {
            bottom.show(m_w.picScopeDraw1());
            bottom.freeze();
            top.show(m_w.PicSpec());
        }
        m_w.resetScope(m_w.picScopeDraw1());
        m_d.ScopeSweepTaken = true;
        m_d.ScopeSweepTime = m_times.end;
    } else if (averageDrawn) {
        if (two && m_d.ShowAvg) {
            top.show(m_w.picAvgTop());
            bottom.show(m_w.picAvgBottom());
        } else if (two) {
            top.show(m_w.PicSpec());
            bottom.show(m_w.PicSpec2());
        } else {
            bottom.show(m_w.picAvgTop());
            top.show(m_w.PicSpec());
        }
    } else if (two && !m_d.ShowAvg) {
        top.show(m_w.PicSpec());
        bottom.show(m_w.PicSpec2());
    } else if (two) {
        // No copy: keep what is shown even though the waterfall canvases go on.
        if (top.shows(m_w.PicSpec()))
            top.freeze();
        if (bottom.shows(m_w.PicSpec2()))
            bottom.freeze();
    } else {
        top.show(m_w.PicSpec());
    }
    // The average canvases move on only when a line was added to them, while the waterfall
    // canvases scroll with each sweep drawn.
    if (averageDrawn) {
        m_w.ScrollAvgTop();
        if (two)
            m_w.ScrollAvgBottom();
    }
    m_w.ScrollSpec();
    if (two)
        m_w.ScrollSpec2();
}

void SweepPipeline::periodic() {
    // A movie spaces its ticks by the sweep count and does none of the picture saving or streaming
    // below.
    if (m_d.MovieMode) {
        if (m_times.sweeps % 10 == 0)
            m_w.DrawTic();
        return;
    }
    if (m_d.LastColumn % 10 == 0)
        m_w.DrawTic();
    // True once per chart width: at 800 columns, after sweeps 800, 1600 and so on. The width is
    // tested first because a remainder by zero is undefined.
    if (m_d.ChartWidth > 0 && m_times.sweeps % m_d.ChartWidth == 0) {
        m_pictures.DoPictureSaves();
        if (m_options.JISstreamOn) {
            if (m_informationStream.jisConnected()) {
                m_informationStream.writeJis(QByteArrayLiteral("J"));
            } else {
                // Set before the connection is requested, so that the request is already on record
                // if the callback comes at once.
                m_jisRequestPending = true;
                m_informationStream.connectJisAsync([this] { jisConnected(); });
            }
        }
    }
}

void SweepPipeline::jisConnected() {
    // Several callbacks may follow if a chart width passes while still unconnected; the first one
    // clears the flag and sends, and the others find nothing to do.
    if (!m_jisRequestPending)
        return;
    m_jisRequestPending = false;
    m_informationStream.writeJis(QByteArrayLiteral("J"));
}

}  // namespace spectrograph::acquisition
