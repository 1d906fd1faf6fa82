/*
 * Derives the sweep period, sweep times and rate from the sweep count and the first and last
 * times.
 */
#include "spectrograph/state/run_times.h"

namespace spectrograph::state {

namespace {

constexpr std::int32_t kFixedPeriodSweeps = 9;
constexpr double kFixedPeriodDays = 1.075e-6;
constexpr double kTovraFixedPeriodDays = 1.168e-6;

}  // namespace

double RunTimes::sweepPeriod(QStringView home) const {
    // Nine sweeps or fewer, zero included, take a fixed period, so the division below never meets
    // a zero count.
    if (sweeps <= kFixedPeriodSweeps)
        return home == u"TOVRA" ? kTovraFixedPeriodDays : kFixedPeriodDays;
    return (end - start) / sweeps;
}

double RunTimes::sweepPeriod() const {
    return sweepPeriod(QStringView());
}

double RunTimes::sweepTime(std::int64_t index, QStringView home) const {
    if (sweeps > kFixedPeriodSweeps && index == sweeps)
        return end;
    // With 9 sweeps, index 9 gives start + 9 * 1.075e-6 days, whatever end holds.
    return start + static_cast<double>(index) * sweepPeriod(home);
}

double RunTimes::sweepsPerDay() const {
    const double span = end - start;
    return span > 0 ? sweeps / span : 0.0;
}

}  // namespace spectrograph::state
