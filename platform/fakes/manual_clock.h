#pragma once
// A clock that moves only when the test says so.

#include "platform/clock.h"

namespace platform::fakes {

class ManualClock : public Clock {
public:
    // Starts at utc with the given zone offset (seconds east of Greenwich).
    explicit ManualClock(QDateTime utc = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                         int zoneOffsetSeconds = 0)
        : m_utc(utc.toUTC()), m_offset(zoneOffsetSeconds) {}

    QDateTime utcNow() const override { return m_utc; }
    QDateTime localNow() const override {
        QDateTime local = m_utc.addSecs(m_offset);
        return QDateTime(local.date(), local.time(), Qt::LocalTime);
    }
    int zoneOffsetSeconds(const QDateTime&) const override { return m_offset; }
    std::int64_t monotonicMs() const override { return m_monoMs; }

    void setUtc(const QDateTime& utc) { m_utc = utc.toUTC(); }
    void setZoneOffsetSeconds(int seconds) { m_offset = seconds; }
    // Moves wall and monotonic time together.
    void advanceMs(std::int64_t ms) {
        m_utc = m_utc.addMSecs(ms);
        m_monoMs += ms;
    }

private:
    QDateTime m_utc;
    int m_offset;
    std::int64_t m_monoMs = 0;
};

}  // namespace platform::fakes
