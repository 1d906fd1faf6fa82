/*
 * Composes the spectrograph's subsystems into one core: the constructor makes the adapters first,
 * then runs the build steps in an order where each object finds the ones it takes by reference
 * already made. Where two parts need each other, the link is closed later: through an adapter that
 * reaches a still empty pointer, a lambda that looks the member up when called, or a setter such
 * as attach. All of them work on the same state, held in the core's own members and in the
 * services passed in. During a run, sweeps leave the pipeline for the server and then the live
 * recorder, while records the client receives go into the sweep ring. Moving a build step or a
 * member declaration can leave a reference to an object that is not there yet or is already gone.
 */
#include "spectrograph/shell/wiring_core.h"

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
#include "spectrograph/datafiles/web_image_index.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/wiring_acquisition.h"
#include "spectrograph/shell/wiring_datafiles.h"
#include "spectrograph/shell/wiring_display.h"
#include "spectrograph/shell/wiring_instruments.h"
#include "spectrograph/shell/wiring_network.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

// The subsystems' neighbours, grouped by the subsystem whose vocabulary they translate.
class SpectrographCore::Adapters {
public:
    // Runs before any subsystem exists, so the voltmeter, run controller, corrections, data file
    // and recovery pointers passed here are all still empty. They go in as the pointers
    // themselves, not dereferenced, and the adapters find the objects once the build steps have
    // filled them. An adapter must therefore not use one of these parts in its own constructor.
    explicit Adapters(SpectrographCore& core)
        : display(core),
          acquisition({.clock = core.m_s.clock,
                       .ut = core.m_s.ut,
                       .voltmeter = core.m_voltmeter,
                       .runController = core.m_runController,
                       .corrections = core.m_corrections}),
          datafiles(core,
                    {.file = core.m_spsFile, .recovery = core.m_recovery, .corrections = core.m_corrections}),
          network(core),
          instruments(core.m_corrections) {}

    // Subsystems are given references into these members. The core declares m_adapters ahead of
    // its subsystem pointers, and members are destroyed in reverse order, so the adapters outlive
    // the subsystems that use them.
    DisplayAdapters display;
    AcquisitionAdapters acquisition;
    DataFileAdapters datafiles;
    NetworkAdapters network;
    InstrumentAdapters instruments;
};

// CoreServices consists mostly of references, so the move transfers only the factory functions;
// the objects referred to stay the caller's and must outlive the core. The subsystems are made in
// the body, not the initialiser list, because the build steps take the addresses of state members
// and of pointers that must already be constructed, even if empty.
SpectrographCore::SpectrographCore(CoreServices services) : m_s(std::move(services)) {
    m_adapters = std::make_unique<Adapters>(*this);
    // The server and the client first: the instruments, the data files, the receivers and run
    // control hold them; they are given their own neighbours once those exist (buildNetwork).
    buildServerAndClient();
    // The recorder, the saved-files log and the web image index next: the charts, the instruments,
    // the data files and run control hold them; run control holds the data files' save commands.
    buildRecording();
    // Needs the recorder, the file names and the web index from buildRecording, which the picture
    // saver takes by reference.
    buildCharts();
    // Needs the waterfall for the Icom host, the server and client beside it, and the live
    // recorder for the calibrator.
    buildInstruments();
    // Needs the waterfall, the colours and the picture saver for the data files' host. It must
    // come before the receivers, whose corrections and run control take the data file and the save
    // commands.
    buildDataFiles();
    // Everything run control is handed, from the save commands to the calibrator and the Icom, has
    // to exist by now.
    buildReceivers();
    // Completes the server and client made at the start: until this step they have no host, so
    // nothing may set them working earlier.
    buildNetwork();
    buildImageCommands();
}

// The Icom receiver and the noise calibrator, each on a serial port of its own.
void SpectrographCore::buildInstruments() {
    // Both objects receive the serial port factory and not a finished port, unlike the receiver's
    // two ports, which buildRunControl makes itself.
    Adapters& a = *m_adapters;
    m_icom = std::make_unique<instruments::IcomCoupling>(
        instruments::IcomCoupling::Services{m_s.run, m_s.settings, m_s.prompts, m_s.uiWait,
                                            a.instruments.makeIcomHost(*m_server, *m_client, *m_waterfall),
                                            m_s.log, m_s.makeSerialPort, *m_client, m_s.features.messenger});
    // The calibration tables come through the acquisition adapter because the correction controls
    // are built only later, in buildReceivers, and those in turn take this calibrator by
    // reference.
    m_calibrator = std::make_unique<instruments::CalibratorLink>(
        instruments::NoiseCalibrator::Services{m_s.settings, m_s.prompts, m_s.uiWait, m_s.clock, m_s.run,
                                               m_s.options, m_s.shell, a.instruments.calibratorHost(),
                                               m_s.log, a.acquisition.calibration(), *m_live},
        m_s.makeSerialPort);
}

