#pragma once
// What the shell calls of the instrument and schedule subsystem: the planner-report schedule
// window and reader, and the calibrator's cancel.

#include <QString>

namespace spectrograph::instruments {

class InstrumentServices {
public:
    virtual ~InstrumentServices() = default;
    // Shows FormRunFromSchedFile without blocking.
    virtual void showRunFromSchedFile() = 0;
    // Reads a planner report into the schedule table; false when nothing usable was read.
    virtual bool LoadReportSchedule(const QString& path) = 0;
    // The click handler of FormCalibrator.cmdCancel.
    virtual void calibratorCancel() = 0;
};

}  // namespace spectrograph::instruments
