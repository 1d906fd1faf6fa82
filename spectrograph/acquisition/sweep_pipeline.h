#pragma once
// ProcessScan: one sweep record becomes a screen-buffer entry, a forwarded and saved record,
// one new colour column on both charts (or a scope trace), statistics, tick marks and the
// periodic image saves and information-stream requests. It never waits and never pumps events.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/sweep_statistics.h"

namespace spectrograph::acquisition {

// Neighbours of the pipeline; do-nothing defaults until their owners land.
class PipelineLinks : public StatisticsLinks {
public:
    // Server mode: the record in a sweep frame to every client.
    virtual void SendScantoClients(const QByteArray& record) { (void)record; }
    // Live saving: append the record to the open live sweep file.
    virtual bool liveSaving() const { return false; }
    virtual void appendLiveSweep(const QByteArray& record) { (void)record; }
    // LBLClients: the bad-sweep count.
    virtual void setClientsLabel(const QString& text) { (void)text; }
    virtual void DoPictureSaves() {}
    // Planner information stream: connected state, a connection attempt that returns at once,
    // and the write of a request.
    virtual bool jisConnected() const { return false; }
    virtual void connectJisAsync() {}
    virtual void writeJis(const QByteArray& request) { (void)request; }
};

class SweepPipeline {
public:
    using Now = std::function<double()>;  // UT now as a date value

    SweepPipeline(state::RunState& run, const state::ShellOptions& options, display::Waterfall& waterfall,
                  state::CorrectionState& correction, SessionLog& log, PipelineLinks& links,
                  Now correctedNow);

    void ProcessScan(const QByteArray& record);
    // The information stream came up: a request waiting for it goes out now.
    void jisConnected();

    // FSX-12 switching records: the two halves interleaved into channel pairs.
    static QByteArray halvesToPairs(const QByteArray& record, int numSteps);

    SweepStatistics& statistics() { return m_stats; }
    std::int32_t WrongSizeCount = 0;
    std::int32_t OutOfSyncCount = 0;
    bool UnsavedData = false;

private:
    bool twoReceivers() const;
    void channels(const QByteArray& record, bool two);
    void copyAndScroll(bool two, bool averageDrawn);
    void periodic();
    void logError(const QString& description, int step, double value, const QByteArray& record);

    state::RunState& m_run;
    const state::ShellOptions& m_options;
    display::Waterfall& m_w;
    state::DisplayState& m_d;
    state::CorrectionState& m_correction;
    SessionLog& m_log;
    PipelineLinks& m_links;
    Now m_now;
    SweepStatistics m_stats;
    std::vector<int> m_rowValues1, m_rowValues2;  // the live column's values by chart row
    bool m_jisRequestPending = false;
};

}  // namespace spectrograph::acquisition