// The waterfall comes first since the colours, the dual controls and the picture saver are all
// made from it. Run commands, corrections and data file chunks are passed as adapters, because the
// run controller, the correction controls and the data file do not exist yet.
void SpectrographCore::buildCharts() {
    Adapters& a = *m_adapters;
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    // The core passes itself as the display's neighbour, which is how a changed picture gets to
    // chartsChanged and from there to the callback set by setChartsChanged.
    m_waterfall = std::make_unique<display::Waterfall>(display::WaterfallDeps{
        run, m_display, m_times, run.correction, options.HOME, m_s.settings, m_s.prompts, controlModel(),
        *this, m_s.log, m_s.features.annotations, m_s.features.banners, a.datafiles.chunks(),
        a.acquisition.runCommands(), a.acquisition.corrections(), controls()});
    m_colours = std::make_unique<display::ColourControls>(*m_waterfall, shell.ColorFilesDir);
    m_dualControls = std::make_unique<acquisition::DualControls>(controlModel(), m_waterfall->colourPanel());
    m_pictureSaver = std::make_unique<display::PictureSaver>(
        *m_waterfall, run, m_display, m_times, shell, options, m_s.prompts, m_s.clipboard, m_s.clock,
        display::PictureSaverLinks{a.display.pictureNeighbours(), *m_names, *m_webIndex,
                                   m_s.features.bannerPictures, m_save, m_s.log, *m_live, *m_names});
    // This is what displayServices returns, so it has to be made before the constructor ends.
    m_displayServices = std::make_unique<display::WaterfallServices>(*m_waterfall, *m_colours);
}

// The order follows the references: the pipeline first, then the corrections, which take its
// statistics, then the receiver selection, which takes the corrections, and the run controller
// after all of them.
void SpectrographCore::buildReceivers() {
    Adapters& a = *m_adapters;
    const FeatureLinks& u = m_s.features;
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    // From here on the client's record callback has a ring to store into; called before this line
    // it would dereference an empty pointer.
    m_ring = std::make_unique<acquisition::SweepRing>(run, m_s.log);
    m_ring->showBacklogIn(controls());
    m_trace = std::make_unique<acquisition::RunTrace>();
    m_companions = std::make_unique<acquisition::CompanionPrograms>(m_s.launcher, m_s.finder, m_s.windows,
                                                                    shell.ProgramDir);
    // The pipeline is built before the voltmeter, the corrections and the run controller, so it is
    // given the adapters' links and run commands in their place. Its listeners are added in
    // buildNetwork.
    m_pipeline = std::make_unique<acquisition::SweepPipeline>(
        run, options, *m_waterfall, m_times, run.correction, m_s.log, a.acquisition.pipelineLinks(),
        controls(), *m_calibrator, a.acquisition.runCommands(), m_s.ut, u.informationStream, u.stripChart,
        *m_pictureSaver);
    // The data file is passed twice because it fills two separate places in the services. Run
    // commands again go through the adapter, as the run controller takes these corrections and so
    // has to be built after them.
    m_corrections = std::make_unique<acquisition::CorrectionControls>(acquisition::CorrectionServices{
        run, m_display, m_times, shell, options, m_s.settings, m_s.prompts, m_s.uiWait, *m_waterfall,
        *m_colours, m_pipeline->statistics(), m_s.ut, *m_spsFile, m_save, *m_calibrator, m_s.log,
        a.acquisition.runCommands(), *m_spsFile, controls()});
    m_selection = std::make_unique<acquisition::ReceiverSelection>(
        run, m_s.settings, m_s.prompts, m_s.log, m_display, m_pipeline->statistics(), u.stripChart, *m_icom,
        *m_waterfall, *m_colours, *m_corrections, controls());
    // Takes two members of the pipeline's statistics, so it cannot be built before the pipeline.
    m_voltmeter = std::make_unique<instruments::Voltmeter>(run, m_pipeline->statistics().ShowVoltmeter,
                                                           m_pipeline->statistics().VoltageFreq);
    buildRunControl();
}

