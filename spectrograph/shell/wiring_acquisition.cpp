#include "spectrograph/shell/wiring_acquisition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/companion_programs.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/dual_controls.h"
#include "spectrograph/acquisition/receiver_kinds.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sdr14_device.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/data_file_windows.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/file_info.h"
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/recovery.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/waiter.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/shell/wiring_acquisition.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {
namespace {

class DisplayHooksImpl final : public acquisition::DisplayHooks {
public:
    explicit DisplayHooksImpl(SpectrographCore& core) : c(core) {}
    bool bottomDisplayHidden() const override { return c.display().HideLowerDisplay; }
    void setSliderLimit(int adcMax) override {
        c.controlModel().setMaximum(ControlId::SliderLimit, adcMax);
        c.controlModel().setValue(ControlId::SliderLimit, adcMax);
    }
    void resizeChannelArrays(int channels) override {
        state::resizeNormalisation(c.display(), channels);
        c.pipeline().statistics().resize(channels);
        c.services().run.correction.channelsChanged(channels, c.services().run.CollectingSeed);
    }
    double colorGain() const override { return c.display().ColorGain; }
    SpectrographCore& c;
};

class RunWindowImpl final : public acquisition::RunWindow {
public:
    explicit RunWindowImpl(SpectrographCore& core) : c(core) {}
    QString frequencyBoxText(bool high) const override {
        return c.controlModel().caption(high ? ControlId::txtHiF : ControlId::txtLowF);
    }
    void setFrequencyBoxText(bool high, const QString& text) override {
        c.controls().setCaption(high ? ControlId::txtHiF : ControlId::txtLowF, text);
    }
    SpectrographCore& c;
};

class RunFilesImpl final : public acquisition::RunFiles {
public:
    explicit RunFilesImpl(SpectrographCore& core) : c(core) {}
    bool CheckDataDirectory() override { return c.names().CheckDataDirectory(); }
    void mnuSave_Click() override { c.saveCommands().mnuSave_Click(); }
    bool saveOnConnectChecked() const override { return c.services().options.SaveOnConnect; }
    bool SaveOnDemand() const override { return c.services().options.SaveOnDemand; }
    void clearLoadedFileName() override { c.spsFile().closeLoadedFile(); }
    double CalcRate(int32_t numSweeps, double startObTime, double endObTime) const override {
        return acquisition::runSweepPeriod(numSweeps, startObTime, endObTime);
    }
    void takeRunNotes(int16_t timeZone, const QString& notes) override {
        c.data().FileHeader.TimeZone = timeZone;
        c.data().TempNotesString = notes.toLatin1();
        // The run's start names the live files started with it.
        c.data().FileHeader.StartObTime = c.display().StartObTime;
    }
    SpectrographCore& c;
};

class RunChartsImpl final : public acquisition::RunCharts {
public:
    explicit RunChartsImpl(SpectrographCore& core) : c(core) {}
    void clearChartPictures() override { shell::clearChartPictures(c); }
    void DrawTic() override { c.waterfall().DrawTic(); }
    QString bannerInUse(int which) const override {
        return c.services().options.BannerInUse[which == 1 ? 1 : 0];
    }
    void setBannerInUse(int which, const QString& text) override {
        c.services().options.BannerInUse[which == 1 ? 1 : 0] = text;
    }
    SpectrographCore& c;
};

class RunClockImpl final : public acquisition::RunClock {
public:
    explicit RunClockImpl(SpectrographCore& core) : c(core) {}
    double TimeZoneOffsetHours() const override { return timeZoneOffsetHours(c.services().clock); }
    void UpdateClock() override {
        if (c.clockSync())
            c.clockSync()->UpdateClock();
    }
    void InitSyncOnRun() override {
        if (c.clockSync())
            c.clockSync()->InitSyncOnRun();
    }
    void keepClockAutoUpdate() override {
        if (c.clockSync())
            c.clockSync()->keepAutoUpdate();
    }
    void restoreClockAutoUpdate() override {
        if (c.clockSync())
            c.clockSync()->restoreAutoUpdate();
    }
    double clockCorrectionMs() const override { return c.clockSync() ? c.clockSync()->correctionMs() : 0.0; }
    void Pause(double seconds) override {
        (void)c.services().uiWait.wait(static_cast<int>(seconds * 1000), {}, 10);
    }
    SpectrographCore& c;
};

class PipelineLinksImpl final : public acquisition::PipelineLinks {
public:
    explicit PipelineLinksImpl(SpectrographCore& core) : c(core) {}
    void setClientsLabel(const QString& text) override {
        c.controls().setCaption(ControlId::LBLClients, text);
    }
    void setVoltmeterLabel(const QString& name, int index, const QString& text) override {
        c.voltmeter().setVoltmeterLabel(name, index, text);
    }
    SpectrographCore& c;
};

class CorrectionLinksImpl final : public acquisition::CorrectionLinks {
public:
    explicit CorrectionLinksImpl(SpectrographCore& core) : c(core) {}
    void waitWhile(const std::function<bool()>& condition) override {
        // Escape does not end a collection: only the run's end or the program's.
        while (condition()) {
            if (c.services().uiWait.wait(
                    -1, [&] { return !condition(); }, 10) == platform::WaitEnd::Quit)
                return;
        }
    }
    bool readLoadedSweeps(std::int64_t first, std::int64_t count,
                          const std::function<void(const QByteArray&)>& each) override {
        return c.spsFile().readLoadedSweeps(first, count, each);
    }
    double utNow() const override { return c.services().ut.correctedNow(); }
    QString LiveSaveFile() const override { return c.save().LiveSaveFile; }
    SpectrographCore& c;
};

class AcquisitionHooksImpl final : public AcquisitionHooks {
public:
    explicit AcquisitionHooksImpl(SpectrographCore& core) : c(core) {}
    void UpdateIntervalChecks(int intervalMs) override {
        if (intervalMs > 0)
            c.runController().sweepTimer().setInterval(intervalMs);
    }
    void InitByteBuffers() override { c.ring().InitByteBuffers(); }
    void GetSDR14Defaults() override { c.sdr14().GetSDR14Defaults(); }
    SpectrographCore& c;
};

// Run stop ends the schedule timer.
class RunSchedulesImpl final : public acquisition::RunSchedules {
public:
    explicit RunSchedulesImpl(SpectrographCore& core) : c(core) {}
    void stopScheduleTimer() override { c.services().controls.setTimerEnabled(ControlId::Timer1, false); }
    SpectrographCore& c;
};

// The run control for the parts built before it (charts, pipeline, correction controls).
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

// The correction controls for the parts built before them (charts, receiver selection, calibrator).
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
        : displayHooks(core),
          runWindow(core),
          runFiles(core),
          runCharts(core),
          runClock(core),
          pipelineLinks(core),
          correctionLinks(core),
          acq(core),
          runSchedules(core),
          runCommands(core),
          corrections(core) {}
    DisplayHooksImpl displayHooks;
    RunWindowImpl runWindow;
    RunFilesImpl runFiles;
    RunChartsImpl runCharts;
    RunClockImpl runClock;
    PipelineLinksImpl pipelineLinks;
    CorrectionLinksImpl correctionLinks;
    AcquisitionHooksImpl acq;
    RunSchedulesImpl runSchedules;
    RunCommandsLink runCommands;
    CorrectionsLink corrections;
};

AcquisitionAdapters::AcquisitionAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
AcquisitionAdapters::~AcquisitionAdapters() = default;

acquisition::DisplayHooks& AcquisitionAdapters::displayHooks() {
    return m_parts->displayHooks;
}
acquisition::RunWindow& AcquisitionAdapters::runWindow() {
    return m_parts->runWindow;
}
acquisition::RunFiles& AcquisitionAdapters::runFiles() {
    return m_parts->runFiles;
}
acquisition::RunCharts& AcquisitionAdapters::runCharts() {
    return m_parts->runCharts;
}
acquisition::RunClock& AcquisitionAdapters::runClock() {
    return m_parts->runClock;
}
acquisition::PipelineLinks& AcquisitionAdapters::pipelineLinks() {
    return m_parts->pipelineLinks;
}
acquisition::CorrectionLinks& AcquisitionAdapters::correctionLinks() {
    return m_parts->correctionLinks;
}
AcquisitionHooks& AcquisitionAdapters::hooks() {
    return m_parts->acq;
}
acquisition::RunSchedules& AcquisitionAdapters::runSchedules() {
    return m_parts->runSchedules;
}

void clearChartPictures(SpectrographCore& c) {
    c.waterfall().SetUpCharts();
    c.waterfall().ClearScreenBuffer();
    c.display().LastColumn = -1;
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

}  // namespace spectrograph::shell
