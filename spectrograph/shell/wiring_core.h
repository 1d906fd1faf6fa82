#pragma once
// The spectrograph's subsystems composed over one set of state: the charts, the receivers and
// the run control, the data files and live recording, the server and the client. The adapters
// each subsystem asks of its neighbours live beside it (wiring_acquisition.cpp, wiring_network.cpp
// ...). No widget is touched; the forms attach to it.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/shell/window_controls.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/messenger.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace common {
class WindowTitleSource;
}
namespace platform {
class Clipboard;
class Clock;
class ProcessFinder;
class ProcessLauncher;
class SerialPort;
class SettingsStore;
class TcpListener;
class TcpSocket;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace spectrograph::display {
class BannerPictures;
class ColourControls;
class ControlModel;
class DisplayServices;
class PictureCommands;
class PictureSaver;
class Waterfall;
}  // namespace spectrograph::display
namespace spectrograph::acquisition {
class DualControls;
class RunStripChart;
class BridgeReceiver;
class CalibratorView;
class CorrectionControls;
class CompanionPrograms;
class ReceiverSelection;
class RunController;
class RunTrace;
class Sdr14Device;
class Sdr14Receiver;
class SerialReceiver;
class SweepPipeline;
class SweepRing;
}  // namespace spectrograph::acquisition
namespace spectrograph::datafiles {
class CsvExport;
class DataFileNames;
class DataFileWindows;
class DatafileServices;
class FileInfo;
class HeaderEditor;
class HvdExport;
class NullDataFileWindows;
class LiveRecorder;
class LiveRecovery;
class SaveCommands;
class SpsFile;
class WebImageIndex;
}  // namespace spectrograph::datafiles
namespace spectrograph::instruments {
class CalibratorLink;
class IcomCoupling;
class Voltmeter;
}  // namespace spectrograph::instruments
namespace spectrograph::network {
class NetClient;
class NetServer;
class NetworkModes;
class NetworkServices;
}  // namespace spectrograph::network

namespace spectrograph::shell {

class AcquisitionHooks;
class ClockSync;
class SessionLog;

// Features whose objects main.cpp makes outside the core: the publisher, the information reader,
// the annotations, the banners and the strip-chart links. Each is asked for by run control and,
// where it is, by the network code.
struct FeatureLinks {
    state::ChartAnnotations& annotations;
    state::ChartBanners& banners;
    const display::BannerPictures& bannerPictures;
    state::InformationStream& informationStream;
    state::Publisher& publisher;
    acquisition::RunStripChart& stripChart;
    state::Messenger& messenger;
};

// Everything from outside the program's logic that the subsystems need.
struct CoreServices {
    state::RunState& run;
    state::ShellState& shell;
    state::ShellOptions& options;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    platform::UiWait& uiWait;
    // The main window: its controls' state in the control model, the window's own members.
    WindowControls& controls;
    // The session log and the status line, as every subsystem reports to them.
    state::SessionLog& log;
    const state::UtTime& ut;
    platform::ProcessLauncher& launcher;
    platform::ProcessFinder& finder;
    const common::WindowTitleSource& windows;
    // The receiver port's two serial controls.
    std::function<std::unique_ptr<platform::SerialPort>()> makeSerialPort;
    std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
    std::function<std::unique_ptr<platform::TcpListener>()> makeListener;
    // The SDR-14 device; empty gives the platform's (none on this system).
    std::function<std::unique_ptr<acquisition::Sdr14Device>()> makeSdr14;
    FeatureLinks features;
    platform::Clipboard& clipboard;
};

// The core tells the forms when the charts' pictures changed.
class SpectrographCore final : public display::DisplayNeighbours {
public:
    explicit SpectrographCore(CoreServices services);
    ~SpectrographCore() override;
    SpectrographCore(const SpectrographCore&) = delete;
    SpectrographCore& operator=(const SpectrographCore&) = delete;

    // The services start-up, keys and shutdown call.
    state::ControlSurface& controls();
    AcquisitionHooks& acquisitionHooks();
    display::DisplayServices& displayServices();
    datafiles::DatafileServices& datafileServices();
    network::NetworkServices& networkServices();

    // State owned here.
    state::DisplayState& display() { return m_display; }
    // The data in hand's sweep count and times: the pipeline advances them during a run, the
    // loader sets them for a file; everything else reads them.
    state::RunTimes& times() { return m_times; }
    state::CorrectionState& correction() { return m_s.run.correction; }
    state::CurrentData& data() { return m_data; }
    state::SaveState& save() { return m_save; }
    state::NetworkState& net() { return m_net; }
    state::RunState& run() { return m_s.run; }
    state::ShellOptions& options() { return m_s.options; }
    state::ShellState& shell() { return m_s.shell; }
    platform::SettingsStore& settings() { return m_s.settings; }
    platform::UserPrompts& prompts() { return m_s.prompts; }
    platform::UiWait& uiWait() { return m_s.uiWait; }

