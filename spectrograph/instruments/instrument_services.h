#pragma once
// What the shell calls of the instrument and schedule subsystem: the planner-report schedule
// window and reader, and the calibrator's cancel. NullInstrumentServices does nothing
// (and reads no report) until the subsystem lands.

#include <QString>

#include "spectrograph/acquisition/run_neighbours.h"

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

// Also what run control asks of instruments, schedules, the calibrator, strip-chart links and
// the correction array: none runs, no correction loads.
class NullInstrumentServices final : public InstrumentServices, public acquisition::RunInstruments {
public:
    void showRunFromSchedFile() override {}
    bool LoadReportSchedule(const QString&) override { return false; }
    void calibratorCancel() override {}
    void cancelCalibration() override {}
    void armDelayedCalibration() override {}
    void Read8500() override {}
    void stopScheduleTimer() override {}
    void ConnectToHVM() override {}
    void setStripChartReceivers(int) override {}
    bool LoadCorrectionArray(const QString&) override { return false; }
    bool CorrectionLoaded() const override { return false; }
};

}  // namespace spectrograph::instruments
