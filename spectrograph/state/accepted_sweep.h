#pragma once
// The one announcement of an accepted sweep. The sweep pipeline makes it; the server fan-out and
// the live recorder each take the sweep from there and keep their own state. It lives below the
// subsystems so that the network and data-file targets can listen without linking acquisition.

#include <QByteArray>

#include <cstdint>

namespace spectrograph::state {

struct AcceptedSweep {
    const QByteArray& record;      // channel values in record order, sync bytes included
    double time = 0;               // UT date value when the pipeline accepted it
    double runStartTime = 0;       // UT date value of the run's first sweep
    std::int32_t sweepsInRun = 0;  // this one included
    bool replayed = false;         // a loaded file's sweep replayed as a movie
};

class SweepListener {
public:
    virtual ~SweepListener() = default;
    virtual void sweepAccepted(const AcceptedSweep& sweep) = 0;
};

}  // namespace spectrograph::state
