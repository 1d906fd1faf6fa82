/*
 * Carries a run from the Start button to its end. cmdStart_Click reads the button's caption to
 * choose between startHalf and stopHalf. A start checks the data directory, selects the stored
 * receiver and prepares the controls, then either asks a server to start or has a ReceiverStart
 * bring up the local receiver. InitScanning resets the state kept in RunState and DisplayState,
 * and completeStart turns the sweep timer on. StopChart takes the run down again, for failed
 * starts and the sweep timer too. Waits inside these steps let events in, so StartingRun, Scanning
 * and Stopping are set ahead of them.
 */
#include "spectrograph/acquisition/run_control.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/companion_programs.h"
#include "spectrograph/acquisition/correction_settings.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/receiver_starts.h"
#include "spectrograph/acquisition/run_settings.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/display/banner_settings.h"

#include <QFileInfo>

#include <cmath>

namespace spectrograph::acquisition {

namespace {

// The captions double as state: cmdStart_Click compares the button's caption with kStop to tell a
// stop from a start, so both texts must be set through these constants.
const QString kStart = QStringLiteral("&Start");
const QString kStop = QStringLiteral("&Stop");

QString modeName(state::OperatingMode mode) {
    switch (mode) {
        case state::OperatingMode::StandAlone:
            return QStringLiteral("StandAlone");
        case state::OperatingMode::Client:
            return QStringLiteral("Control Client");
        case state::OperatingMode::Server:
            return QStringLiteral("Server");
        case state::OperatingMode::PassiveClient:
            return QStringLiteral("Passive Client");
    }
    return {};
}

// A TCP port: a whole number from 1 to 65535.
bool isBridgePort(double number) {
    // 8282 passes; 0, 70000 and 80.5 do not. A value that passes fits the 16 bits
    // BridgeStart::connect casts it to.
    return number >= 1 && number <= 65535 && number == std::floor(number);
}

}  // namespace

// Gives holders of a RunHooks two controls over the run without exposing RunController. The hooks
// are built before the sweep timer, which the constructor's body creates, so the timer is tested
// for null.
class RunController::Hooks final : public RunHooks {
public:
    explicit Hooks(RunController& owner) : m_owner(owner) {}
    void setSweepTimerEnabled(bool enabled) override {
        if (m_owner.m_timer)
            m_owner.m_timer->setEnabled(enabled);
    }
    // True means that the request went out to the server, not that an answer has come.
    bool queryServerInput() override {
        const RunNeighbours& n = m_owner.m_s.neighbours;
        if (!n.client.link.clientConnected())
            return false;
        n.client.run.requestInputState();
        return true;
    }

private:
    RunController& m_owner;
};

RunController::RunController(state::RunState& run, state::DisplayState& display, const state::RunTimes& times,
                             state::ShellState& shell, state::ShellOptions& options, SweepRing& ring,
                             RunTrace& trace, ReceiverSelection& selection, Services services,
                             QObject* parent)
    : QObject(parent),
      RCVRremoteIP(options.RCVRremoteIP),
      RCVRremoteport(options.RCVRremoteport),
      SDRPlayConfigFile(options.SDRPlayConfigFile),
      m_run(run),
      m_display(display),
      m_times(times),
      m_shell(shell),
      m_options(options),
      m_ring(ring),
      m_trace(trace),
      m_selection(selection),
      m_s(services),
      m_hooksImpl(std::make_unique<Hooks>(*this)),
      m_hooks(*m_hooksImpl),
      m_serialStart(std::make_unique<SerialStart>(*this)),
      m_sdr14Start(std::make_unique<Sdr14Start>(*this)),
      m_bridgeStart(std::make_unique<BridgeStart>(*this)) {
    // The timer can end a run or press Start through these two actions. StopChart leaves the
    // caption at kStart, so a cmdStart_Click after it begins a new run, whereas one during a run
    // stops it.
    m_timer = std::make_unique<SweepTimer>(
        m_run, m_times, m_options, m_ring, m_s.log, m_s.clock, m_s.wait, m_s.settings, m_s.neighbours,
        SweepTimer::Actions{[this] { StopChart(); }, [this] { cmdStart_Click(); }}, this);
}

// Defined here because the unique_ptr members need the complete Hooks and ReceiverStart types,
// which the class's own header does not have.
RunController::~RunController() = default;

// Kinds share a start object by their path. Null stands for a kind without a receiver path:
// startLocal then initialises the run itself and startHalf goes straight to completeStart. The
// controller keeps ownership.
RunController::ReceiverStart* RunController::receiverStartOf(state::ReceiverKind kind) {
    switch (state::traitsOf(kind).path) {
        case state::ReceiverPath::Serial:
            return m_serialStart.get();
        case state::ReceiverPath::Sdr14:
            return m_sdr14Start.get();
        case state::ReceiverPath::Bridge:
            return m_bridgeStart.get();
        case state::ReceiverPath::None:
            break;
    }
    return nullptr;
}

// The port closer captures this pointer by value, and receiver selections call it. Before a serial
// receiver is destroyed, this has to be called with null or with its successor, or the closer is
// left with a dangling pointer.
void RunController::setSerialReceiver(SerialReceiver* serial) {
    m_serial = serial;
    if (m_serial)
        m_serial->setTraceSink([this](QByteArrayView record) { m_trace.record(record); });
    m_selection.setReceiverPortCloser([serial] {
        if (serial)
            serial->closePort();
    });
}

// The handler is what brings a bridge's parameters into the run; BridgeStart waits for them before
// it calls InitScanning.
void RunController::setBridgeReceiver(BridgeReceiver* bridge) {
    m_bridge = bridge;
    if (m_bridge)
        m_bridge->setHeaderHandler([this](const BridgeHeader& header) { applyBridgeHeader(header); });
}

void RunController::status(const QString& text) {
    m_s.log.setStatusText(text);
}

void RunController::statusAndLog(const QString& text) {
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(text);
}

// Events can run during the pause, so run state may differ afterwards. How the wait ended is
// discarded: an Escape here is not recorded by this method.
void RunController::pause(double seconds) {
    (void)m_s.wait.wait(static_cast<int>(seconds * 1000), {});
}

// The stored button state is set before the signal goes out, so a slot that reads it back finds
// the new caption and enabling.
void RunController::setStartButton(const QString& caption, bool enabled) {
    m_s.buttons.setStartCaption(caption);
    m_s.buttons.setStartEnabled(enabled);
    Q_EMIT startButtonChanged(caption, enabled);
}

// The zone is in hours and the correction in days with the opposite sign: a TZ of -6 gives 6 / 24
// = 0.25. Without DetectTZ the TZ already held is used.
void RunController::refreshUtCorrection() {
    if (m_shell.DetectTZ)
        m_shell.TZ = m_s.neighbours.clock.TimeZoneOffsetHours();
    m_shell.UTCorrection = -m_shell.TZ / 24.0;
}

void RunController::cmdStart_Click() {
    m_s.log.setLastNamedRoutine(QStringLiteral("cmdStart"));
    m_s.neighbours.controls.setWindowCaption(m_shell.MainCaption);
    m_s.neighbours.controls.setCaption(ControlId::LBLClients, QStringLiteral("0"));
    m_timer->resetStall();
    if (cmdStartCaption() == kStop)
        stopHalf();
    else
        startHalf();
}

// Closes a start attempt that completeStart does not finish. It enables the button that
// selectRunReceiver disabled and leaves the caption alone, so the next press does what the caption
// says.
void RunController::startEnds() {
    setStartButton(cmdStartCaption(), true);
    m_run.StartingRun = false;
}

// A start refused before any run began gives the receiver menus back.
void RunController::startRefused() {
    m_s.neighbours.controls.setEnabled(ControlId::mnuSpectrograph, true);
    startEnds();
}

// StartingRun is set after the first check, so a refusal there leaves nothing to undo. From then
// on each early return has to be preceded by startEnds or startRefused, here or in the method that
// failed; otherwise the Start button stays disabled.
void RunController::startHalf() {
    if (!checkBeforeStart())
        return;
    m_run.StartingRun = true;
    selectRunReceiver();
    const QString notes = RunStartSettings::notes(m_s.settings);
    if (!prepareRunControls()) {
        startRefused();
        return;
    }
    RunNeighbours& n = m_s.neighbours;
    // A failing startLocal has already called startRefused through the receiver's prepare() or
    // initScanningOrRefuse.
    if (!m_run.isClientMode() && !startLocal(notes))
        return;
    // Cleared before the receiver starts, because a dual bridge sets it again from its header
    // during receiver->start().
    m_run.NetworkRcvrIsDual = false;
    if (n.informationStream.jisConnected() && m_options.JISstreamOn)
        n.informationStream.writeJis(QByteArrayLiteral("J"));
    if ((m_run.isStandAlone() || m_run.isClientMode()) && m_options.SendFtoHV != 0)
        (void)n.messenger.ConnectToHVM();
    // In client mode the server runs the receiver, so neither a ReceiverStart nor completeStart is
    // used.
    if (m_run.isClientMode()) {
        clientStart();
        return;
    }
    n.loadedFile.closeLoadedFile();
    m_display.ChartHasData = false;
    ReceiverStart* receiver = receiverStartOf(m_run.chosenKind());
    if (receiver && !receiver->start())
        return;
    completeStart();
}

QString RunController::notWritableText() const {
    return QStringLiteral("Your specified data directory:\r\n") + m_shell.DataDirectory +
           QStringLiteral("\r\nis not writeable.\r\nPlease check the directory.");
}

// The data directory must be writable; unsaved header changes of a loaded file are offered for saving.
bool RunController::checkBeforeStart() {
    RunNeighbours& n = m_s.neighbours;
    if (!n.dataDirectory.CheckDataDirectory()) {
        m_s.prompts.message(notWritableText());
        return false;
    }
    // A bridge header sets this override along with its own full scale; cleared, the last bridge's
    // resolution does not carry over to the kind selected for this run.
    m_run.ADCresOverRide = false;
    refreshUtCorrection();
    if (n.saves.saved.LoadedHeaderChanged() && m_display.ChartHasData) {
        const auto answer = m_s.prompts.message(
            QStringLiteral("You made changes to the header of the loaded file.  Do you want to save them?"),
            QStringLiteral("Unsaved changes."), platform::MsgButtons::YesNo);
        if (answer == platform::MsgResult::Yes)
            n.saves.file.mnuSave_Click();
    }
    // Cleared whatever the answer was, so the same changes are not offered again at the next
    // start.
    n.saves.saved.clearLoadedHeaderChanged();
    (void)n.dataDirectory.CheckDataDirectory();
    return true;
}

// The stored receiver kind, its correction and channel count become the run's.
void RunController::selectRunReceiver() {
    RunNeighbours& n = m_s.neighbours;
    n.annotations.clearAnnotations();
    // Maps a reading to a palette index: 256 colours and an ADCres of 4095 give 255 / 4096, about
    // 0.062 colours per step. The minimum of 1 keeps the unsigned subtraction from wrapping for an
    // empty palette, which gives a scale of 0.
    m_display.PaletteScale =
        static_cast<double>(std::max<size_t>(m_display.Palette.size(), 1) - 1) / (m_run.ADCres + 1.0);
    n.annotations.updateAnnotationList();
    const bool server = m_run.isServerMode();
    if (!n.publisher.PublisherLoaded() && server && m_options.MakePublic)
        n.publisher.startPublisher();
    m_run.Spec = static_cast<int32_t>(
        common::roundHalfEven(common::val(QStringView(RunStartSettings::spec(m_s.settings)))));
    const QString correctionFile = storedCorrectionFile(m_s.settings);
    // The correction is loaded when a file is named, exists and corrections are switched on. A
    // failed load is logged and the start goes on.
    if (!correctionFile.isEmpty() && QFileInfo::exists(correctionFile) && m_run.correction.ApplyCorrection) {
        m_s.log.AddtoLog((n.corrections.LoadCorrectionArray(correctionFile)
                              ? QStringLiteral("Correction file loaded: ")
                              : QStringLiteral("Correction file load failed: ")) +
                         correctionFile);
    }
    m_selection.SelectSpecMenu(m_run.Spec);
    n.controls.setVisible(ControlId::cmdShowRTLWconfig, false);
    m_run.RCVR = m_run.Spec;
    m_run.RcvrUnknown = false;
    if (m_bridge && state::isBridge(m_run.chosenKind()))
        m_bridge->setHeaderPending(true);
    // Disabled for the whole start: the pauses and prompts that follow let events in, and a second
    // press would enter the start again. completeStart, startEnds or startRefused enables it.
    setStartButton(cmdStartCaption(), false);
    if (server) {
        n.server.run.CountClients();
        if (n.publisher.PublisherLoaded() && m_options.MakePublic) {
            n.publisher.preparePublication();
            m_run.NextPublishTime = 0;
        }
    }
    n.informationStream.closeJis();
    // A local copy, because SetNumChannels clamps its argument in place: 600 would come back as
    // 512. The call itself updates the geometry.
    int32_t channels = m_run.geometry.NumChannels;
    m_selection.SetNumChannels(channels);
}

// Clock, labels, menus, calibration and trace for the run; false when the data directory went away.
bool RunController::prepareRunControls() {
    RunNeighbours& n = m_s.neighbours;
    // The run's start until its first sweep: after the clock update, when there is one.
    n.pipeline.beginRun(m_s.ut.correctedNow());
    if (m_shell.SynchOnRun != 0 && !m_run.CollectingSeed && m_clockSync)
        m_clockSync->UpdateClock();
    // Replaces the start time noted above, which a clock update may have made stale.
    n.pipeline.beginRun(m_s.ut.correctedNow());
    n.controls.setVisible(ControlId::LBLnormalize, false);
    n.controls.setVisible(ControlId::LBLCorrectionArray, n.corrections.CorrectionLoaded());
    m_display.NormalizeOn = false;
    n.controls.setChecked(ControlId::mnuNormalize, false);
    if (!n.informationStream.jisConnected() && m_options.JISstreamOn)
        n.informationStream.ConnectToJISstream();
    // The receiver menus stay disabled during the run. stopLocalReceiver gives them back at its
    // end, startRefused after a refusal.
    n.controls.setEnabled(ControlId::mnuSpectrograph, false);
    n.annotations.UnLoadDateEntryCharts();
    if (!n.dataDirectory.CheckDataDirectory()) {
        m_s.prompts.message(notWritableText());
        return false;
    }
    if (m_clockSync) {
        m_clockSync->InitSyncOnRun();
        if (m_shell.AtomicClockAlive)
            m_clockSync->keepAutoUpdate();
    }
    // Both the delay and the option are needed; a delay of 0 or less arms nothing.
    if (m_options.CalDelay > 0 && m_options.RunDelayedCal)
        n.calibrator.armDelayedCalibration();
    m_trace.beginRun();
    // Read after beginRun(). The message for trace mode stays for two seconds and is then wiped;
    // the other one stays until the next status text.
    if (m_trace.TraceMode()) {
        statusAndLog(QStringLiteral("Trace Mode turned ON!"));
        pause(2);
        status(QString());
    } else {
        statusAndLog(QStringLiteral("Trace Mode turned OFF."));
    }
    return true;
}

// Stand-alone and server: the station header, the receiver's preparation and the banners.
bool RunController::startLocal(const QString& notes) {
    RunNeighbours& n = m_s.neighbours;
    n.live.stationHeader.takeStationHeader();
    // The header takes whole hours, rounded half to even: 5.5 becomes 6 and 4.5 becomes 4.
    n.live.stationHeader.takeRunNotes(static_cast<int16_t>(common::roundHalfEven(m_shell.TZ)), notes);
    // Serial and SDR-14 preparation runs InitScanning here, a bridge leaves it to start(), and a
    // kind without a receiver gets it directly, so a local start initialises the run once.
    ReceiverStart* receiver = receiverStartOf(m_run.chosenKind());
    if (!(receiver ? receiver->prepare() : initScanningOrRefuse()))
        return false;
    // With the schedule on, the banner texts already in use are kept instead of being read from
    // the settings.
    if (!m_options.DorvaneDoSchedule) {
        m_options.BannerInUse[0] = display::readBannerText(m_s.settings, 0);
        m_options.BannerInUse[1] = display::readBannerText(m_s.settings, 1);
    }
    m_runStartTime = m_s.ut.correctedNow();
    m_display.RunStartTime = m_runStartTime;
    n.banners.DrawBanner(0);
    n.banners.DrawBanner(1);
    return true;
}

bool RunController::initScanningOrRefuse() {
    if (InitScanning())
        return true;
    m_s.log.AddtoLog(QStringLiteral("Could not initialize scanning."));
    startRefused();
    return false;
}

// Sends this client's parameters, asks for the server's, then asks for the start, with fixed
// pauses of four seconds between the steps and no check for a reply. The button is enabled with
// its caption unchanged, since this method does not begin a run here.
void RunController::clientStart() {
    RunNeighbours& n = m_s.neighbours;
    if (!n.client.link.clientConnected()) {
        m_s.prompts.message(QStringLiteral("You are in Client Mode but not Connected"));
        startEnds();
        return;
    }
    n.client.run.SendParamsToServer();
    pause(4);
    n.client.run.requestParameters();
    pause(4);
    n.client.run.requestStart();
    status(QStringLiteral("Start Command Sent"));
    startEnds();
}

// Takes over what a bridge reports. BridgeStart calls InitScanning after this, so the band,
// channel count and full scale stored here are the ones from which the run's frequencies, step and
// slider ranges are computed.
void RunController::applyBridgeHeader(const BridgeHeader& header) {
    RunNeighbours& n = m_s.neighbours;
    if (header.dual()) {
        m_run.NetworkRcvrIsDual = true;
        m_run.DualSpecFile = true;
        n.dualControls.showDualControls();
        n.dualControls.setOffsetSliderMaximum(2, 2500);
    } else {
        m_run.NetworkRcvrIsDual = false;
    }
    // A full scale of 0 or less keeps the current ADCres and its override flag. Otherwise whatever
    // depends on ADCres follows: label, palette scale and both offset sliders, which replaces the
    // 2500 set above for a dual receiver.
    if (header.fullScale > 0) {
        m_run.ADCres = header.fullScale;
        n.controls.setCaption(ControlId::LBLADCres,
                              QStringLiteral("ADC resolution: ") + common::strText(m_run.ADCres));
        m_display.PaletteScale =
            static_cast<double>(std::max<size_t>(m_display.Palette.size(), 1) - 1) / (m_run.ADCres + 1.0);
        // Half the full scale, rounded half to even: 4095 gives 2047.5 and so 2048.
        const int maximum = static_cast<int>(common::roundHalfEven(m_run.ADCres / 2.0));
        n.dualControls.setOffsetSliderMaximum(1, maximum);
        n.dualControls.setOffsetSliderMaximum(2, maximum);
        m_run.ADCresOverRide = true;
    }
    m_run.band.setHighText(header.hiFText());
    m_run.band.setLowText(header.lowFText());
    int32_t channels = header.channels;
    m_selection.SetNumChannels(channels);
}

void RunController::completeStart() {
    RunNeighbours& n = m_s.neighbours;
    // What was still pending from before the start is dropped first, so the timer begins with this
    // run's sweeps.
    m_timer->dropPending();
    m_timer->setEnabled(true);
    if (m_run.isServerMode() && n.server.clients.NumClients() > 0) {
        // The band, receiver kind or channel count may have changed since a client connected: a
        // client names each value's frequency from the parameters it holds.
        n.server.run.SendParamsToClients();
        n.server.run.announceRunStart();
    }
    // One empty entry each, so both lists have an element 0 from the start of the run.
    m_shell.TopPics = QStringList{QString()};
    m_shell.BottomPics = QStringList{QString()};
    // The change of caption is what makes the next press a stop.
    setStartButton(kStop, true);
    m_run.StartingRun = false;
}

// Resets display, saving and sweep state for a new run and derives its frequencies. The band texts
// and channel count must be final before the call, which is why a bridge run gets here only after
// its header. It sets Scanning, but for a local run leaves the sweep timer to completeStart.
bool RunController::InitScanning() {
    RunNeighbours& n = m_s.neighbours;
    if (m_options.ActAsHalvikUDS)
        n.stripChart.setStripChartReceivers(m_run.liveTwoReceivers() ? 2 : 1);
    m_s.log.setLastNamedRoutine(QStringLiteral("InitScanning"));
    n.dualControls.showBottomCharts();
    m_run.Stopping = false;
    m_display.LastColumn = -1;
    if (m_run.TuneMode && !m_run.isClientMode())
        n.icom.Read8500();
    m_display.LeftSweep = -m_display.ChartWidth;
    m_display.SweepsPerColumn = 1.0;
    n.controls.setCaption(ControlId::txtSFactor, QStringLiteral(" 1"));
    n.saves.saved.resetSaveRange();
    n.controls.setVisible(ControlId::FrameView, false);
    n.controls.setChecked(ControlId::mnuChartNavigation, false);
    for (const ControlId menu :
         {ControlId::mnuChartNavigation, ControlId::mnuMaxClients, ControlId::mnuLoadDataFile})
        n.controls.setEnabled(menu, false);
    statusAndLog(QStringLiteral("Run started: ") +
                 common::formatDate(m_s.ut.correctedNow(), u"yyyy/mm/dd hh:nn:ss") +
                 QStringLiteral("    Mode  = ") + modeName(m_run.mode()));
    n.saves.saved.setDataSaved(false);
    n.charts.run.clearChartPictures();
    m_run.SweepCommandTime = common::toQDateTime(m_s.ut.correctedNow(), Qt::UTC);
    // Live saving begins before the save button's caption is set, because that caption is taken
    // from LiveSaving() and should show the result.
    if (m_options.SaveOnConnect) {
        n.live.recording.setLiveSaving(true);
        n.live.recording.InitLiveSave();
    }
    m_s.buttons.setSaveVisible(m_options.SaveOnDemand);
    m_s.buttons.setSaveCaption(n.live.recording.LiveSaving() ? QStringLiteral("&Stop Saving")
                                                             : QStringLiteral("&Start Saving"));
    // These stay disabled while the run lasts; restoreIdleControls enables them again.
    for (const ControlId button : {ControlId::cmdReadInput, ControlId::cmdSetDDStoF, ControlId::cmdResetDDS})
        n.controls.setEnabled(button, false);
    m_run.Scanning = true;
    const state::BandBoxes& band = m_run.band;
    m_s.log.AddtoLog(QStringLiteral("Low F ") + band.lowText().trimmed() + QStringLiteral(" MHz"));
    m_s.log.AddtoLog(QStringLiteral("Hi F ") + band.highText().trimmed() + QStringLiteral(" MHz"));
    m_run.LowF = common::roundHalfEven(band.lowHz());
    m_run.HiF = common::roundHalfEven(band.highHz());
    const int32_t channels = m_run.geometry.NumChannels;
    // The channels are points on the band with one gap fewer than their number: 10 MHz over 201
    // channels is 10000000 / 200 = 50000 Hz. A single channel has no gap and gets 0 instead of a
    // division by zero.
    m_finc = channels > 1 ? static_cast<float>((m_run.HiF - m_run.LowF) / (channels - 1)) : 0.0f;
    // Whole-number half, so 4095 gives 2047 here, whereas applyBridgeHeader rounds it to 2048;
    // this later value is the one a bridge run starts with.
    const int sliderMax = m_run.ADCres / 2;
    n.dualControls.setOffsetSliderMaximum(1, sliderMax);
    n.dualControls.setOffsetSliderMaximum(2, sliderMax);
    n.charts.setUp.SetUpCharts();
    m_display.ChartHasData = false;
    n.saves.saved.setDataSaved(false);
    storeBand(m_s.settings, band.texts());
    // Set again after SetUpCharts, so that it follows the chart width in force once the charts are
    // laid out.
    m_display.LeftSweep = -m_display.ChartWidth;
    n.pipeline.resetPipelineForRun();
    m_ring.InitByteBuffers();
    m_timer->dropPending();
    // A client does not pass through completeStart, so its timer is turned on here.
    if (m_run.isClientMode())
        m_timer->setEnabled(true);
    return true;
}

// Begins a run without startHalf: the directory check, receiver selection and banners are passed
// over, and the Start button is not touched.
void RunController::startRemoteRun() {
    m_ring.InitByteBuffers();
    m_s.neighbours.charts.run.clearChartPictures();
    if (InitScanning())
        m_timer->setEnabled(true);
}

void RunController::drainSweeps() {
    m_timer->drainAll();
}

// The stop made by the button. Unlike a bare StopChart it also writes the trace file, resets the
// schedule state and switches Timer1 off.
void RunController::stopHalf() {
    refreshUtCorrection();
    StopChart();
    // Written after StopChart, so records made while the receiver was stopping are included. An
    // empty trace makes no file, and a failed write is logged without holding up the stop.
    if (m_trace.TraceMode() && m_trace.TraceCount() > 0) {
        const QString path = RunTrace::fileName(m_shell.DataDirectory, m_s.ut.correctedNow());
        const auto written = m_trace.write(path);
        if (written)
            m_s.log.AddtoLog(QStringLiteral("Saved Trace File with ") +
                             common::strText(m_trace.TraceCount()) + QStringLiteral(" entries.: ") + path);
        else
            m_s.log.AddtoLog(QStringLiteral("Trace file not saved: ") + written.errorText());
    }
    m_run.ScheduleState = 0;
    m_s.neighbours.controls.setTimerEnabled(ControlId::Timer1, false);
    setStartButton(cmdStartCaption(), true);
}

void RunController::SelectSpecMenu(int32_t kind) {
    // The SDRplay entry's caption names the configuration file start-up read.
    m_selection.setSdrPlayConfigFile(SDRPlayConfigFile);
    m_selection.SelectSpecMenu(kind);
}

// Takes the count by value, so the clamping to the permitted range does not reach the caller's
// variable.
void RunController::SetNumChannels(int32_t count) {
    m_selection.SetNumChannels(count);
}

// The record goes through the ring first, and the pipeline is given the ring's current record
// rather than the caller's buffer.
void RunController::replaySweep(const QByteArray& record) {
    m_ring.putReplayRecord(record);
    m_s.neighbours.pipeline.replayScan(m_ring.currentRecord());
}

// Ends a run from whatever stage it has reached, including a start that failed halfway. The order
// matters: the receiver stops before clients are told, live saving ends before reportStop offers
// to save, and the controls become idle last.
void RunController::StopChart() {
    if (m_inStopChart)
        return;  // entered again from an event during one of its own waits
    m_inStopChart = true;
    RunNeighbours& n = m_s.neighbours;
    m_s.log.setLastNamedRoutine(QStringLiteral("StopChart"));
    // Both flags change before the first wait, so events handled while the receiver stops already
    // find the run ending.
    m_run.Scanning = false;
    m_run.Stopping = true;
    if (m_serial) {
        platform::SerialPort& port = m_serial->port();
        // Reads and throws away what the receiver had already sent, so it is not left in the
        // port's buffer.
        if (port.isOpen())
            (void)port.readAll();
    }
    if (m_run.CalibrationRunning)
        n.calibrator.cancelCalibration();
    const bool server = m_run.isServerMode();
    // In client mode no local receiver was started, so there is none to stop.
    if (!m_run.isClientMode())
        stopLocalReceiver();
    if (server && n.publisher.IsPublished())
        n.publisher.ILSLogout();
    n.controls.setVisible(ControlId::LBLnormalize, false);
    n.controls.setVisible(ControlId::LBLCorrectionArray, false);
    if (m_run.chosenKind() == state::ReceiverKind::RtlWideSpectrum)
        n.controls.setVisible(ControlId::cmdShowRTLWconfig, true);
    if (n.publisher.PublisherLoaded())
        n.publisher.setPublisherRefresh(false);
    n.controls.setEnabled(ControlId::chkLinkControls, true);
    // stopLocalReceiver goes by the kind of the data on the charts; this covers a chosen bridge
    // that is still connected after it.
    if (state::isBridge(m_run.chosenKind()) && m_bridge && m_bridge->isConnected())
        m_bridge->disconnectFromBridge();
    m_s.log.AddtoLog(QStringLiteral("Chart Stopped."));
    if (server && n.server.clients.NumClients() > 0)
        n.server.run.announceRunStopped();
    n.saves.saved.resetSaveRange();
    if (n.live.recording.LiveSaving()) {
        // The save button's own action is used to end live saving. If saving is still on with a
        // file open afterwards, the file is closed directly.
        n.saves.liveSaveButton.cmdXsave_Click();
        if (n.live.recording.LiveSaving() && n.live.recording.liveFileOpen())
            n.live.recording.closeLiveSaveFile();
    }
    // Before restoreIdleControls, which clears ChartHasData: the save offers in reportStop set
    // that flag and need it.
    reportStop();
    restoreIdleControls(server);
    m_run.Stopping = false;
    m_inStopChart = false;
}

// The receiver of the data on the charts stops; the ring and the clock are settled.
void RunController::stopLocalReceiver() {
    RunNeighbours& n = m_s.neighbours;
    n.controls.setEnabled(ControlId::mnuSpectrograph, true);
    // Turned off ahead of the receiver's stop(), which may wait and let events in; no timer tick
    // then handles sweeps in between.
    m_timer->setEnabled(false);
    if (ReceiverStart* receiver = receiverStartOf(m_run.dataKind()))
        receiver->stop();
    m_ring.ProcessBuffer({});
    m_timer->dropPending();
    if (m_shell.SynchOnRun != 0 && m_shell.AtomicClockAlive && !m_run.CollectingSeed)
        syncClockAtStop();
}

// The clock updated at the run's end moves its end time by the correction; the time strips follow.
void RunController::syncClockAtStop() {
    if (m_clockSync) {
        m_clockSync->UpdateClock();
        // The correction belongs to the update made just above, so it has to be read after
        // UpdateClock(). The automatic update kept since prepareRunControls is then restored.
        m_s.neighbours.pipeline.correctRunEnd(m_clockSync->correctionMs());
        m_clockSync->restoreAutoUpdate();
    }
    m_s.neighbours.charts.run.DrawTic();
}

// The rate report, and the offers to save the data and the pictures.
void RunController::reportStop() {
    RunNeighbours& n = m_s.neighbours;
    const double period = m_times.sweepPeriod();
    // The period is in days, and 86400 turns it into seconds: sweeps 0.1 s apart give 1 / 0.1 = 10
    // per second. A period that is zero, negative or not finite gives a rate of 0.
    m_lastRate = period > 0 && std::isfinite(period) ? 1.0 / (period * 86400.0) : 0.0;
    m_s.log.AddtoLog(QStringLiteral("Sample Rate: ") + common::strText(m_lastRate) +
                     QStringLiteral(" sweeps / sec."));
    status(QStringLiteral("Stopped ") + common::formatDate(m_times.end, u"hh:nn:ss") +
           QStringLiteral("    Scans/sec : ") + common::formatNumber(m_lastRate, u"##.#####") +
           QStringLiteral("   Total Scans: ") + common::strText(m_times.sweeps));
    // Saving is offered from two sweeps on, and only for data not saved yet; pictures need at
    // least eleven sweeps.
    if (m_times.sweeps > 1 && !n.saves.saved.DataSaved()) {
        m_display.ChartHasData = true;
        n.saves.saved.CheckForSave();
    }
    if (m_times.sweeps > 10)
        n.pictures.DoPictureSaves();
}

void RunController::restoreIdleControls(bool server) {
    RunNeighbours& n = m_s.neighbours;
    n.controls.setCaption(ControlId::LBLBuff, QString());
    if (server) {
        n.controls.setEnabled(ControlId::txtHiF, true);
        n.controls.setEnabled(ControlId::txtLowF, true);
    }
    // The caption goes back to Start but the enabling stays as it was: after a failed start the
    // button remains disabled until startEnds, and after a press of Stop stopHalf enables it.
    setStartButton(kStart, cmdStartEnabled());
    for (const ControlId control :
         {ControlId::mnuScopeView, ControlId::cmdReadInput, ControlId::cmdSetDDStoF, ControlId::cmdResetDDS})
        n.controls.setEnabled(control, true);
    m_display.ChartHasData = false;
    m_s.buttons.setSaveVisible(false);
    // A client without a connection gets chart navigation and file loading back, a stand-alone
    // station file loading. For a server or a connected client both entries are left as they are.
    if (m_run.isClientMode() && !n.client.link.clientConnected()) {
        n.controls.setEnabled(ControlId::mnuChartNavigation, true);
        n.controls.setEnabled(ControlId::mnuLoadDataFile, true);
    } else if (m_run.isStandAlone()) {
        n.controls.setEnabled(ControlId::mnuLoadDataFile, true);
    }
}

void RunController::mnuStartTrace_Click() {
    const QString text = m_trace.mnuStartTrace_Click();
    // Read after the click was handled, so the check mark shows the new mode.
    m_s.neighbours.controls.setChecked(ControlId::mnuStartTrace, m_trace.TraceMode());
    statusAndLog(text);
}

void RunController::mnuRadioBridgeIP_Click() {
    const auto entry =
        m_s.prompts.input(QStringLiteral("Enter IP Address of network bridged receiver.\r\n\r\n"
                                         "Default = 127.0.0.1  Loopback"),
                          QStringLiteral("Radio Bridge Address"), RCVRremoteIP);
    if (!entry || entry->trimmed().isEmpty())
        return;
    // Takes effect for the next connection whether or not it is kept; the question below decides
    // only about the stored default. A cancelled or blank entry changes nothing.
    RCVRremoteIP = entry->trimmed();
    const auto keep = m_s.prompts.message(
        QStringLiteral("Do you want to keep ") + RCVRremoteIP + QStringLiteral(" as the default?"), QString(),
        platform::MsgButtons::YesNo);
    m_s.neighbours.controls.setCaption(ControlId::mnuRadioBridgeIP,
                                       QStringLiteral("Receiver Bridge IP ") + RCVRremoteIP);
    if (keep == platform::MsgResult::Yes)
        storeBridgeIP(m_s.settings, RCVRremoteIP);
}

void RunController::mnuRadioBridgePort_Click() {
    const auto entry =
        m_s.prompts.input(QStringLiteral("Enter port of network bridged receiver."),
                          QStringLiteral("Radio Bridge Port"), common::strText(RCVRremoteport));
    if (!entry || entry->trimmed().isEmpty())
        return;
    const auto number = common::parseNumber(*entry);
    // Text that is no number or no valid port is dropped without a message, and the old port
    // stays.
    if (!number || !isBridgePort(*number))
        return;
    RCVRremoteport = static_cast<int32_t>(*number);
    const QString text = common::strText(RCVRremoteport);
    const auto keep = m_s.prompts.message(
        QStringLiteral("Do you want to keep ") + text + QStringLiteral(" as the default?"), QString(),
        platform::MsgButtons::YesNo);
    m_s.neighbours.controls.setCaption(ControlId::mnuRadioBridgePort,
                                       QStringLiteral("Receiver Bridge Port ") + text);
    if (keep == platform::MsgResult::Yes)
        storeBridgePort(m_s.settings, RCVRremoteport);
}

void RunController::mnuSDRPlay_Click() {
    const QString current = QFileInfo(SDRPlayConfigFile).fileName();
    const QString chosen = m_s.prompts.openFileName(
        QStringLiteral("Select New Configuration File or Cancel for Default."),
        m_shell.SDRPlayDir + (current.isEmpty() ? QStringLiteral("*.config") : current),
        QStringLiteral("Configuration (*.config);;All (*)"));
    if (chosen.isEmpty())
        return;
    SDRPlayConfigFile = chosen;
    // The name up to its first dot: "home.dual.config" is shown as "home".
    const QString name = QFileInfo(chosen).fileName().section(QLatin1Char('.'), 0, 0);
    m_s.neighbours.controls.setCaption(ControlId::mnuSDRPlay, QStringLiteral("SDRPlay: ") + name);
    storeSdrPlayConfigFile(m_s.settings, SDRPlayConfigFile);
    // Handed over before select(), which builds the caption for this kind from the file name.
    m_selection.setSdrPlayConfigFile(SDRPlayConfigFile);
    m_selection.select(state::ReceiverKind::SDRPlay);
}

}  // namespace spectrograph::acquisition
