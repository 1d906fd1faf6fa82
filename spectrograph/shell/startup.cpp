/*
 * Brings the program from its stored options to a window ready for use. run carries out the steps
 * in a fixed order: options are read into the shared option, shell and run state, the controls are
 * set to match, folders are settled, charts are laid out, and then the operating mode and a data
 * file from the command line take effect. Later steps rely on values left by earlier ones, such as
 * folder paths, colour links and the mode, so a step can be moved only after checking what it
 * reads. FormLoading marks most of this time for the rest of the program.
 */
#include "spectrograph/shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include "common/file_routines.h"
#include "common/list_files.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/correction_settings.h"
#include "spectrograph/acquisition/run_settings.h"
#include "spectrograph/acquisition/serial_settings.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/save_settings.h"
#include "spectrograph/display/annotation_settings.h"
#include "spectrograph/display/banner_settings.h"
#include "spectrograph/display/colour_settings.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/picture_settings.h"
#include "spectrograph/display/view_settings.h"
#include "spectrograph/instruments/calibrator_settings.h"
#include "spectrograph/instruments/icom_settings.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/schedule_settings.h"
#include "spectrograph/network/antenna_settings.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/network/jis_settings.h"
#include "spectrograph/network/messenger_settings.h"
#include "spectrograph/network/mode_settings.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/network/publisher_settings.h"
#include "spectrograph/network/uds_settings.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_settings.h"
#include "spectrograph/shell/command_line.h"
#include "spectrograph/shell/identity_settings.h"
#include "spectrograph/shell/image_auto_save_settings.h"
#include "spectrograph/shell/news_settings.h"
#include "spectrograph/shell/priority_settings.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/session_log_settings.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

namespace {

QString num(double v) {
    return state::numberForStore(v);
}

// A bare file name: it is joined to ColorFilesDir, which ends in a slash, and so can be used only
// after settleFolders has set that folder.
const QString kDefaultColorTable = QStringLiteral("TARVO_Rainbow.txt");

}  // namespace

