/*
 * Holds the framer's out-of-line parts: the reset for a new record size, the one-time realignment
 * report and the search for the next record's first byte.
 */
#include "spectrograph/acquisition/sweep_framer.h"

#include <algorithm>
#include <cstring>

namespace spectrograph::acquisition {

SweepFramer::SweepFramer(int sweepBytes) {
    reset(sweepBytes);
}

void SweepFramer::reset(int sweepBytes) {
    // Four bytes hold one two-byte value and the sync pair.
    m_sweepBytes = std::max(sweepBytes, 4);
    m_pending.clear();
    m_pending.reserve(static_cast<size_t>(m_sweepBytes) * 2);
    m_droppedBytes = 0;
    m_resyncs = 0;
    m_confirmNext = false;
    m_resyncReported = false;
}

QString SweepFramer::takeResyncReport() {
    if (m_resyncs == 0 || m_resyncReported)
        return {};
    m_resyncReported = true;
    return QStringLiteral("Receiver stream out of step: ") + QString::number(m_droppedBytes) +
           QStringLiteral(
               " bytes skipped to the next sync pair (later realignments in this run are counted only).");
}

int64_t SweepFramer::findResync(const uint8_t* data, int64_t size, int64_t from) const {
    constexpr uint8_t kSync = 0xFE;
    for (int64_t q = from; q + 1 < size;) {
        const void* hit = std::memchr(data + q, kSync, static_cast<size_t>(size - q));
        if (!hit)
            return -1;
        q = static_cast<const uint8_t*>(hit) - data;
        if (q + 1 >= size)
            return -1;
        if (data[q + 1] != kSync) {
            // The second byte is no sync byte, so no pair can begin at either position and both
            // are skipped.
            q += 2;
            continue;
        }
        // Take the last pair of a run of sync bytes.
        int64_t end = q + 2;
        // FE FE FE 01 gives the offset of 01: the third sync byte moves the record start on by
        // one.
        while (end < size && data[end] == kSync)
            ++end;
        if (end == size)
            return -1;  // the run may go on in the next read
        return end;
    }
    return -1;
}

}  // namespace spectrograph::acquisition
