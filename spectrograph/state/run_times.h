#pragma once
// The data in hand's sweep count and first and last sweep times: the run's while one runs, the
// loaded file's after a load. The sweep pipeline and the loader own the one value; everything else
// reads it.

#include <QStringView>

#include <cstdint>

namespace spectrograph::state {

struct RunTimes {
    double start = 0;  // UT date value (days since 1899-12-30) of the first sweep
    double end = 0;    // of the last sweep
    std::int32_t sweeps = 0;

    // Days per sweep: measured from ten sweeps on; before that the fixed period of the station's
    // receiver (the "TOVRA" station's is slower).
    double sweepPeriod(QStringView home) const;
    // The same with the fixed period of every other station, as the rate report and the picture
    // comment take it.
    double sweepPeriod() const;
    // Time of sweep index (0-based) at the sweep period; from ten sweeps on, index == sweeps is the
    // end itself rather than a sum that may round differently.
    double sweepTime(std::int64_t index, QStringView home) const;
    // Sweeps per day over the span; 0 without one.
    double sweepsPerDay() const;

    bool operator==(const RunTimes&) const = default;
};

}  // namespace spectrograph::state
