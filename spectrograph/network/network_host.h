#pragma once
// What the server, the client and the mode switches need of the main window and of the other
// subsystems: the controls (addressed by ControlId), the chart a client is sent, the owners the
// server's frames change and the instruments a client may steer. The network's own interfaces
// are here; those a lower subsystem implements live in state/. One small interface per concern.

#include <QString>

#include <vector>

#include "spectrograph/state/average_column.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/live_save_button.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/receiver_remote.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/server_corrections.h"
#include "spectrograph/state/station_header.h"

namespace spectrograph::network {

// The chart as the server describes it to a client: the station from the data in hand, the
// band's boxes, the program's version, the colours and the correction arrays.
struct ServerParameters : state::StationDescription {
    QString lowFText = QStringLiteral("20");  // txtLowF, MHz
    QString hiFText = QStringLiteral("30");   // txtHiF, MHz
    QString version;                          // VersionString
    double colorOffset = 0;
    double colorOffset2 = 0;
    double colorGain = 1;
    double colorGain2 = 1;
    bool correctionLoaded = false;
    bool applyCorrection = false;
    std::vector<double> correction;  // index 0..NumChannels
    std::vector<double> correction2;
    QString correctionFileName;
};

using state::AntennaField;
using state::HeaderField;
using state::ServerChoice;

// The frequency boxes over the charts and the charts' movie mode.
class NetCharts {
public:
    virtual ~NetCharts() = default;
    // txtHiF or txtLowF (MHz text).
    virtual void setFrequencyBox(bool high, const QString& mhzText) = 0;
    virtual void setMovieMode(bool on) = 0;
};

// The chart the server describes to each client that connects or asks.
class ChartDescription {
public:
    virtual ~ChartDescription() = default;
    virtual ServerParameters serverParameters() const = 0;
};

// The clock synchronisation around the runs of the server's sweeps.
class NetClock {
public:
    virtual ~NetClock() = default;
    // A connection to a server: the run-start report and the clock update.
    virtual void prepareClockForRun() = 0;
};

// The noise calibrator's remote start.
class NetCalibrator {
public:
    virtual ~NetCalibrator() = default;
    virtual void RunCal() = 0;
};

// The charts laid out for the run's geometry and drawn from the screen buffer.
struct NetChartParts {
    template <class Charts>
    explicit NetChartParts(Charts& charts) : setUp(charts), drawing(charts) {}
    state::ChartSetUp& setUp;
    state::ChartDrawing& drawing;
};

// The save commands: the save state and the live-save button.
struct NetSaveParts {
    template <class Saves>
    explicit NetSaveParts(Saves& saves) : saved(saves), liveSaveButton(saves) {}
    state::SavedData& saved;
    state::LiveSaveButton& liveSaveButton;
};

// The live recording and the station header it writes.
struct NetLiveParts {
    template <class Live>
    explicit NetLiveParts(Live& live) : recording(live), stationHeader(live) {}
    state::LiveRecording& recording;
    state::StationHeader& stationHeader;
};

// Everything the server, the client and the mode switches reach, by concern; an object that
// answers several concerns is given once, as one part.
struct NetworkHost {
    NetCharts& charts;
    state::ChartColours& colours;
    ChartDescription& description;
    state::ServerCorrections& corrections;
    state::ReceiverRemote& receivers;
    state::Publisher& publisher;
    state::ChartBanners& banners;
    state::AverageColumn& average;
    state::ChartAnnotations& annotations;
    state::IcomRadio& icom;
    NetCalibrator& calibrator;
    state::RunButtons& runButtons;
    NetChartParts drawnCharts;
    state::RunCommands& runCommands;
    state::ControlSurface& controls;
    NetLiveParts live;
    NetSaveParts saves;
};

}  // namespace spectrograph::network
