#pragma once
// The receivers' and the run's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/built_later.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class Clock;
}
namespace spectrograph::acquisition {
class RunController;
class Sdr14Receiver;
class SweepRing;
}  // namespace spectrograph::acquisition
namespace spectrograph::instruments {
class Voltmeter;
}

namespace spectrograph::shell {

class SpectrographCore;

class AcquisitionAdapters {
public:
    // What the adapters reach: the clock, the UT time, and the parts built after them.
    struct Reached {
        const platform::Clock& clock;
        const state::UtTime& ut;
        BuiltLater<instruments::Voltmeter> voltmeter;
        BuiltLater<acquisition::RunController> runController;
        BuiltLater<acquisition::CorrectionControls> corrections;
    };
    explicit AcquisitionAdapters(const Reached& reached);
    ~AcquisitionAdapters();
    AcquisitionAdapters(const AcquisitionAdapters&) = delete;
    AcquisitionAdapters& operator=(const AcquisitionAdapters&) = delete;

    acquisition::RunClock& runClock();
    acquisition::PipelineLinks& pipelineLinks();
    // The ring's buffers and the SDR-14's defaults, once both are built.
    void makeHooks(acquisition::SweepRing& ring, acquisition::Sdr14Receiver& sdr14);
    AcquisitionHooks& hooks();
    // The run control and the correction controls, reached before they are built.
    state::RunCommands& runCommands();
    state::RunCorrections& corrections();
    state::CalibrationTables& calibration();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Empties the charts for a new run (the network's run control asks it; the charts do it).
void clearChartPictures(SpectrographCore& core);

}  // namespace spectrograph::shell