// The controller and its receivers need each other. The controller is built first, without
// receivers; the serial and bridge receivers then take its hooks and the controller itself, and
// each receiver, the SDR-14 included, is handed back through a setter. Until its setter has run,
// the controller has no such receiver.
void SpectrographCore::buildRunControl() {
    Adapters& a = *m_adapters;
    const FeatureLinks& u = m_s.features;
    auto& run = m_s.run;
    // Gathers in one object what the run controller uses of the other subsystems. It names the
    // members by designated initialisers, which must keep the order in which RunNeighbours
    // declares them.
    const acquisition::RunNeighbours neighbours{.pipeline = *m_pipeline,
                                                .dataDirectory = *m_names,
                                                .saves = acquisition::RunSaveParts(*m_saveCommands),
                                                .loadedFile = *m_spsFile,
                                                .charts = acquisition::RunChartParts(*m_waterfall),
                                                .server = acquisition::RunServerParts(*m_server),
                                                .client = acquisition::RunClientParts(*m_client),
                                                .clock = a.acquisition.runClock(),
                                                .annotations = u.annotations,
                                                .banners = u.banners,
                                                .pictures = *m_pictureSaver,
                                                .dualControls = *m_dualControls,
                                                .informationStream = u.informationStream,
                                                .publisher = u.publisher,
                                                .corrections = *m_corrections,
                                                .stripChart = u.stripChart,
                                                .messenger = u.messenger,
                                                .calibrator = *m_calibrator,
                                                .icom = *m_icom,
                                                .controls = controls(),
                                                .live = acquisition::RunLiveParts(*m_live)};
    m_runController = std::make_unique<acquisition::RunController>(
        run, m_display, m_times, m_s.shell, m_s.options, *m_ring, *m_trace, *m_selection,
        acquisition::RunController::Services{m_s.settings, m_s.clock, m_s.ut, m_s.prompts, m_s.uiWait,
                                             m_s.log, neighbours, *m_companions, m_runButtons});
    // The core owns both ports and the receiver only refers to them. They are declared before
    // m_serial, so they are destroyed after it.
    m_msComm1 = m_s.makeSerialPort();
    m_msComm2 = m_s.makeSerialPort();
    m_serial = std::make_unique<acquisition::SerialReceiver>(
        run, *m_ring, *m_msComm1, *m_msComm2,
        acquisition::SerialReceiver::Services{m_s.settings, m_s.clock, m_s.prompts, m_s.uiWait, m_s.log,
                                              m_runController->hooks(), *m_server, *m_runController});
    // The trace is looked up through the core at each record. It is declared before m_serial and
    // so is still there for as long as the receiver can call this.
    m_serial->setTraceSink([this](QByteArrayView record) { m_trace->record(record); });
    m_runController->setSerialReceiver(m_serial.get());
    // The same ownership as for the serial ports: the core keeps the socket, and the bridge
    // receiver, declared after it, goes first.
    m_bridgeSocket = m_s.makeSocket();
    m_bridge = std::make_unique<acquisition::BridgeReceiver>(
        run, *m_ring, *m_trace, m_s.log, m_runController->hooks(), *m_runController, *m_bridgeSocket);
    m_runController->setBridgeReceiver(m_bridge.get());
    // An empty std::function tests false and selects the default device. If a factory was
    // supplied, its result is used as it is, with no fallback to the default.
    m_sdr14Device = m_s.makeSdr14 ? m_s.makeSdr14() : acquisition::makeSdr14Device();
    m_sdr14 = std::make_unique<acquisition::Sdr14Receiver>(run, *m_ring, *m_sdr14Device, m_s.settings,
                                                           m_s.log, m_s.uiWait);
    m_runController->setSdr14Receiver(m_sdr14.get());
    // Must follow the SDR-14 receiver, since the hooks are made from it and the ring.
    // acquisitionHooks has nothing to return before this.
    a.acquisition.makeHooks(*m_ring, *m_sdr14);
}

// The recorder, the names and the web index depend on no chart or data file object at
// construction, which lets them be built this early.
void SpectrographCore::buildRecording() {
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    // The two lambdas stand in for the data file and the names, which are both built after the
    // recorder. They read the members when called, so the recorder must not ask for notes or a
    // file name before m_names and m_spsFile are set.
    m_live = std::make_unique<datafiles::LiveRecorder>(
        m_s.run, shell, m_data, m_times, m_save, options, m_s.log, m_runButtons, m_s.uiWait,
        [this](int64_t sweeps) { return m_spsFile->GetModifiedNotes(sweeps); },
        [this](double start) { return m_names->nameDataFileAt(start); }, m_s.ut);
    m_names =
        std::make_unique<datafiles::DataFileNames>(shell, options, m_display, m_data, m_times, m_save,
                                                   m_s.settings, m_s.clock, m_s.ut, m_s.log, controls());
    m_webIndex = std::make_unique<datafiles::WebImageIndex>(m_s.shell, m_save, m_s.prompts, m_s.log,
                                                            pictureCommentReader());
}

