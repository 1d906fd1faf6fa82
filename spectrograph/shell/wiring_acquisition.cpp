/*
 * Supplies small adapters that let acquisition parts call each other although they are built one
 * after another. Most adapters hold a BuiltLater handle and follow it only when a method is
 * called, so they can be handed out before their target exists, but must not be used until it
 * does. The hooks are the exception: they need the real sweep ring and receiver, so makeHooks
 * creates them in a later step.
 */
#include "spectrograph/shell/wiring_acquisition.h"

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/ut_time.h"

#include <optional>

namespace spectrograph::shell {
namespace {

class RunClockImpl final : public acquisition::RunClock {
public:
    explicit RunClockImpl(const platform::Clock& clock) : m_clock(clock) {}
    // Worked out from the clock on every call and not kept, so a changed offset is picked up. The
    // function called is the free one, whose name differs only in its first letter.
    double TimeZoneOffsetHours() const override { return timeZoneOffsetHours(m_clock); }
    const platform::Clock& m_clock;
};

// Lets the pipeline pass its readings to a voltmeter that may be built after it.
class PipelineLinksImpl final : public acquisition::PipelineLinks {
public:
    explicit PipelineLinksImpl(BuiltLater<instruments::Voltmeter> voltmeter) : m_voltmeter(voltmeter) {}
    void showVoltmeterReading(const acquisition::VoltmeterReading& reading) override {
        m_voltmeter->showReading(reading);
    }

private:
    BuiltLater<instruments::Voltmeter> m_voltmeter;
};

// Takes plain references, unlike the other links here, so both objects must exist before this one
// is made and must outlive it.
class AcquisitionHooksImpl final : public AcquisitionHooks {
public:
    AcquisitionHooksImpl(acquisition::SweepRing& ring, acquisition::Sdr14Receiver& sdr14)
        : m_ring(ring), m_sdr14(sdr14) {}
    void InitByteBuffers() override { m_ring.InitByteBuffers(); }
    void GetSDR14Defaults() override { m_sdr14.GetSDR14Defaults(); }

private:
    acquisition::SweepRing& m_ring;
    acquisition::Sdr14Receiver& m_sdr14;
};

// The run control for the parts built before it: the charts, the pipeline, the correction
// controls and the data files, each of which run control itself is built with.
class RunCommandsLink final : public state::RunCommands {
public:
    // Only the handle is stored; run control is first reached when one of the commands below is
    // called.
    explicit RunCommandsLink(BuiltLater<acquisition::RunController> run) : m_run(run) {}
    void cmdStart_Click() override { m_run->cmdStart_Click(); }
    void StopChart() override { m_run->StopChart(); }
    void SelectSpecMenu(int32_t kind) override { m_run->SelectSpecMenu(kind); }
    void SetNumChannels(int32_t count) override { m_run->SetNumChannels(count); }
    void replaySweep(const QByteArray& record) override { m_run->replaySweep(record); }

private:
    BuiltLater<acquisition::RunController> m_run;
};

// The correction controls for the parts built before them: the charts and the calibrator, which
// they are built with, and the data files, whose loaded file they read.
class CorrectionsLink final : public state::RunCorrections, public state::CalibrationTables {
public:
    // One object implements both interfaces over the same correction controls, so a calibration
    // file loaded through one is what temperature lookups through the same controls work with.
    explicit CorrectionsLink(BuiltLater<acquisition::CorrectionControls> corrections)
        : m_corrections(corrections) {}
    bool LoadCorrectionArray(const QString& path) override {
        return m_corrections->LoadCorrectionArray(path);
    }
    bool CorrectionLoaded() const override { return m_corrections->CorrectionLoaded(); }
    void checkCorrection() override { m_corrections->checkCorrection(); }
    bool normalizeOn() const override { return m_corrections->normalizeOn(); }
    void mnuNormalizeClick() override { m_corrections->mnuNormalizeClick(); }
    void mnuUseCorrectionFileClick() override { m_corrections->mnuUseCorrectionFileClick(); }
    void FillCalTemp(double calibrationPointK) override { m_corrections->FillCalTemp(calibrationPointK); }
    void LoadCalibrationFile(const QString& path) override { m_corrections->LoadCalibrationFile(path); }
    double GetTempKelvin(double frequencyHz, double rawValue) const override {
        return m_corrections->GetTempKelvin(frequencyHz, rawValue);
    }

private:
    BuiltLater<acquisition::CorrectionControls> m_corrections;
};

}  // namespace

// Keeps the adapters on the heap behind m_parts. The references given out below point into this
// object and end with AcquisitionAdapters.
struct AcquisitionAdapters::Parts {
    explicit Parts(const Reached& r)
        : runClock(r.clock),
          pipelineLinks(r.voltmeter),
          runCommands(r.runController),
          corrections(r.corrections) {}
    RunClockImpl runClock;
    PipelineLinksImpl pipelineLinks;
    // Empty until makeHooks runs, since the ring and the receiver are not among the things the
    // constructor is given.
    std::optional<AcquisitionHooksImpl> acq;
    RunCommandsLink runCommands;
    CorrectionsLink corrections;
};

AcquisitionAdapters::AcquisitionAdapters(const Reached& reached)
    : m_parts(std::make_unique<Parts>(reached)) {}
// Defaulted here, where Parts is a complete type, because destroying m_parts needs its definition.
AcquisitionAdapters::~AcquisitionAdapters() = default;

acquisition::RunClock& AcquisitionAdapters::runClock() {
    return m_parts->runClock;
}
acquisition::PipelineLinks& AcquisitionAdapters::pipelineLinks() {
    return m_parts->pipelineLinks;
}
// Call this once the ring and the receiver exist and before hooks(). A second call destroys the
// first hooks object and builds another in its place.
void AcquisitionAdapters::makeHooks(acquisition::SweepRing& ring, acquisition::Sdr14Receiver& sdr14) {
    m_parts->acq.emplace(ring, sdr14);
}
// Dereferences the optional without a check, so calling this before makeHooks is undefined
// behaviour.
AcquisitionHooks& AcquisitionAdapters::hooks() {
    return *m_parts->acq;
}
state::RunCommands& AcquisitionAdapters::runCommands() {
    return m_parts->runCommands;
}
state::RunCorrections& AcquisitionAdapters::corrections() {
    return m_parts->corrections;
}
// Returns the same object as corrections(), seen through its other interface.
state::CalibrationTables& AcquisitionAdapters::calibration() {
    return m_parts->corrections;
}

// Reaches the waterfall through the core, so a caller needs only the core to clear the pictures.
void clearChartPictures(SpectrographCore& c) {
    c.waterfall().clearChartPictures();
}

}  // namespace spectrograph::shell
