#pragma once
// What the shell calls of the instrument and schedule subsystem: the planner-report schedule
// window and reader, and the calibrator's cancel. NullInstrumentServices does nothing
// (and reads no report) until the subsystem lands.

#include <QString>

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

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

// Also what run control asks of instruments, schedules, the calibrator and strip-chart links,
// and the calibrator window's curve: none runs.
class NullInstrumentServices final : public InstrumentServices,
                                     public acquisition::RunInstruments,
                                     public acquisition::CalibratorView,
                                     public network::NetInstruments {
public:
    void showRunFromSchedFile() override {}
    bool LoadReportSchedule(const QString&) override { return false; }
    void calibratorCancel() override {}
    void cancelCalibration() override {}
    void armDelayedCalibration() override {}
    void Read8500() override {}
    void stopScheduleTimer() override {}
    int calibratorStep() const override { return 16; }
    void showIcomPanel() override {}
    void Set8500Vol(int) override {}
    void Tune8500Once(long) override {}
    double icomFrequencyHz() const override { return 0; }
    void RunCal() override {}
    void Set8500Busy() override {}
    void Reset8500Busy() override {}
    void setIcomNoiseBlanker(int) override {}
    void setIcomMode(const QString&) override {}
    void setIcomVolume(const QString&, int) override {}
    void setIcomFrequency(long) override {}
    void DrawCal(const std::array<double, acquisition::kCalSteps>&) override {}
    void ClearLEDs() override {}
};

}  // namespace spectrograph::instruments
