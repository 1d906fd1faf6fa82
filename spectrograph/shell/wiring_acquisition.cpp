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
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/shell/wiring_core.h"

#include <optional>

namespace spectrograph::shell {
namespace {

class RunClockImpl final : public acquisition::RunClock {
public:
    explicit RunClockImpl(const platform::Clock& clock) : m_clock(clock) {}
    double TimeZoneOffsetHours() const override { return timeZoneOffsetHours(m_clock); }
    const platform::Clock& m_clock;
};

class PipelineLinksImpl final : public acquisition::PipelineLinks {
public:
    explicit PipelineLinksImpl(SpectrographCore& core) : c(core) {}
    void showVoltmeterReading(const acquisition::VoltmeterReading& reading) override {
        c.voltmeter().showReading(reading);
    }
    SpectrographCore& c;
};

class CorrectionLinksImpl final : public acquisition::CorrectionLinks {
public:
    explicit CorrectionLinksImpl(const UtTime& ut) : m_ut(ut) {}
    double utNow() const override { return m_ut.correctedNow(); }
    const UtTime& m_ut;
};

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
    explicit RunCommandsLink(SpectrographCore& core) : c(core) {}
    void cmdStart_Click() override { c.runController().cmdStart_Click(); }
    void StopChart() override { c.runController().StopChart(); }
    void SelectSpecMenu(int32_t kind) override { c.runController().SelectSpecMenu(kind); }
    void SetNumChannels(int32_t count) override { c.runController().SetNumChannels(count); }
    void replaySweep(const QByteArray& record) override { c.runController().replaySweep(record); }
    SpectrographCore& c;
};

// The correction controls for the parts built before them: the charts and the calibrator, which
// they are built with, and the data files, whose loaded file they read.
class CorrectionsLink final : public state::RunCorrections, public state::CalibrationTables {
public:
    explicit CorrectionsLink(SpectrographCore& core) : c(core) {}
    bool LoadCorrectionArray(const QString& path) override {
        return c.corrections().LoadCorrectionArray(path);
    }
    bool CorrectionLoaded() const override { return c.corrections().CorrectionLoaded(); }
    void checkCorrection() override { c.corrections().checkCorrection(); }
    bool normalizeOn() const override { return c.corrections().normalizeOn(); }
    void mnuNormalizeClick() override { c.corrections().mnuNormalizeClick(); }
    void mnuUseCorrectionFileClick() override { c.corrections().mnuUseCorrectionFileClick(); }
    void FillCalTemp(double calibrationPointK) override { c.corrections().FillCalTemp(calibrationPointK); }
    void LoadCalibrationFile(const QString& path) override { c.corrections().LoadCalibrationFile(path); }
    double GetTempKelvin(double frequencyHz, double rawValue) const override {
        return c.corrections().GetTempKelvin(frequencyHz, rawValue);
    }
    SpectrographCore& c;
};

}  // namespace

struct AcquisitionAdapters::Parts {
    explicit Parts(SpectrographCore& core)
        : runClock(core.services().clock),
          pipelineLinks(core),
          correctionLinks(core.services().ut),
          runCommands(core),
          corrections(core) {}
    RunClockImpl runClock;
    PipelineLinksImpl pipelineLinks;
    CorrectionLinksImpl correctionLinks;
    std::optional<AcquisitionHooksImpl> acq;
    RunCommandsLink runCommands;
    CorrectionsLink corrections;
};

AcquisitionAdapters::AcquisitionAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
AcquisitionAdapters::~AcquisitionAdapters() = default;

acquisition::RunClock& AcquisitionAdapters::runClock() {
    return m_parts->runClock;
}
acquisition::PipelineLinks& AcquisitionAdapters::pipelineLinks() {
    return m_parts->pipelineLinks;
}
acquisition::CorrectionLinks& AcquisitionAdapters::correctionLinks() {
    return m_parts->correctionLinks;
}
void AcquisitionAdapters::makeHooks(acquisition::SweepRing& ring, acquisition::Sdr14Receiver& sdr14) {
    m_parts->acq.emplace(ring, sdr14);
}
AcquisitionHooks& AcquisitionAdapters::hooks() {
    return *m_parts->acq;
}
state::RunCommands& AcquisitionAdapters::runCommands() {
    return m_parts->runCommands;
}
state::RunCorrections& AcquisitionAdapters::corrections() {
    return m_parts->corrections;
}
state::CalibrationTables& AcquisitionAdapters::calibration() {
    return m_parts->corrections;
}

void clearChartPictures(SpectrographCore& c) {
    c.waterfall().clearChartPictures();
}

}  // namespace spectrograph::shell
