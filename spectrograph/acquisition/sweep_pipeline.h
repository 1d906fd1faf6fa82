#pragma once
// ProcessScan: one sweep record becomes a screen-buffer entry, a forwarded and saved record,
// one new colour column on both charts (or a scope trace), statistics, tick marks and the
// periodic image saves and information-stream requests. It never waits and never pumps events.

#include <QByteArray>
#include <QPolygonF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/acquisition/sweep_statistics.h"
#include "spectrograph/state/accepted_sweep.h"
#include "spectrograph/state/control_state.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::acquisition {

// Neighbours of the pipeline: the voltmeter's labels, which its statistics fill.
using PipelineLinks = StatisticsLinks;

class SweepPipeline final : public SweepProcessor {
public:
    // The planner's information stream gets a request every chart width of sweeps. times is the
    // data in hand's, which the pipeline advances during a run.
    SweepPipeline(state::RunState& run, const state::ShellOptions& options, display::Waterfall& waterfall,
                  state::RunTimes& times, state::CorrectionState& correction, SessionLog& log,
                  PipelineLinks& links, state::ControlState& controls, const RunCalibrator& calibrator,
                  state::RunCommands& commands, const state::UtTime& ut,
                  state::InformationStream& informationStream, RunStripChart& stripChart,
                  state::PictureSaves& pictures);

    void ProcessScan(const QByteArray& record) override;
    void replayScan(const QByteArray& record) override;
    void beginRun(double startTime) override;
    void resetPipelineForRun() override;
    void correctRunEnd(double correctionMs) override;
    // Each accepted sweep is announced once to every listener, in the order they were added.
    void addListener(state::SweepListener& listener) { m_listeners.push_back(&listener); }
    void addRunEndListener(state::RunEndListener& listener) { m_runEndListeners.push_back(&listener); }
    // The information stream came up: a request waiting for it goes out now.
    void jisConnected();

    // FSX-12 switching records: the two halves interleaved into channel pairs.
    static QByteArray halvesToPairs(const QByteArray& record, int numSteps);

    SweepStatistics& statistics() { return m_stats; }
    std::int32_t WrongSizeCount = 0;
    std::int32_t OutOfSyncCount = 0;
    // The sweeps are out of sync: set by a record with bad sync bytes, cleared by the next good one
    // ("Synch OK..") or by another status of the pipeline's.
    bool OutOfSync = false;
    bool UnsavedData = false;

private:
    bool twoReceivers() const;
    QByteArray pairedRecord(const QByteArray& input) const;
    void scan(const QByteArray& input, bool replayed);
    void startObservation(double now);
    bool acceptRecord(const QByteArray& record);
    void announce(const QByteArray& record, double now, bool replayed);
    void draw(const QByteArray& record);
    void channels(const QByteArray& record, bool two);
    void readRowValues(const QByteArray& record, bool two, QPolygonF* trace1, QPolygonF* trace2);
    void copyAndScroll(bool two, bool averageDrawn);
    void periodic();
    void logError(const QString& description, int step, double value, const QByteArray& record);

    // Palette indices of the live column by value, for a mapping that is the same on every row.
    struct LiveLookup {
        struct Key {
            int receiver;
            display::ColourMode curve;
            int adcRes, paletteSize;
            double paletteScale, offset;
            float gain;
            int rounding;  // of the floating-point unit: the arithmetic follows it
            bool operator==(const Key&) const = default;
        };
        template <int Receiver, display::ColourMode Curve>
        const int* indices(const display::ReceiverMapping& m, const display::MappingContext& c);
        std::vector<int> index;
        Key made{};
        bool valid = false;
    };

    state::RunState& m_run;
    const state::ShellOptions& m_options;
    display::Waterfall& m_w;
    state::DisplayState& m_d;
    state::RunTimes& m_times;
    state::CorrectionState& m_correction;
    SessionLog& m_log;
    // LBLClients shows the count of sweeps out of sync.
    state::ControlState& m_controls;
    const RunCalibrator& m_calibrator;
    state::PictureSaves& m_pictures;
    const state::UtTime& m_ut;
    state::InformationStream& m_informationStream;
    SweepStatistics m_stats;
    std::vector<state::SweepListener*> m_listeners;
    std::vector<state::RunEndListener*> m_runEndListeners;
    std::vector<int> m_rowValues1, m_rowValues2;  // the live column's values by chart row
    LiveLookup m_lookup1, m_lookup2;
    bool m_jisRequestPending = false;
    // The status line's message count when the out-of-sync warning was shown.
    std::uint64_t m_outOfSyncMessage = 0;
};

}  // namespace spectrograph::acquisition