    // The subsystems.
    display::ControlModel& controlModel() { return m_s.controls.model(); }
    display::Waterfall& waterfall() { return *m_waterfall; }
    display::ColourControls& colours() { return *m_colours; }
    acquisition::SweepRing& ring() { return *m_ring; }
    acquisition::RunTrace& trace() { return *m_trace; }
    acquisition::ReceiverSelection& selection() { return *m_selection; }
    acquisition::RunController& runController() { return *m_runController; }
    acquisition::SweepPipeline& pipeline() { return *m_pipeline; }
    acquisition::CorrectionControls& corrections() { return *m_corrections; }
    acquisition::SerialReceiver& serial() { return *m_serial; }
    acquisition::BridgeReceiver& bridge() { return *m_bridge; }
    acquisition::Sdr14Receiver& sdr14() { return *m_sdr14; }
    instruments::Voltmeter& voltmeter() { return *m_voltmeter; }
    instruments::IcomCoupling& icom() { return *m_icom; }
    instruments::CalibratorLink& calibrator() { return *m_calibrator; }
    datafiles::SpsFile& spsFile() { return *m_spsFile; }
    datafiles::DataFileNames& names() { return *m_names; }
    datafiles::LiveRecorder& live() { return *m_live; }
    datafiles::SaveCommands& saveCommands() { return *m_saveCommands; }
    datafiles::LiveRecovery& recovery() { return *m_recovery; }
    datafiles::CsvExport& csvExport() { return *m_csvExport; }
    datafiles::HvdExport& hvdExport() { return *m_hvdExport; }
    datafiles::FileInfo& fileInfo() { return *m_fileInfo; }
    // The export options, channel picker and header editor windows (until set, each answers Cancel).
    void setDataFileWindows(datafiles::DataFileWindows& windows);
    network::NetServer& server() { return *m_server; }
    network::NetClient& client() { return *m_client; }
    network::NetworkModes& modes() { return *m_modes; }
    display::PictureSaver& pictures() { return *m_pictureSaver; }
    display::PictureCommands& pictureCommands() { return *m_pictureCommands; }
    datafiles::WebImageIndex& webIndex() { return *m_webIndex; }

    // The clock synchronisation that runs use around their start and stop (none: no clock updates).
    // The client prepares it at each connection, as a run start does.
    void setClockSync(ClockSync* clockSync);
    ClockSync* clockSync() const { return m_clockSync; }
    // The outside services the core was made with.
    CoreServices& services() { return m_s; }
    // The session log and the status line as the subsystems report to them.
    state::SessionLog& sessionLog();

    // Called whenever the charts' pictures changed (the forms repaint).
    void setChartsChanged(std::function<void()> changed) { m_chartsChanged = std::move(changed); }
    void chartsChanged() override {
        if (m_chartsChanged)
            m_chartsChanged();
    }

private:
    class Adapters;
    void buildInstruments();
    void buildCharts();
    void buildReceivers();
    void buildRunControl();
    void buildRecording();
    void buildDataFiles();
    void buildExports();
    void buildServerAndClient();
    void buildNetwork();
    void buildImageCommands();

    CoreServices m_s;
    state::DisplayState m_display;
    state::RunTimes m_times;
    state::CurrentData m_data;
    state::SaveState m_save;
    state::NetworkState m_net;
    // cmdStart and cmdXsave: set by run control and by the data files.
    state::RunButtons m_runButtons;
    std::function<void()> m_chartsChanged;
    ClockSync* m_clockSync = nullptr;

    std::unique_ptr<Adapters> m_adapters;
    std::unique_ptr<display::Waterfall> m_waterfall;
    std::unique_ptr<display::ColourControls> m_colours;
    std::unique_ptr<acquisition::DualControls> m_dualControls;
    std::unique_ptr<display::PictureSaver> m_pictureSaver;
    std::unique_ptr<display::DisplayServices> m_displayServices;
    std::unique_ptr<acquisition::SweepRing> m_ring;
    std::unique_ptr<acquisition::RunTrace> m_trace;
    std::unique_ptr<acquisition::ReceiverSelection> m_selection;
    std::unique_ptr<acquisition::CompanionPrograms> m_companions;
    std::unique_ptr<acquisition::RunController> m_runController;
    std::unique_ptr<acquisition::SweepPipeline> m_pipeline;
    std::unique_ptr<acquisition::CorrectionControls> m_corrections;
    std::unique_ptr<platform::SerialPort> m_msComm1, m_msComm2;
    std::unique_ptr<acquisition::SerialReceiver> m_serial;
    std::unique_ptr<platform::TcpSocket> m_bridgeSocket;
    std::unique_ptr<acquisition::BridgeReceiver> m_bridge;
    std::unique_ptr<acquisition::Sdr14Device> m_sdr14Device;
    std::unique_ptr<acquisition::Sdr14Receiver> m_sdr14;
    std::unique_ptr<instruments::Voltmeter> m_voltmeter;
    std::unique_ptr<instruments::IcomCoupling> m_icom;
    std::unique_ptr<instruments::CalibratorLink> m_calibrator;
    std::unique_ptr<datafiles::SpsFile> m_spsFile;
    std::unique_ptr<datafiles::DataFileNames> m_names;
    std::unique_ptr<datafiles::LiveRecorder> m_live;
    std::unique_ptr<datafiles::SaveCommands> m_saveCommands;
    std::unique_ptr<datafiles::LiveRecovery> m_recovery;
    std::unique_ptr<datafiles::NullDataFileWindows> m_noWindows;
    datafiles::DataFileWindows* m_windows = nullptr;
    std::unique_ptr<datafiles::CsvExport> m_csvExport;
    std::unique_ptr<datafiles::HvdExport> m_hvdExport;
    std::unique_ptr<datafiles::HeaderEditor> m_headerEditor;
    std::unique_ptr<datafiles::FileInfo> m_fileInfo;
    std::unique_ptr<network::NetServer> m_server;
    std::unique_ptr<network::NetClient> m_client;
    std::unique_ptr<network::NetworkModes> m_modes;
    std::unique_ptr<display::PictureCommands> m_pictureCommands;
    std::unique_ptr<datafiles::WebImageIndex> m_webIndex;
};

}  // namespace spectrograph::shell
