#pragma once
// The one announcement of an accepted sweep. The sweep pipeline makes it; the server fan-out and
// the live recorder each take the sweep from there and keep their own state. It lives below the
// subsystems so that the network and data-file targets can listen without linking acquisition.

#include <QByteArray>

#include "spectrograph/state/run_times.h"

namespace spectrograph::state {

struct AcceptedSweep {
    const QByteArray& record;  // channel values in record order, sync bytes included
    double time = 0;           // UT date value when the pipeline accepted it
    const RunTimes& times;     // the run's, this sweep included
    bool replayed = false;     // a loaded file's sweep replayed through the pipeline
};

class SweepListener {
public:
    virtual ~SweepListener() = default;
    virtual void sweepAccepted(const AcceptedSweep& sweep) = 0;
};

// Told when the run's end moves after its last sweep: the clock correction at a stop.
class RunEndListener {
public:
    virtual ~RunEndListener() = default;
    virtual void runEndCorrected(const RunTimes& times) = 0;
};

}  // namespace spectrograph::state
