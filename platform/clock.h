#pragma once
// Wall clock, local time, time zone and a monotonic counter.

#include <QDateTime>

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime utcNow() const = 0;
    // Local wall-clock time (Qt::LocalTime) now.
    virtual QDateTime localNow() const = 0;
    // Offset of local time from UTC at the given UTC moment, seconds east of Greenwich.
    virtual int zoneOffsetSeconds(const QDateTime& utc) const = 0;
    // Milliseconds from an arbitrary origin; never goes back.
    virtual std::int64_t monotonicMs() const = 0;
};

// The zone offset of the clock's local time now, in hours east of Greenwich.
inline double timeZoneOffsetHours(const Clock& clock) {
    return clock.zoneOffsetSeconds(clock.utcNow()) / 3600.0;
}

// The machine's clock.
class SystemClock : public Clock {
public:
    QDateTime utcNow() const override;
    QDateTime localNow() const override;
    int zoneOffsetSeconds(const QDateTime& utc) const override;
    std::int64_t monotonicMs() const override;
};

}  // namespace platform
