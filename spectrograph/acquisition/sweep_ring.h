#pragma once

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/state/control_state.h"
#include "spectrograph/state/run_state.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <functional>

namespace spectrograph::acquisition {

// The ring of 15001 sweep records between the receiver paths (producers) and the
// sweep timer's drain. Producers only touch the write slot; the drain only the read slot.
class SweepRing {
public:
    static constexpr int kSlots = 15001;
    static constexpr int kLastSlot = kSlots - 1;

    // processScan runs the per-sweep pipeline on the record of slot SweepRingRead.
    using ProcessScan = std::function<void(const QByteArray& record)>;

    SweepRing(const state::RunState& run, SessionLog& log);

    // Both indexes to 0, all flags cleared; the records stay in their slots. Starts a new run's
    // overrun count.
    void InitByteBuffers();

    // Producer: copies the record into slot SweepRingWrite, flags it and advances.
    void store(QByteArrayView record);

    // Drains every waiting record; records are processed only while a run is in progress.
    void ProcessBuffer(const ProcessScan& processScan);

    // Replay: the record goes to slot 0 and the read index to 0, flags untouched.
    void putReplayRecord(QByteArrayView record);

    // The backlog is shown in LBLBuff of these controls from now on.
    void showBacklogIn(state::ControlState& controls) { m_controls = &controls; }

    int SweepRingWrite() const { return m_write; }
    int SweepRingRead() const { return m_read; }
    bool SweepRingReady(int slot) const { return m_ready.at(static_cast<size_t>(slot)); }
    const QByteArray& slot(int index) const { return m_slots.at(static_cast<size_t>(index)); }
    const QByteArray& currentRecord() const { return m_slots[static_cast<size_t>(m_read)]; }

    // Records waiting, and the caption LBLBuff shows for them (" 3").
    int backlog() const;
    static int backlogOf(int write, int read);
    static QString backlogCaption(int write, int read);

    // Waiting records overwritten by producers since the run began.
    int64_t overrunSweeps() const { return m_overrunSweeps; }

    // Test seam: places the indexes (as after a long run).
    void setIndexesForTest(int write, int read);

private:
    static int next(int index) { return index == kLastSlot ? 0 : index + 1; }
    void reportOverrun();
    void showBacklog(const QString& caption);

    const state::RunState& m_run;
    SessionLog& m_log;
    std::array<QByteArray, kSlots> m_slots;
    std::array<bool, kSlots> m_ready{};
    int m_write = 0;
    int m_read = 0;
    int64_t m_overrunSweeps = 0;
    bool m_overrunReported = false;
    int m_drainDepth = 0;
    state::ControlState* m_controls = nullptr;
};

}  // namespace spectrograph::acquisition
