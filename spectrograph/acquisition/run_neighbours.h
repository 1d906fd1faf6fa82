#pragma once
// What run control and the sweep timer ask of the rest of the program, one small interface per
// concern. The program wires each to its owner.

#include <QByteArray>
#include <QString>
#include <functional>

#include <cstdint>
#include "spectrograph/acquisition/run_network.h"
#include "spectrograph/acquisition/strip_chart.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/live_save_button.h"
#include "spectrograph/state/messenger.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/station_header.h"

namespace spectrograph::acquisition {

// The main window's frequency boxes.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    // The frequency boxes txtHiF / txtLowF (MHz text).
    virtual QString frequencyBoxText(bool high) const = 0;
    virtual void setFrequencyBoxText(bool high, const QString& text) = 0;
};

// The per-sweep pipeline the sweep timer drains into.
class SweepProcessor {
public:
    virtual ~SweepProcessor() = default;
    virtual void ProcessScan(const QByteArray& record) = 0;
    // Bad-sweep counts, UnsavedData and the averaging sums start again.
    virtual void resetPipelineForRun() = 0;
};

// The data files of the run.
class RunFiles {
public:
    virtual ~RunFiles() = default;
    virtual bool CheckDataDirectory() = 0;
    virtual void mnuSave_Click() = 0;
    virtual bool saveOnConnectChecked() const = 0;
    virtual bool SaveOnDemand() const = 0;
    virtual void clearLoadedFileName() = 0;
    // The run's time zone and notes into FileHeader, after the station's identity.
    virtual void takeRunNotes(int16_t timeZone, const QString& notes) = 0;
    // Days per sweep of a run.
    virtual double CalcRate(int32_t numSweeps, double startObTime, double endObTime) const = 0;
};

// Days per sweep: the measured period from ten sweeps on, a fixed one before.
inline double runSweepPeriod(int32_t numSweeps, double startObTime, double endObTime) {
    return numSweeps > 9 ? (endObTime - startObTime) / numSweeps : 1.075E-6;
}

// The waterfall charts.
class RunCharts {
public:
    virtual ~RunCharts() = default;
    // Set-up, an empty screen buffer and no column drawn yet.
    virtual void clearChartPictures() = 0;
    virtual void DrawTic() = 0;
    virtual QString bannerInUse(int which) const = 0;
    virtual void setBannerInUse(int which, const QString& text) = 0;
};

// UT, the clock synchronisation and fixed waits.
class RunClock {
public:
    virtual ~RunClock() = default;
    virtual double TimeZoneOffsetHours() const = 0;
    virtual void UpdateClock() = 0;
    virtual void InitSyncOnRun() = 0;
    virtual void keepClockAutoUpdate() = 0;
    virtual void restoreClockAutoUpdate() = 0;
    virtual double clockCorrectionMs() const = 0;
    // A fixed short wait that ends only at its deadline or at program exit.
    virtual void Pause(double seconds) = 0;
};

// The controls of a two-receiver run: bottom charts, offset sliders, second receiver's panel.
class RunDualControls {
public:
    virtual ~RunDualControls() = default;
    virtual void showBottomCharts() = 0;
    virtual void setOffsetSliderMaximum(int which, int maximum) = 0;
    virtual void showDualControls() = 0;
};

// The noise calibrator around a run.
class RunCalibrator {
public:
    virtual ~RunCalibrator() = default;
    // Ends a measuring window in progress (the calibrator's Cancel).
    virtual void cancelCalibration() = 0;
    // Shows the calibrator and arms its delayed calibration.
    virtual void armDelayedCalibration() = 0;
    // The step of the calibrator run in progress (16 when none).
    virtual int calibratorStep() const = 0;
};

// The schedule timer (Timer1).
class RunSchedules {
public:
    virtual ~RunSchedules() = default;
    virtual void stopScheduleTimer() = 0;
};

// Everything run control reaches, by concern.
struct RunNeighbours {
    RunWindow& window;
    SweepProcessor& pipeline;
    RunFiles& files;
    RunCharts& charts;
    RunServer& serverRun;
    RunClient& clientRun;
    RunClock& clock;
    state::ChartAnnotations& annotations;
    state::ChartBanners& banners;
    state::PictureSaves& pictures;
    RunDualControls& dualControls;
    state::InformationStream& informationStream;
    state::Publisher& publisher;
    state::RunCorrections& corrections;
    RunStripChart& stripChart;
    state::Messenger& messenger;
    RunCalibrator& calibrator;
    state::IcomRadio& icom;
    RunSchedules& schedules;
    state::ClientLink& clients;
    state::ServerLink& server;
    state::ChartSetUp& chartSetUp;
    state::ControlSurface& controls;
    state::LiveRecording& recording;
    state::SavedData& saved;
    state::LiveSaveButton& liveSaveButton;
    state::StationHeader& stationHeader;
};

}  // namespace spectrograph::acquisition