Startup::Startup(ShellServices& services, state::ShellState& state, state::ShellOptions& options,
                 SessionLog& log)
    : m_services(services),
      m_state(state),
      m_options(options),
      m_log(log),
      m_ui(services.controls),
      m_run(services.run) {
    // Only the path is looked up here. settleFolders makes the folder itself, and only when the
    // support or data folder has to go under it.
    m_documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void Startup::run(const QString& commandLine, ProgramVersion version) {
    // A load event after the window began to close does nothing.
    if (m_run.Quitting)
        return;
    setFirstValues(version);
    readLinksAndStation();
    m_services.publisher.StartPublisher();
    m_services.acquisition.GetSDR14Defaults();
    // Comes before readColours, which needs LinkControls from here. readColours in turn leaves the
    // colour offsets that readChartAndStation puts on the sliders.
    readEarlyOptions();
    m_services.runCommands.SelectSpecMenu(m_run.Spec);
    readColours();
    readChartAndStation();
    readRunMenus();
    readCalibratorAndSchedules();
    // The answer is kept until settleFolders has run, because the fallback for the recent-picture
    // folder is the support folder, which is not known yet.
    const bool recentPathStored = readImageAndServerOptions();
    applyColourProcessing();
    applyPriority();
    // The stored mode is read before resetControls, where a data file on the command line replaces
    // it with stand-alone.
    readModeAndClients();
    settleFolders();
    if (!recentPathStored)
        m_options.RecentPicFilePath = m_state.SupportDir;
    readChannelsAndCorrection();
    const QString dataFile = resetControls(commandLine);
    loadReportSchedule();
    openDataFileOrSchedule(dataFile);
    m_services.runCommands.SetNumChannels(m_options.NumChannels);
    m_services.charts.drawing.ClearScreenBuffer();
    enterStoredMode();
    loadCommandLineDataFile(dataFile);
    finishLoading();
}

// The values every later step starts from, and the window caption.
void Startup::setFirstValues(ProgramVersion version) {
    // Stays true until finishLoading clears it, so code called from the steps in between can tell
    // loading from a user's action.
    m_run.FormLoading = true;
    m_run.ADCres = 4095;
    m_ui.setCaption(ControlId::LBLADCres, QStringLiteral("ADC resolution: ") + QString::number(m_run.ADCres));
    // A provisional width. readChartAndStation replaces it with the stored one.
    m_options.SW = 600;
    m_state.MovieSpeed = 3;
    m_state.LastNamedRoutine = QStringLiteral("Load");

    m_state.VersionString = state::versionString(version.major, version.minor, version.revision);
    m_state.MainCaption = state::mainCaption(version.major, version.minor, version.revision);
    m_ui.setWindowCaption(m_state.MainCaption);
}

// Calibration point, links and bridge, station, the sweep timer interval (as read, not enabled
// here), the annotation look and the session-log file.
void Startup::readLinksAndStation() {
    acquisition::readCalibrationPointSettings(m_services.settings, m_options);
    // Uses the calibration point that the line before has just read, so the two must stay in this
    // order.
    m_services.corrections.calibration.FillCalTemp(m_options.CalibrationPoint);

    network::readUdsChannelChoice(m_services.settings, m_options);
    network::readJisRequest(m_services.settings, m_options);
    // Every TCP port is taken; a stored text that is none is said in the log, and run start then
    // uses its own port for none.
    acquisition::readBridgeSettings(m_services.settings, m_options);
    if (m_options.RCVRremoteport < 1 || m_options.RCVRremoteport > 65535) {
        // The stored text is fetched again because the option holds only a number, which would not
        // show what was entered. The data folder is settled later, so unless the shell state
        // already names one, this entry reaches memory and window but not the file.
        m_log.addToLog(QStringLiteral("Receiver Bridge Port ") +
                       acquisition::storedBridgePortText(m_services.settings) +
                       QStringLiteral(" is not a port (1 to 65535): 8282 is used."));
        // After a refused value such as 70000 the port is 0, and the caption below shows that 0.
        m_options.RCVRremoteport = 0;
    }
    m_ui.setCaption(ControlId::mnuRadioBridgeIP,
                    QStringLiteral("Receiver Bridge IP ") + m_options.RCVRremoteIP);
    m_ui.setCaption(ControlId::mnuRadioBridgePort,
                    QStringLiteral("Receiver Bridge Port ") + QString::number(m_options.RCVRremoteport));
    m_options.FrqFormat = display::StoredChartView::read(m_services.settings).FrqFormat;
    network::readPublisherAddresses(m_services.settings, m_options);
    for (int i = 0; i < 2; ++i) {
        m_options.BannerText[i] = display::readBannerText(m_services.settings, i);
        m_options.BannerInUse[i] = m_options.BannerText[i];
    }

    m_run.RCVR = -1;
    readStationDescription(m_services.settings, m_options);

    acquisition::readSweepTimerSettings(m_services.settings, m_options);
    // The sweep timer is Timer2; the menu shows its interval's entry.
    m_ui.setTimerInterval(ControlId::Timer2, m_options.UpdateInterval);

    display::readAnnotationSettings(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuShowAnnotations, m_options.ShowAnnotations);
    readSessionLogSettings(m_services.settings, m_options);
    // SessionLog looks at the shell state and not at the options, so this copy is what lets
    // entries reach the file.
    m_state.AutoSaveSessionLog = m_options.AutoSaveSessionLog;
}

// Calibrator timing, chart width, station and frequency range.
void Startup::readChartAndStation() {
    instruments::readDelayedCalibration(m_services.settings, m_options);
    // The cast cuts towards zero, so 2.7 shows as 2 and -2.7 as -2. A missing offset puts the
    // slider at 0, while the option itself stays empty.
    m_ui.setValue(ControlId::Slider2, static_cast<int>(m_options.FixedColorOffset2.value_or(0)));
    m_ui.setValue(ControlId::Slider1, static_cast<int>(m_options.FixedColorOffset.value_or(0)));
    m_options.SW = display::StoredChartView::read(m_services.settings).SW;
    m_ui.setCaption(ControlId::mnuDisplayedSweeps,
                    QStringLiteral("Number of Displayed Spectra: ") + QString::number(m_options.SW));
    network::readLocalIp(m_services.settings, m_options);
    readStationPlace(m_services.settings, m_options);
    m_state.DDSClockMHz = 180.0;
    // The detected zone replaces the stored one, so this must follow readStationPlace. The copies
    // in the shell state are taken after the choice is made.
    if (m_options.DetectTZ)
        m_options.TZ = timeZoneOffsetHours(m_services.clock);
    m_state.TZ = m_options.TZ;
    m_state.DetectTZ = m_options.DetectTZ;
    // In days, with the sign turned: a zone of -6 hours gives 6 / 24 = 0.25, to be added to local
    // time to reach UT.
    m_state.UTCorrection = -m_options.TZ / 24.0;
    m_ui.setCaption(ControlId::txtSFactor, QStringLiteral("1"));
    acquisition::readSerialPortSettings(m_services.settings, m_run);
    acquisition::readBandSettings(m_services.settings, m_options);
    m_ui.setCaption(ControlId::txtLowF, m_options.LowF);
    m_ui.setCaption(ControlId::txtHiF, m_options.HiF);
    network::readRemoteServer(m_services.settings, m_options);
    instruments::readTuneMode(m_services.settings, m_run);
}

// Strip-chart links and the run menus' check marks.
void Startup::readRunMenus() {
    network::readMessengerLink(m_services.settings, m_options);
    acquisition::readSpecBaud(m_services.settings, m_run);
    m_state.DDSControlByte = QStringLiteral("81");
    // TuneMode was read at the end of readChartAndStation, so this mark is right only when that
    // step has run.
    m_ui.setChecked(ControlId::mnu8500TuneMode, m_run.TuneMode);
    instruments::readTrackReceiver(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuTrack, m_options.TrackF);
    datafiles::readSaveSwitches(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuSaveOnConnect, m_options.SaveOnConnect);
    m_ui.setChecked(ControlId::mnuSaveOnDemand, m_options.SaveOnDemand);
    // The stored choice may not last: openDataFileOrSchedule switches the display back on when a
    // data file was named.
    m_options.NoDisplay = display::StoredChartView::read(m_services.settings).NoDisplay;
    m_ui.setChecked(ControlId::mnuNoDisplay, m_options.NoDisplay);
}

// Calibrator link and schedules; a schedule without its file is switched off.
void Startup::readCalibratorAndSchedules() {
    instruments::readCalibratorLink(m_services.settings, m_options);
    // Decibels to a power ratio: 0 gives 1, 10 gives 10 and 3 gives about 1.995.
    m_options.CalLossFactor = std::pow(10.0, m_options.CalLoss / 10.0);
    network::readAntennaIp(m_services.settings, m_options);
    instruments::readScheduleSettings(m_services.settings, m_options);
    // Done before loadReportSchedule, which looks only at the switch and so is not sent to load a
    // file without a name.
    if (m_options.DorvaneFileName.isEmpty()) {
        m_options.DorvaneDoSchedule = false;
        m_ui.setChecked(ControlId::mnuRunFromScheduleFile, false);
    }
}

// Image auto-save and server options; true when a recent-picture folder was stored.
bool Startup::readImageAndServerOptions() {
    const bool recentPathStored = readRecentPictureSettings(m_services.settings, m_options);
    // The automatic web-index options always start off.
    m_options.CreateImageIndex = false;
    m_options.CreateMasterIndex = false;
    network::readClientScheduleDisconnect(m_services.settings, m_options);
    instruments::readSaveOnSchedules(m_services.settings, m_options);
    network::readServerAutoStart(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuServerAutoStart, m_options.ServerAutoStart);
    readRawOnlySettings(m_services.settings, m_options);
    datafiles::readLogSavedFiles(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuLogSavedFiles, m_options.LogSavedFiles);
    network::readInternetAddress(m_services.settings, m_options);
    network::readMakePublic(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuMakePublic, m_options.MakePublic);
    m_options.Bavg = display::StoredChartView::read(m_services.settings).Bavg;
    m_ui.setCaption(ControlId::chkAvg, QStringLiteral("Avg ") + num(m_options.Bavg));
    m_ui.setCaption(ControlId::mnuAverageBottom,
                    QStringLiteral("Number of Spectra to Average: ") + num(m_options.Bavg));
    m_options.PicFormat = display::readPictureFormat(m_services.settings);
    // Each mark is set by its own comparison, so a format that is none of the three leaves all
    // three unmarked.
    m_ui.setChecked(ControlId::mnuBMP, m_options.PicFormat == QLatin1String("BMP"));
    m_ui.setChecked(ControlId::mnuJPG, m_options.PicFormat == QLatin1String("JPG"));
    m_ui.setChecked(ControlId::mnuPNG, m_options.PicFormat == QLatin1String("PNG"));
    readClockSettings(m_services.settings, m_options);
    // The shell state gets its own copy of the option. The menu mark below treats any value but 0
    // as on.
    m_state.SynchOnRun = m_options.SynchOnRun;
    m_ui.setChecked(ControlId::mnuAtomicClock, m_options.SynchOnRun != 0);
    return recentPathStored;
}

// The matching menu entry stores ColorProcess again.
void Startup::applyColourProcessing() {
    // The menu handlers are called so that a stored choice takes effect as a click would. A value
    // other than 0, 1 or 2 calls none of them and stays in the option.
    m_options.ColorProcess = display::StoredColours::read(m_services.settings, m_options.HOME).ColorProcess;
    if (m_options.ColorProcess == 0)
        m_services.display.mnuNoMultiplyClick();
    else if (m_options.ColorProcess == 1)
        m_services.display.mnuColorMultiplyClick();
    else if (m_options.ColorProcess == 2)
        m_services.display.mnuNonLinearClick();
}

// The priority is handed on as a 32-bit number.
void Startup::applyPriority() {
    readPrioritySettings(m_services.settings, m_options);
    // The bound is 2^31. A value that is infinite, no number or at or beyond the bound is not
    // handed on, because converting such a value to int is undefined. The default &H20 is read as
    // 32 and passes as 32.
    if (m_services.setPriority && std::isfinite(m_options.Priority) &&
        std::fabs(m_options.Priority) < 2147483648.0)
        m_services.setPriority(static_cast<int>(std::nearbyint(m_options.Priority)));
}

void Startup::readModeAndClients() {
    network::readOperatingMode(m_services.settings, m_run);
    // A stored count outside 1 to 999 is refused in the log, and the count in force is kept.
    constexpr std::int16_t kDefaultMaxClients = 5;
    const auto allowed = [](std::int16_t n) { return n >= 1 && n <= 999; };
    // Must be taken before readMaxClients overwrites the option. With 0 in force and 1500 stored,
    // previous becomes 5, the log says that 1500 is refused, and 5 is kept.
    const std::int16_t previous = allowed(m_options.MaxClients) ? m_options.MaxClients : kDefaultMaxClients;
    network::readMaxClients(m_services.settings, m_options);
    if (!allowed(m_options.MaxClients)) {
        m_log.addToLog(QStringLiteral("MaxClients ") + QString::number(m_options.MaxClients) +
                       QStringLiteral(" refused (1 to 999 clients); ") + QString::number(previous) +
                       QStringLiteral(" kept."));
        m_options.MaxClients = previous;
    }
    m_ui.setCaption(ControlId::mnuMaxClients,
                    QStringLiteral("Max Number of Clients: ") + QString::number(m_options.MaxClients));
}

void Startup::readChannelsAndCorrection() {
    acquisition::readChannelSettings(m_services.settings, m_options);
    m_state.ChartHeight = m_options.NumChannels;
    auto& correction = m_services.run.correction;
    acquisition::readCorrectionFileSettings(m_services.settings, correction);
    // An empty name means that no correction file was chosen: nothing is loaded and nothing is
    // logged.
    if (!correction.CorrectionFile.isEmpty()) {
        if (QFileInfo::exists(correction.CorrectionFile) && correction.ApplyCorrection)
            (void)m_services.corrections.arrays.LoadCorrectionArray(correction.CorrectionFile);
        else
            m_log.addToLog(QStringLiteral("Correction File Not Found. ") + correction.CorrectionFile);
    }
}

// Controls and charts as a new session shows them; returns the data file named on the command
// line, which means stand-alone mode.
QString Startup::resetControls(const QString& commandLine) {
    m_ui.setEnabled(ControlId::txtHiF, true);
    m_ui.setEnabled(ControlId::txtLowF, true);
    m_state.ClockMsgs = QStringList{QString()};
    m_ui.setVisible(ControlId::mnuMaxClients, true);
    m_run.LocalControl = false;

    // A refused name is only remembered here. loadCommandLineDataFile tells the user about it once
    // the mode has been entered.
    const CommandLineFile named = readCommandLineFile(commandLine);
    const QString dataFile = named.dataFile;
    m_refusedFile = named.refused;
    // Has to come before the buttons are set, since their visibility follows the mode. Without a
    // data file the stored mode stands.
    if (!dataFile.isEmpty())
        m_run.setMode(state::OperatingMode::StandAlone);

    // Connect and start are opposites: a client shows the connect button, and the other modes show
    // start.
    m_ui.setVisible(ControlId::cmdConnect, m_run.isClientMode());
    m_services.runButtons.setStartVisible(!m_run.isClientMode());
    m_ui.setVisible(ControlId::mnuChartPeriod, false);

    m_services.acquisition.InitByteBuffers();
    // The charts are laid out with the view options read above; a data file to open is drawn.
    m_services.charts.setUp.takeStoredView(state::StoredView{m_options.SW, m_options.FrqFormat,
                                                             m_options.ShowMilliseconds,
                                                             m_options.NoDisplay && dataFile.isEmpty()});
    m_services.charts.drawing.ClearScreenBuffer();
    m_services.runButtons.setSaveVisible(false);
    // Needs the view handed over by takeStoredView. There NoDisplay counts only without a data
    // file; the option itself is changed later, in openDataFileOrSchedule.
    m_services.charts.setUp.SetUpCharts();

    m_state.CommandLinePath = dataFile;
    m_ui.setEnabled(ControlId::cmdReadInput, true);
    m_ui.setEnabled(ControlId::cmdSetDDStoF, true);
    m_ui.setEnabled(ControlId::cmdResetDDS, true);
    m_state.LiveSaveFileNum = -1;
    return dataFile;
}

// The planner-report schedule; one that cannot be read is switched off.
void Startup::loadReportSchedule() {
    // The schedule window is shown before the file is loaded. Clearing the switch after a failed
    // load also keeps openDataFileOrSchedule from starting Timer1.
    if (m_options.DorvaneDoSchedule) {
        m_services.instruments.showRunFromSchedFile();
        if (m_services.instruments.LoadReportSchedule(m_options.DorvaneFileName)) {
            m_log.addToLog(QStringLiteral("Dorvane File: ") + m_options.DorvaneFileName +
                           QStringLiteral(" Loaded at Startup."));
        } else {
            m_options.DorvaneDoSchedule = false;
            m_ui.setChecked(ControlId::mnuRunFromScheduleFile, false);
            m_log.addToLog(QStringLiteral("Dorvane File: ") + m_options.DorvaneFileName +
                           QStringLiteral(" could not be loaded at Startup."));
        }
    }
}

void Startup::openDataFileOrSchedule(const QString& dataFile) {
    if (!dataFile.isEmpty()) {
        // A named file is meant to be seen, so it overrides a stored NoDisplay. The change is made
        // to the option in memory and is not stored here.
        m_options.NoDisplay = false;
        m_ui.setChecked(ControlId::mnuNoDisplay, false);
    } else {
        if (m_options.NoDisplay) {
            m_services.log.setStatusText(QStringLiteral("NO DISPLAY"));
            m_ui.setCaption(ControlId::LBLXY, QStringLiteral("DISPLAY OFF"));
        }
        // Reached only without a data file, so a schedule does not start its timer when the
        // program was opened to show a file.
        if (m_options.DorvaneDoSchedule)
            m_ui.setTimerEnabled(ControlId::Timer1, true);
    }
}

// The stored operating mode; a server may start its run at once.
void Startup::enterStoredMode() {
    // The modes are entered through the same handlers as the menu entries. In server mode the
    // switch comes before the start command, so an automatic run begins as a server's run.
    switch (m_run.mode()) {
        case state::OperatingMode::Server:
            m_services.network.mnuServerClick();
            if (m_options.ServerAutoStart)
                m_services.runCommands.cmdStart_Click();
            break;
        case state::OperatingMode::StandAlone:
            m_services.network.mnuStandAloneClick();
            break;
        case state::OperatingMode::Client:
            m_services.network.mnuClientClick();
            break;
        default:
            break;
    }
}

// The data file loads after the mode switch, which applies the stored receiver and channel
// count: the file's own receiver kind, dual flag and channel count are the last word.
void Startup::loadCommandLineDataFile(const QString& dataFile) {
    // A refused name and a usable one are treated separately: the message does not end the method,
    // and the test that follows decides whether there is something to load.
    if (!m_refusedFile.isEmpty())
        m_services.prompts.message(QStringLiteral("The file: ") + m_refusedFile +
                                       QStringLiteral("\r\nIs corrupted or not a valid data file."),
                                   QStringLiteral("File Load Aborted"));
    if (dataFile.isEmpty())
        return;
    // Success is judged by the loaded file's name. When it is empty, the option keeps the stored
    // channel count.
    m_services.datafiles.LoadData(dataFile);
    // NumChannels is one value: a loaded file's count replaces the option's.
    if (!m_services.datafiles.LoadedFileName().isEmpty())
        m_options.NumChannels = m_services.run.geometry.NumChannels;
}

// Lower display, colour table, image auto-save mark, news, and the end of loading.
void Startup::finishLoading() {
    m_services.charts.setUp.ShowLowerDisplay();

    m_options.ColorFileName = display::readColourFile(m_services.settings, QString());
    // The fallback is a full path in the user's colour folder, which settleFolders has set up and
    // filled by now.
    if (m_options.ColorFileName.isEmpty())
        m_options.ColorFileName = m_state.ColorFilesDir + kDefaultColorTable;
    m_services.chartColours.LoadColorFile(m_options.ColorFileName);

    // One mark stands for four switches and is on as soon as one of them is.
    m_ui.setChecked(ControlId::mnuImageAutoSave, m_options.TopWithData || m_options.BottomWithData ||
                                                     m_options.DoRecentTop || m_options.DoRecentBottom);

    readAutoNews(m_services.settings, m_options.AutoNews);
    // Both conditions are needed: calling an empty std::function would throw.
    if (m_options.AutoNews && m_services.checkForNews)
        m_services.checkForNews(0);

    // Cleared before the lower display is hidden, so ShowLowerDisplay above runs as part of
    // loading and HideLowerDisplay below does not.
    m_run.FormLoading = false;
    m_options.HideLowerDisplay = display::StoredChartView::read(m_services.settings).HideLowerDisplay;
    if (m_options.HideLowerDisplay)
        m_services.charts.setUp.HideLowerDisplay();
}

void Startup::readEarlyOptions() {
    // Comes first because the stored colours are read with HOME, here for LinkControls and again
    // in readColours.
    readStationHome(m_services.settings, m_options);
    datafiles::readAppendLocal(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuAppendLocal, m_options.AppendLocal);
    network::readActAsUds(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuActAsHalvikUDS, m_options.ActAsHalvikUDS);
    m_state.UseSlopeNotePad = true;
    if (m_options.ActAsHalvikUDS && m_services.showUDSForm)
        m_services.showUDSForm();
    m_options.LinkControls = display::StoredColours::read(m_services.settings, m_options.HOME).LinkControls;
    if (m_options.LinkControls)
        m_ui.setChecked(ControlId::chkLinkControls, true);
    // Only marks the entry: the link is made at run start or when the user switches it on.
    network::readJisStreamOn(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuConnectToDorvane, m_options.JISstreamOn);
    network::readShowPublisher(m_services.settings, m_options);
    m_ui.setChecked(ControlId::mnuShowPublisher, m_options.ShowPublisher);
    m_options.ShowMilliseconds = display::StoredChartView::read(m_services.settings).ShowMilliseconds;
    m_ui.setChecked(ControlId::mnuShowMilliseconds, m_options.ShowMilliseconds);
    m_state.TopPics = QStringList{QString()};
    m_state.BottomPics = QStringList{QString()};
    // A reference and not a copy: the next call reads the stored value into the same structure,
    // and the menu mark then shows the new value.
    bool& applyCorrection = m_services.run.correction.ApplyCorrection;
    acquisition::readCorrectionUseSettings(m_services.settings, m_services.run.correction, m_options);
    m_ui.setChecked(ControlId::mnuUseCorrectionFile, applyCorrection);
    // The seconds with their sign place, as the duration command writes them.
    m_ui.setCaption(ControlId::mnuCorrectionFileDuration,
                    QStringLiteral("Correction Test Duration: ") +
                        common::strText(m_options.CorrectionFileDuration) + QStringLiteral(" secs."));
    network::readManualServer(m_services.settings, m_options);
    acquisition::readReceiverSettings(m_services.settings, m_options, m_services.run);
    // Path and extension are taken off for the caption only, so a file wide.config shows as
    // "wide". The option keeps the full path.
    const QString configName = common::StripExtension(common::StripPath(m_options.SDRPlayConfigFile));
    m_ui.setCaption(ControlId::mnuSDRPlay, QStringLiteral("SDRPlay: ") + configName + QStringLiteral("   "));
    acquisition::readShowFS200(m_services.settings, m_services.run);
}

void Startup::readColours() {
    // One reading serves the whole method. The offsets stay optional, so that a missing value can
    // still be told from 0.
    const display::StoredColours colours = display::StoredColours::read(m_services.settings, m_options.HOME);
    m_options.FixedColorOffset = colours.FixedColorOffset;
    m_options.FixedColorOffset2 = colours.FixedColorOffset2;
    datafiles::readSnapShotChoice(m_services.settings, m_options);
    // 1, 2 and 3 mark top, bottom and both. Another value leaves all three entries unmarked.
    m_ui.setChecked(ControlId::mnuSnapSaveTop, m_options.SnapShot == 1);
    m_ui.setChecked(ControlId::mnuSnapSaveBottom, m_options.SnapShot == 2);
    m_ui.setChecked(ControlId::mnuSnapSaveBoth, m_options.SnapShot == 3);
    m_options.ColorGain = colours.ColorGain;
    m_options.ColorGain2 = colours.ColorGain2;
    // The charts draw with the stored values before the controls show them.
    m_services.chartColours.takeStoredColours(
        m_options.FixedColorOffset.value_or(0.0),
        (m_options.LinkControls ? m_options.FixedColorOffset : m_options.FixedColorOffset2).value_or(0.0),
        m_options.ColorGain, m_options.LinkControls ? m_options.ColorGain : m_options.ColorGain2);
    // The sliders count in tenths: a gain of 1.25 gives 12. floor goes down for negative gains as
    // well, so -0.25 gives -3, where the cast alone would give -2.
    m_ui.setValue(ControlId::SliderColorGain, static_cast<int>(std::floor(m_options.ColorGain * 10.0)));
    m_ui.setValue(ControlId::SliderColorGain2, static_cast<int>(std::floor(m_options.ColorGain2 * 10.0)));
    m_ui.setCaption(ControlId::txtColorGain, num(m_options.ColorGain));
    m_ui.setCaption(ControlId::txtColorGain2, num(m_options.ColorGain2));
    // Linked controls make the second pair follow the first. takeStoredColours has applied the
    // same rule for the charts. An empty first offset is copied as empty.
    if (m_options.LinkControls) {
        m_options.FixedColorOffset2 = m_options.FixedColorOffset;
        m_options.ColorGain2 = m_options.ColorGain;
    }
    m_ui.setCaption(ControlId::LBLColorGain2, QStringLiteral("Color Gain ") + num(m_options.ColorGain2));
    // Without a stored offset the caption has no number, which sets it apart from an offset of 0.
    m_ui.setCaption(ControlId::LBLCO,
                    QStringLiteral("Color Offset ") +
                        (m_options.FixedColorOffset ? num(*m_options.FixedColorOffset) : QString()));
    m_services.chartColours.ResetColorOffset(3);
}

// Settles the support folder first, then its sub-folders, then the data folder and the log folder
// inside it. Each depends on the one before or on the documents folder. mkdir makes one level and
// merely returns false for a folder that exists, so these calls can be repeated at each start.
void Startup::settleFolders() {
    QDir dir;

    // The support and data folders as stored; the support folder is made under the documents
    // folder only when its option is empty.
    datafiles::readFolderSettings(m_services.settings, m_options);
    // A fresh home may lack the documents folder that the support and data folders go under.
    if (m_options.SupportDir.isEmpty() || m_options.DataDirectory.isEmpty())
        dir.mkpath(m_documentsDir);
    if (m_options.SupportDir.isEmpty()) {
        const QString fenlowe = m_documentsDir + QStringLiteral("/Fenlowe");
        // The outer folder has to be made before the inner one, because mkdir does not create
        // missing parents.
        dir.mkdir(fenlowe);
        m_options.SupportDir = fenlowe + QStringLiteral("/Fenlowe Zidizedaduve");
        dir.mkdir(m_options.SupportDir);
        // Storing the path fills the option, so the next start finds it set and shows no message.
        datafiles::storeSupportDir(m_services.settings, m_options.SupportDir);
        m_services.prompts.message(
            QStringLiteral(
                "Many support files, including color files, correction files, etc. are being moved to: ") +
                QStringLiteral("\r\n") + m_options.SupportDir,
            QStringLiteral("Zidizedaduve"), platform::MsgButtons::Ok);
    }
    // The paths below are built from the copy in the shell state, so it must be set before the
    // first of them.
    m_state.SupportDir = m_options.SupportDir;
    const QString program = m_state.ProgramDir;

    // Sub-folders (one level each) and their default files.
    m_state.SDRPlayDir = m_state.SupportDir + QStringLiteral("/SDRPlay/");
    dir.mkdir(m_state.SDRPlayDir);
    // With no program folder the source would begin at the root, as "/SDRPlay/", so copying is
    // skipped. The target folders are made all the same.
    if (!program.isEmpty()) {
        common::CopyMatchingFiles(program + QStringLiteral("/SDRPlay/"), m_state.SDRPlayDir,
                                  QStringLiteral(".config"));
        common::CopyMatchingFiles(program + QStringLiteral("/SDRPlay/"), m_state.SDRPlayDir,
                                  QStringLiteral(".obs"));
    }
    // The wide-spectrum configuration is the user's to change: kept here, seeded from the installed one.
    m_state.RTLWDir = m_state.SupportDir + QStringLiteral("/RTLW/");
    dir.mkdir(m_state.RTLWDir);
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/RTLW/"), m_state.RTLWDir,
                                  QStringLiteral(".ini"));
    // The trailing slash is part of the value, since file names are appended to it directly.
    m_state.ColorFilesDir = m_state.SupportDir + QStringLiteral("/Color Files/");
    dir.mkdir(m_state.ColorFilesDir);
    // The installed colour tables; the user's own copies are never replaced.
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/colortables/"), m_state.ColorFilesDir,
                                  QStringLiteral(".txt"));
    // The default is a full path, so it can be formed only after ColorFilesDir is set.
    // finishLoading reads the option again before the table is loaded.
    m_options.ColorFileName =
        display::readColourFile(m_services.settings, m_state.ColorFilesDir + kDefaultColorTable);
    m_state.CorrectionFilesDir = m_state.SupportDir + QStringLiteral("/Correction Files/");
    dir.mkdir(m_state.CorrectionFilesDir);
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/Correction/"), m_state.CorrectionFilesDir,
                                  QString());
    m_state.ScheduleFilesDir = m_state.SupportDir + QStringLiteral("/Schedule Files/");
    dir.mkdir(m_state.ScheduleFilesDir);
    // The installed schedules lie in the program folder itself and not in a sub-folder, so the
    // ending .skd picks them out from the other files there.
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QLatin1Char('/'), m_state.ScheduleFilesDir,
                                  QStringLiteral(".skd"));

    // The data folder: made only when the option is empty.
    if (m_options.DataDirectory.isEmpty()) {
        m_options.DataDirectory = m_documentsDir + QStringLiteral("/SpecData");
        dir.mkdir(m_options.DataDirectory);
    }
    // makeLogFolder and addToLog take the data folder from the shell state, so this must come
    // before the log folder is made. From here on log entries can reach the file.
    m_state.DataDirectory = m_options.DataDirectory;

    // The per-year log folder.
    auto yearFolder = m_log.makeLogFolder(QString());
    // A failure does not stop the start: YearLogDir keeps the value it had. It can come from a
    // stored data folder that no longer exists, as only an empty option leads to a new one.
    if (yearFolder.ok())
        m_state.YearLogDir = yearFolder.value();

    // Caption, and the data folder stored at every start.
    m_services.controls.setCaption(ControlId::mnuDataDirectory,
                                   QStringLiteral("Data Directory: ") + m_state.DataDirectory);
    datafiles::storeDataDirectory(m_services.settings, m_state.DataDirectory);
}

}  // namespace spectrograph::shell
