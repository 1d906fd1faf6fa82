/*
 * Queues sweep records in a fixed circle of slots, each with a ready flag, and hands them to a
 * processing callback. store() fills the write slot and moves on; ProcessBuffer() works forward
 * from the read slot until it meets one whose flag is clear. The flag, not the distance between
 * the indexes, tells the drain that a record waits.
 */
#include "spectrograph/acquisition/sweep_ring.h"

#include "common/number_text.h"

#include <cstring>
#include <exception>

namespace spectrograph::acquisition {

SweepRing::SweepRing(const state::RunState& run, SessionLog& log) : m_run(run), m_log(log) {}

void SweepRing::InitByteBuffers() {
    m_write = 0;
    m_read = 0;
    m_ready.fill(false);
    m_overrunSweeps = 0;
    m_overrunReported = false;
}

void SweepRing::store(QByteArrayView record) {
    const auto slot = static_cast<size_t>(m_write);
    if (m_ready[slot])
        ++m_overrunSweeps;  // a record not yet drained is overwritten
    // Reuse the slot's buffer when it has the size already.
    QByteArray& target = m_slots[slot];
    // Equal sizes avoid a new allocation for each sweep. The non-const data() detaches first if
    // another QByteArray shares the buffer, so that copy keeps its bytes. An empty record takes
    // the other branch.
    if (target.size() == record.size() && record.size() > 0)
        std::memcpy(target.data(), record.data(), static_cast<size_t>(record.size()));
    else
        target = QByteArray(record.data(), record.size());
    m_ready[slot] = true;
    m_write = next(m_write);
}

void SweepRing::putReplayRecord(QByteArrayView record) {
    m_slots[0] = QByteArray(record.data(), record.size());
    m_read = 0;
}

int SweepRing::backlogOf(int write, int read) {
    // Across the wrap, write 2 and read 15000 give 2 - 15000 + 15001 = 3 waiting records.
    return write >= read ? write - read : write - read + kSlots;
}

QString SweepRing::backlogCaption(int write, int read) {
    return common::strText(backlogOf(write, read));
}

int SweepRing::backlog() const {
    return m_ready[static_cast<size_t>(m_read)] ? backlogOf(m_write, m_read) : 0;
}

void SweepRing::setIndexesForTest(int write, int read) {
    m_write = write;
    m_read = read;
}

void SweepRing::showBacklog(const QString& caption) {
    if (m_controls)
        m_controls->setCaption(ControlId::LBLBuff, caption);
}

void SweepRing::reportOverrun() {
    if (m_overrunSweeps == 0 || m_overrunReported)
        return;
    m_overrunReported = true;
    m_log.AddtoLog(QStringLiteral("Sweep buffer overrun:") + common::strText(m_overrunSweeps) +
                   QStringLiteral(" sweeps lost."));
}

void SweepRing::ProcessBuffer(const ProcessScan& processScan) {
    m_log.setLastNamedRoutine(QStringLiteral("Process Buffer"));
    // processScan may lead back into this method, so the depth tells the outermost drain from a
    // nested one.
    ++m_drainDepth;
    int stage = 1;
    auto fail = [&](const QString& description) {
        m_log.AddtoLog(QStringLiteral("Process Buffer Error ") + description + QStringLiteral("\r\n") +
                       QStringLiteral("bReadP ") + common::strText(m_read) +
                       QStringLiteral("   ubound BufReady ") + common::strText(kLastSlot) +
                       QStringLiteral("\r\n") + QStringLiteral("LN = ") + common::strText(stage));
    };
    while (m_ready[static_cast<size_t>(m_read)]) {
        const int slot = m_read;
        stage = 2;
        if (m_run.Scanning && processScan) {
            try {
                processScan(m_slots[static_cast<size_t>(slot)]);
            } catch (const std::exception& e) {
                fail(QString::fromLocal8Bit(e.what()));
            }
        }
        // Quitting leaves at once: the flag and read index stay as they are and the caption is not
        // touched.
        if (m_run.Quitting) {
            --m_drainDepth;
            return;
        }
        stage = 3;
        // A stop inside the pipeline drains the ring itself; then this record is already passed.
        if (m_read != slot || !m_ready[static_cast<size_t>(slot)])
            continue;
        // The flag is cleared only after processing, so a nested drain starts at this same record
        // and passes it.
        m_ready[static_cast<size_t>(slot)] = false;
        m_read = next(m_read);
        stage = 4;
        showBacklog(backlogCaption(m_write, m_read));
    }
    --m_drainDepth;
    if (!m_run.Scanning) {
        stage = 5;
        showBacklog(QString());
        // Only the outermost drain reports, once the run has ended and the count covers the whole
        // ring.
        if (m_drainDepth == 0)
            reportOverrun();
    }
}

}  // namespace spectrograph::acquisition