// SpsFile comes first because the exports, the save commands and the recovery all take it by
// reference. It needs the recovery itself, which is built last here, and therefore gets the
// adapter's version.
void SpectrographCore::buildDataFiles() {
    Adapters& a = *m_adapters;
    const datafiles::DataFileHost host =
        a.datafiles.host(m_s.log, m_s.features.annotations, m_s.features.banners, *m_server, *m_waterfall,
                         *m_colours, *m_pictureSaver, *m_names, a.acquisition.runCommands(),
                         a.acquisition.calibration(), controls(), m_runButtons);
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    m_spsFile = std::make_unique<datafiles::SpsFile>(run, shell, options, m_display, m_data, m_times, m_save,
                                                     m_s.settings, m_s.prompts, m_s.uiWait, host,
                                                     a.datafiles.recovery(), *m_live);
    // Makes the object that datafileServices returns; it takes the data file by reference and so
    // cannot be made with the other adapters.
    a.datafiles.makeServices(*m_spsFile, *m_names);
    // The exports and the header editor first: the save commands start the CSV export, the
    // recovery edits the header.
    buildExports();
    // Shares the log, window, controls, run buttons and pictures of the host built above, so the
    // save commands and the data file report to the same places.
    m_saveCommands = std::make_unique<datafiles::SaveCommands>(
        run, shell, m_data, m_save, options, m_display, m_s.settings, m_s.prompts, m_s.clock, host.log,
        host.window, host.controls, host.runButtons, host.pictures, *m_csvExport, *m_spsFile, *m_live,
        *m_names);
    // The recovery gets just the one function it needs from the save commands, not the whole
    // object.
    m_recovery = std::make_unique<datafiles::LiveRecovery>(
        run, shell, m_data, m_s.settings, m_s.prompts, host.log, *m_fileInfo, host.commands, *m_spsFile,
        [this](const QString& p) { return m_saveCommands->GetSaveFileName(p); });
}

void SpectrographCore::buildExports() {
    auto& run = m_s.run;
    m_noWindows = std::make_unique<datafiles::NullDataFileWindows>();
    m_windows = m_noWindows.get();
    m_csvExport = std::make_unique<datafiles::CsvExport>(run, m_save, m_s.settings, m_s.prompts, *m_spsFile,
                                                         *m_windows, controls(), m_s.log,
                                                         [this] { return m_spsFile->csvSource(); });
    // The CSV export and the save commands refer to each other. The export is made first, and this
    // lambda looks up m_saveCommands at call time, since it is still empty here.
    m_csvExport->setCommands([this] { m_saveCommands->CheckForExport(); },
                             [this] { return m_spsFile->chartShowsLoadedFile(); });
    m_hvdExport = std::make_unique<datafiles::HvdExport>(run, m_s.prompts, *m_windows, controls(), m_s.log,
                                                         [this] { return m_spsFile->hvdSource(); });
    m_headerEditor = std::make_unique<datafiles::HeaderEditor>(
        datafiles::HeaderEditTargets{run, m_data, m_save, m_s.options.BannerInUse}, m_s.settings, m_s.prompts,
        m_s.shell);
    // Comes after the header editor, which it takes by reference.
    m_fileInfo = std::make_unique<datafiles::FileInfo>(run, m_s.shell, m_data, m_times, *m_spsFile,
                                                       m_s.prompts, *m_headerEditor, *m_windows, controls());
}

// The window pointer is not owned, so the caller keeps the windows alive while the core can use
// them. Each of the three objects was given the earlier windows when built and has to be switched
// separately; a new user of the windows needs a line here too, or it stays with the old ones.
void SpectrographCore::setDataFileWindows(datafiles::DataFileWindows& windows) {
    m_windows = &windows;
    m_fileInfo->setWindows(windows);
    m_csvExport->setWindow(windows);
    m_hvdExport->setWindow(windows);
}

