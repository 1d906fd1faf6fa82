/*
 * Asks the system at each call, the wall clock for dates and the steady clock for intervals, and
 * keeps no state.
 */
#include <QTimeZone>

#include <chrono>

#include "platform/clock.h"

namespace platform {

QDateTime SystemClock::utcNow() const {
    return QDateTime::currentDateTimeUtc();
}

QDateTime SystemClock::localNow() const {
    return QDateTime::currentDateTime();
}

int SystemClock::zoneOffsetSeconds(const QDateTime& utc) const {
    // The offset in force at utc itself, so summer time counts: 7200 for Berlin in July, 3600 in
    // January.
    return utc.toLocalTime().offsetFromUtc();
}

// The starting point is arbitrary; only differences mean something.
std::int64_t SystemClock::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
