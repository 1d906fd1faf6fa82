#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace spectrograph::acquisition {

// Cuts a receiver byte stream into sweep records of a fixed size, each closed by
// the sync pair 0xFE 0xFE. Bytes are kept across calls, so a record split over
// several reads arrives whole. A block whose sync pair is missing is dropped and
// the framer realigns after the next sync pair (the last of a run of 0xFE bytes,
// since a value's low byte may be 0xFE but no value's high byte is). A value's low
// byte 0xFE before a damaged second sync byte looks like a pair too, so the first
// record after a realignment is taken only when the byte after its pair is no 0xFE:
// a record's pair is followed by a high byte, a pair one byte early by a sync byte.
class SweepFramer {
public:
    explicit SweepFramer(int sweepBytes = 402);

    // New record size (4..), pending bytes dropped.
    void reset(int sweepBytes);

    // Feeds bytes; calls onRecord(QByteArrayView) once per whole record, in order.
    // Returns the number of records delivered.
    template <typename OnRecord>
    int feed(QByteArrayView bytes, OnRecord&& onRecord);

    int sweepBytes() const { return m_sweepBytes; }
    int pendingBytes() const { return static_cast<int>(m_pending.size()); }
    // Bytes thrown away while realigning, and the number of realignments.
    int64_t droppedBytes() const { return m_droppedBytes; }
    int64_t resyncs() const { return m_resyncs; }
    // The log line for the first realignment since the last reset, once; empty otherwise. The
    // receivers reset at each run start, so a run reports its stream faults in one line.
    QString takeResyncReport();

private:
    // Position after which the next record starts, or -1 when the buffer holds no usable pair yet.
    int64_t findResync(const uint8_t* data, int64_t size, int64_t from) const;

    int m_sweepBytes;
    std::vector<uint8_t> m_pending;
    int64_t m_droppedBytes = 0;
    int64_t m_resyncs = 0;
    bool m_confirmNext = false;  // the next record follows a realignment
    bool m_resyncReported = false;
};

template <typename OnRecord>
int SweepFramer::feed(QByteArrayView bytes, OnRecord&& onRecord) {
    constexpr uint8_t kSync = 0xFE;
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const int64_t inSize = bytes.size();
    const int64_t recordSize = m_sweepBytes;
    int delivered = 0;

    // Fast path: nothing pending, work straight on the caller's bytes.
    const uint8_t* data = in;
    int64_t size = inSize;
    const bool direct = m_pending.empty();
    if (!direct) {
        m_pending.insert(m_pending.end(), in, in + inSize);
        data = m_pending.data();
        size = static_cast<int64_t>(m_pending.size());
    }

    int64_t p = 0;
    while (size - p >= recordSize) {
        const uint8_t* block = data + p;
        const bool synced = block[recordSize - 2] == kSync && block[recordSize - 1] == kSync;
        if (synced && m_confirmNext) {
            // A pair followed by more sync bytes is not the record's own: the record ends
            // with the last pair of that run.
            int64_t extra = 0;
            while (p + recordSize + extra < size && block[recordSize + extra] == kSync)
                ++extra;
            if (p + recordSize + extra == size) {
                // The byte that confirms it has not come yet. The record ends with the run's
                // last pair, so the run's bytes before it are dropped now: only one record waits.
                m_droppedBytes += extra;
                p += extra;
                break;
            }
            if (extra > 0) {
                ++m_resyncs;
                m_droppedBytes += extra;
                p += extra;
                continue;
            }
            m_confirmNext = false;
        }
        if (synced && !m_confirmNext) {
            onRecord(QByteArrayView(reinterpret_cast<const char*>(block), recordSize));
            ++delivered;
            p += recordSize;
            continue;
        }
        ++m_resyncs;
        m_confirmNext = true;
        const int64_t next = findResync(data, size, p);
        if (next < 0) {
            // No usable pair yet: keep up to two trailing sync bytes, they may end a run.
            int64_t keep = 0;
            while (keep < 2 && size - keep > p && data[size - 1 - keep] == kSync)
                ++keep;
            m_droppedBytes += size - keep - p;
            p = size - keep;
            break;
        }
        m_droppedBytes += next - p;
        p = next;
    }

    if (direct) {
        m_pending.assign(data + p, data + size);
    } else {
        m_pending.erase(m_pending.begin(), m_pending.begin() + p);
    }
    return delivered;
}

}  // namespace spectrograph::acquisition