// Both get only outside services and the core's own state here, which is why they can be built
// first.
void SpectrographCore::buildServerAndClient() {
    auto& run = m_s.run;
    m_server = std::make_unique<network::NetServer>(
        network::NetServer::Services{run, m_s.options, m_s.shell, m_net, m_s.settings, m_s.clock, m_s.log,
                                     m_s.makeListener, m_s.uiWait, m_save});
    // Received records take the way of the receivers' data, into the sweep ring. The ring is built
    // much later, so the callback goes through the member and not a reference to the ring.
    m_client = std::make_unique<network::NetClient>(network::NetClient::Services{
        run, m_s.options, m_s.shell, m_net, m_data, m_s.settings, m_s.prompts, m_s.clock, m_s.log,
        [this](QByteArrayView record) { m_ring->store(record); }, m_s.uiWait, m_s.makeSocket});
}

void SpectrographCore::buildNetwork() {
    Adapters& a = *m_adapters;
    const FeatureLinks& u = m_s.features;
    // One host serves the server, the client and the modes, so all three see the same neighbours.
    // Nearly everything in it comes from buildReceivers or before, which fixes this step's place
    // after the run controller.
    const network::NetworkHost host{.charts = a.network.charts(),
                                    .colours = *m_colours,
                                    .description = a.network.description(),
                                    .corrections = *m_corrections,
                                    .receivers = *m_serial,
                                    .publisher = u.publisher,
                                    .banners = u.banners,
                                    .average = m_pipeline->statistics(),
                                    .annotations = u.annotations,
                                    .icom = *m_icom,
                                    .calibrator = *m_calibrator,
                                    .runButtons = m_runController->runButtons(),
                                    .drawnCharts = network::NetChartParts(*m_waterfall),
                                    .runCommands = *m_runController,
                                    .controls = controls(),
                                    .live = network::NetLiveParts(*m_live),
                                    .saves = network::NetSaveParts(*m_saveCommands)};
    m_server->attach(host);
    m_client->attach(host, *m_runController);
    // Each accepted sweep goes to the clients first, then to the recording.
    m_pipeline->addListener(*m_server);
    // The recorder is registered twice, once for sweeps and once for the end of the run. The
    // server is registered for sweeps only.
    m_pipeline->addListener(*m_live);
    m_pipeline->addRunEndListener(*m_live);
    // Built last because it takes the server and the client, both of which have their host by now.
    // The destructor releases it first for the same reason.
    m_modes = std::make_unique<network::NetworkModes>(network::NetworkModes::Services{
        m_s.run, m_s.options, m_s.shell, m_net, m_s.settings, m_s.log, host, *m_server, *m_client});
}

// The picture menu's commands.
void SpectrographCore::buildImageCommands() {
    // Needs only the picture saver from buildCharts, so nothing else depends on this step being
    // last.
    m_pictureCommands = std::make_unique<display::PictureCommands>(*m_pictureSaver, m_s.shell, m_s.options,
                                                                   m_s.settings, m_s.prompts);
}

// The controller and the client each keep their own setting, so both must be told on every change,
// also when null is passed to switch synchronisation off. The core does not own the object; the
// caller keeps it alive or passes null before it goes.
void SpectrographCore::setClockSync(ClockSync* clockSync) {
    m_clockSync = clockSync;
    m_runController->setClockSync(clockSync);
    m_client->setClock(clockSync);
}

SpectrographCore::~SpectrographCore() {
    // Sockets and ports close before the objects that listen to them go.
    m_modes.reset();
    // The client's record callback uses the ring, and the client was attached to the run
    // controller. Both are ordinary members destroyed after this body, so they still exist here.
    m_client.reset();
    m_server.reset();
    // Done in the body while every other subsystem still stands, because the recorder's callbacks
    // reach the data file and the names.
    m_live->closeLiveSaveFile();
}

// The state:: qualifier matters: the shell namespace declares a SessionLog class of its own, and
// this returns the one the subsystems were given.
state::SessionLog& SpectrographCore::sessionLog() {
    return m_s.log;
}
// Gives out the window controls by their ControlSurface base. The build steps use it as well, so
// it has to work before any subsystem exists, and it does as it depends on m_s alone.
state::ControlSurface& SpectrographCore::controls() {
    return m_s.controls;
}
AcquisitionHooks& SpectrographCore::acquisitionHooks() {
    return m_adapters->acquisition.hooks();
}
display::DisplayServices& SpectrographCore::displayServices() {
    return *m_displayServices;
}
datafiles::DatafileServices& SpectrographCore::datafileServices() {
    return m_adapters->datafiles.services();
}
// The network modes object is itself the implementation of these services.
network::NetworkServices& SpectrographCore::networkServices() {
    return *m_modes;
}

}  // namespace spectrograph::shell
