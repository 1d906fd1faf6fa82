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
#include "spectrograph/state/data_directory.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/live_save_button.h"
#include "spectrograph/state/loaded_file.h"
#include "spectrograph/state/messenger.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_charts.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/save_file_command.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/station_header.h"

namespace spectrograph::acquisition {

// The per-sweep pipeline the sweep timer drains into, and the owner of the run's times.
class SweepProcessor {
public:
    virtual ~SweepProcessor() = default;
    virtual void ProcessScan(const QByteArray& record) = 0;
    // A loaded file's sweep through the pipeline: drawn and announced, the times left to the loader.
    virtual void replayScan(const QByteArray& record) = 0;
    // A run is being started: its start until the first sweep (the live files started with it are
    // named after it).
    virtual void beginRun(double startTime) = 0;
    // The run's sweep count, the bad-sweep counts, UnsavedData and the averaging sums start again.
    virtual void resetPipelineForRun() = 0;
    // The clock was set at the stop: the run's end moves by the correction.
    virtual void correctRunEnd(double correctionMs) = 0;
};

// The zone of the clock.
class RunClock {
public:
    virtual ~RunClock() = default;
    virtual double TimeZoneOffsetHours() const = 0;
};

// The clock synchronisation around a run (a program may run without one).
class RunClockSync {
public:
    virtual ~RunClockSync() = default;
    virtual void InitSyncOnRun() = 0;
    virtual void UpdateClock() = 0;
    // Run start keeps the client's auto update and switches it off; run stop puts it back.
    virtual void keepAutoUpdate() = 0;
    virtual void restoreAutoUpdate() = 0;
    // The correction (ms) of the client's last update.
    virtual double correctionMs() const = 0;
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

// The charts as run control reaches them: drawn for the run and laid out for its geometry.
struct RunChartParts {
    template <class Charts>
    explicit RunChartParts(Charts& charts) : run(charts), setUp(charts) {}
    state::RunCharts& run;
    state::ChartSetUp& setUp;
};

// The server: the run's commands to it and its connected clients.
struct RunServerParts {
    template <class Server>
    explicit RunServerParts(Server& server) : run(server), clients(server) {}
    RunServer& run;
    state::ClientLink& clients;
};

// The client: the run's commands to it and its connection to the server.
struct RunClientParts {
    template <class Client>
    explicit RunClientParts(Client& client) : run(client), link(client) {}
    RunClient& run;
    state::ServerLink& link;
};

// The save commands: the data file saved on request, the save state and the live-save button.
struct RunSaveParts {
    template <class Saves>
    explicit RunSaveParts(Saves& saves) : file(saves), saved(saves), liveSaveButton(saves) {}
    state::SaveFileCommand& file;
    state::SavedData& saved;
    state::LiveSaveButton& liveSaveButton;
};

// The live recording and the station header it writes.
struct RunLiveParts {
    template <class Live>
    explicit RunLiveParts(Live& live) : recording(live), stationHeader(live) {}
    state::LiveRecording& recording;
    state::StationHeader& stationHeader;
};

// Everything run control reaches, by concern; an object that answers several concerns is given
// once, as one part.
struct RunNeighbours {
    SweepProcessor& pipeline;
    state::DataDirectory& dataDirectory;
    RunSaveParts saves;
    state::LoadedFile& loadedFile;
    RunChartParts charts;
    RunServerParts server;
    RunClientParts client;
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
    state::ControlSurface& controls;
    RunLiveParts live;
};

}  // namespace spectrograph::acquisition
