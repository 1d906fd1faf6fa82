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
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/command_line.h"
#include "spectrograph/shell/option_reader.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

namespace {

QString num(double v) {
    return numberForStore(v);
}

const QString kDefaultColorTable = QStringLiteral("TARVO_Rainbow.txt");
const QString kDefaultILS = QStringLiteral("http://locator.example.org/spectrograph/");
const QString kDefaultIpCheckURL = QStringLiteral("http://ip.example.org/");
const QString kDefaultRemoteIP = QStringLiteral("192.0.2.10");

}  // namespace

Startup::Startup(ShellServices& services, state::ShellState& state, state::ShellOptions& options,
                 SessionLog& log, OptionReader& reader)
    : m_services(services), m_state(state), m_options(options), m_log(log), m_reader(reader) {
    m_documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void Startup::run(const QString& commandLine, ProgramVersion version) {
    auto& run = m_services.run;
    auto& acq = m_services.acquisition;
    // A load event after the window began to close does nothing.
    if (run.Quitting)
        return;
    setFirstValues(version);
    readLinksAndStation();
    m_services.publisher.StartPublisher();
    acq.GetSDR14Defaults();
    readEarlyOptions();
    m_services.runCommands.SelectSpecMenu(run.Spec);
    readColours();
    readChartAndStation();
    readRunMenus();
    readCalibratorAndSchedules();
    const bool recentPathStored = readImageAndServerOptions();
    applyColourProcessing();
    applyPriority();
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
    auto& s = m_state;
    auto& o = m_options;
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    run.FormLoading = true;
    run.ADCres = 4095;
    ui.setCaption(ControlId::LBLADCres, QStringLiteral("ADC resolution: ") + QString::number(run.ADCres));
    o.SW = 600;
    s.MovieSpeed = 3;
    s.LastNamedRoutine = QStringLiteral("Load");

    s.VersionString = state::versionString(version.major, version.minor, version.revision);
    s.MainCaption = state::mainCaption(version.major, version.minor, version.revision);
    ui.setWindowCaption(s.MainCaption);
}

// Calibration point, links and bridge, station, the sweep timer interval (as read, not enabled
// here), the annotation look and the session-log file.
void Startup::readLinksAndStation() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    r.real(QStringLiteral("CalibrationPoint"), QStringLiteral("100000000"), o.CalibrationPoint);
    m_services.corrections.calibration.FillCalTemp(o.CalibrationPoint);

    r.yesNo(QStringLiteral("HalvikUDSuseAverage"), QStringLiteral("True"), o.HalvikUDSuseAverage);
    r.int16(QStringLiteral("HalvikUDSchannel"), QStringLiteral("1"), o.HalvikUDSchannel);
    r.text(QStringLiteral("JISrequest"), QStringLiteral("CML3    IOPHASE    LMST"), o.JISrequest);
    r.yesNo(QStringLiteral("ShowJISinBanner"), QStringLiteral("True"), o.ShowJISinBanner);
    r.yesNo(QStringLiteral("AnnotateJISdata"), QStringLiteral("False"), o.AnnotateJISdata);
    r.text(QStringLiteral("RCVRremoteIP"), QStringLiteral("127.0.0.1"), o.RCVRremoteIP);
    // Every TCP port is taken; a stored text that is none is said in the log, and run start then
    // uses its own port for none.
    r.int32(QStringLiteral("RCVRremoteport"), QStringLiteral("8888"), o.RCVRremoteport);
    if (o.RCVRremoteport < 1 || o.RCVRremoteport > 65535) {
        m_log.addToLog(QStringLiteral("Receiver Bridge Port ") +
                       r.raw(QStringLiteral("RCVRremoteport"), QString()).trimmed() +
                       QStringLiteral(" is not a port (1 to 65535): 8282 is used."));
        o.RCVRremoteport = 0;
    }
    ui.setCaption(ControlId::mnuRadioBridgeIP, QStringLiteral("Receiver Bridge IP ") + o.RCVRremoteIP);
    ui.setCaption(ControlId::mnuRadioBridgePort,
                  QStringLiteral("Receiver Bridge Port ") + QString::number(o.RCVRremoteport));
    r.text(QStringLiteral("FrqFormat"), QStringLiteral("##0.00"), o.FrqFormat);
    r.text(QStringLiteral("PubCaption"), QStringLiteral("<LOC>  <ANT>  <POL1>  <POL2>"), o.PubCaption);
    r.text(QStringLiteral("ILS"), kDefaultILS, o.ILS);
    r.text(QStringLiteral("IpCheckURL"), kDefaultIpCheckURL, o.IpCheckURL);
    for (int i = 0; i < 2; ++i) {
        r.text(QStringLiteral("BannerText%1").arg(i), QStringLiteral("<DATE>"), o.BannerText[i]);
        o.BannerInUse[i] = o.BannerText[i];
    }

    run.RCVR = -1;
    r.text(QStringLiteral("Notes"), QString(), o.Notes);
    r.text(QStringLiteral("sAntennaType"), QStringLiteral("unknown"), o.sAntennaType);
    r.real(QStringLiteral("sAntennaAzimuth"), QStringLiteral("180"), o.sAntennaAzimuth);
    r.real(QStringLiteral("sAntennaElevation"), QStringLiteral("90"), o.sAntennaElevation);
    r.text(QStringLiteral("sAntennaPolarization0"), QString(), o.sAntennaPolarization0);
    r.text(QStringLiteral("sAntennaPolarization1"), QString(), o.sAntennaPolarization1);

    r.int32(QStringLiteral("UpdateInterval"), QStringLiteral("500"), o.UpdateInterval);
    // The sweep timer is Timer2; the menu shows its interval's entry.
    ui.setTimerInterval(ControlId::Timer2, o.UpdateInterval);

    r.text(QStringLiteral("SlopeLabelColor"), QStringLiteral("16777215"), o.SlopeLabelColor);
    r.yesNo(QStringLiteral("ShowAnnotations"), QStringLiteral("True"), o.ShowAnnotations);
    ui.setChecked(ControlId::mnuShowAnnotations, o.ShowAnnotations);
    r.text(QStringLiteral("AnnotationFontBold"), QStringLiteral("0"), o.AnnotationFontBold);
    r.text(QStringLiteral("AnnotationFontItalic"), QStringLiteral("0"), o.AnnotationFontItalic);
    r.text(QStringLiteral("AnnotationFontName"), QStringLiteral("Courier New"), o.AnnotationFontName);
    r.text(QStringLiteral("AnnotationFontSize"), QStringLiteral("12"), o.AnnotationFontSize);
    r.text(QStringLiteral("AnnotationFontStrikethru"), QStringLiteral("0"), o.AnnotationFontStrikethru);
    r.text(QStringLiteral("AnnotationFontUnderline"), QStringLiteral("0"), o.AnnotationFontUnderline);
    r.text(QStringLiteral("AnnotationColor"), QStringLiteral("16777215"), o.AnnotationColor);
    r.yesNo(QStringLiteral("AutoSaveSessionLog"), QStringLiteral("True"), o.AutoSaveSessionLog);
    s.AutoSaveSessionLog = o.AutoSaveSessionLog;
}

// Calibrator timing, chart width, station and frequency range.
void Startup::readChartAndStation() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    r.real(QStringLiteral("CalDelay"), QStringLiteral("10"), o.CalDelay);
    r.yesNo(QStringLiteral("RunDelayedCal"), QStringLiteral("False"), o.RunDelayedCal);
    ui.setValue(ControlId::Slider2, static_cast<int>(o.FixedColorOffset2.value_or(0)));
    ui.setValue(ControlId::Slider1, static_cast<int>(o.FixedColorOffset.value_or(0)));
    r.int32(QStringLiteral("SW"), QStringLiteral("600"), o.SW);
    ui.setCaption(ControlId::mnuDisplayedSweeps,
                  QStringLiteral("Number of Displayed Spectra: ") + QString::number(o.SW));
    r.real(QStringLiteral("StallRestart"), QStringLiteral("0"), o.StallRestart);
    r.text(QStringLiteral("LocalIP"), QStringLiteral("0.0.0.0"), o.LocalIP);
    r.text(QStringLiteral("Observatory"), QStringLiteral("unknown"), o.ObservatoryName);
    r.text(QStringLiteral("Observer"), QStringLiteral("unknown"), o.Observer);
    r.real(QStringLiteral("sLat"), QStringLiteral("0"), o.sLat);
    r.real(QStringLiteral("sLng"), QStringLiteral("0"), o.sLng);
    r.text(QStringLiteral("Location"), QString(), o.LocationName);
    s.DDSClockMHz = 180.0;
    r.real(QStringLiteral("TZ"), QStringLiteral("0"), o.TZ);
    r.yesNo(QStringLiteral("DetectTZ"), QStringLiteral("True"), o.DetectTZ);
    if (o.DetectTZ)
        o.TZ = timeZoneOffsetHours(m_services.clock);
    s.TZ = o.TZ;
    s.DetectTZ = o.DetectTZ;
    s.UTCorrection = -o.TZ / 24.0;
    ui.setCaption(ControlId::txtSFactor, QStringLiteral("1"));
    std::int16_t comPort = static_cast<std::int16_t>(run.ComPort2);
    r.int16(QStringLiteral("ComPort2"), QStringLiteral("1"), comPort);
    run.ComPort2 = comPort;
    r.yesNo(QStringLiteral("UseScomm"), QStringLiteral("0"), run.UseScomm);
    r.text(QStringLiteral("LowF"), QStringLiteral("18"), o.LowF);
    r.text(QStringLiteral("HiF"), QStringLiteral("28"), o.HiF);
    ui.setCaption(ControlId::txtLowF, o.LowF);
    ui.setCaption(ControlId::txtHiF, o.HiF);
    r.text(QStringLiteral("RemoteIP"), kDefaultRemoteIP, o.RemoteIP);
    r.int16(QStringLiteral("RemotePort"), QStringLiteral("3627"), o.RemotePort);
    r.real(QStringLiteral("localserverport"), QStringLiteral("3627"), o.LocalServerPort);
    r.exactlyTrue(QStringLiteral("TuneMode"), QStringLiteral("False"), run.TuneMode);
}

// Strip-chart links and the run menus' check marks.
void Startup::readRunMenus() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    r.int16(QStringLiteral("SendFtoHV"), QStringLiteral("0"), o.SendFtoHV);
    r.text(QStringLiteral("HVMIP"), QStringLiteral("0.0.0.0"), o.HVMIP);
    r.int16(QStringLiteral("HVMPort"), QStringLiteral("0"), o.HVMPort);
    r.text(QStringLiteral("SpecBaud"), QStringLiteral("57600"), run.SpecBaud);
    s.DDSControlByte = QStringLiteral("81");
    ui.setChecked(ControlId::mnu8500TuneMode, run.TuneMode);
    r.exactlyTrue(QStringLiteral("TrackF"), QStringLiteral("False"), o.TrackF);
    ui.setChecked(ControlId::mnuTrack, o.TrackF);
    r.exactlyTrue(QStringLiteral("SaveOnConnect"), QStringLiteral("True"), o.SaveOnConnect);
    ui.setChecked(ControlId::mnuSaveOnConnect, o.SaveOnConnect);
    r.exactlyTrue(QStringLiteral("SaveOnDemand"), QStringLiteral("True"), o.SaveOnDemand);
    ui.setChecked(ControlId::mnuSaveOnDemand, o.SaveOnDemand);
    r.exactlyTrue(QStringLiteral("NoDisplay"), QStringLiteral("False"), o.NoDisplay);
    ui.setChecked(ControlId::mnuNoDisplay, o.NoDisplay);
}

// Calibrator link and schedules; a schedule without its file is switched off.
void Startup::readCalibratorAndSchedules() {
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;

    r.real(QStringLiteral("CalLoss"), QStringLiteral("0"), o.CalLoss);
    o.CalLossFactor = std::pow(10.0, o.CalLoss / 10.0);
    r.text(QStringLiteral("CAL_IP"), QString(), o.CAL_IP);
    r.int16(QStringLiteral("CAL_PORT"), QString(), o.CAL_PORT);
    r.text(QStringLiteral("ANT_IP"), QString(), o.ANT_IP);
    r.yesNo(QStringLiteral("DorvaneDoSchedule"), QStringLiteral("False"), o.DorvaneDoSchedule);
    r.real(QStringLiteral("DorvaneStartOffset"), QStringLiteral("0"), o.DorvaneStartOffset);
    r.real(QStringLiteral("DorvaneEndOffset"), QStringLiteral("0"), o.DorvaneEndOffset);
    r.text(QStringLiteral("DorvaneFileName"), QString(), o.DorvaneFileName);
    r.text(QStringLiteral("SchedFileName"), QString(), o.SchedFileName);
    if (o.DorvaneFileName.isEmpty()) {
        o.DorvaneDoSchedule = false;
        ui.setChecked(ControlId::mnuRunFromScheduleFile, false);
    }
    r.text(QStringLiteral("DorvaneShell"), QString(), o.DorvaneShell);
}

// Image auto-save and server options; true when a recent-picture folder was stored.
bool Startup::readImageAndServerOptions() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;

    const bool recentPathStored = r.contains(QStringLiteral("RecentPicFilePath"));
    r.text(QStringLiteral("RecentPicFilePath"), QString(), o.RecentPicFilePath);
    r.yesNo(QStringLiteral("DoRecentTop"), QStringLiteral("False"), o.DoRecentTop);
    r.yesNo(QStringLiteral("DoRecentBottom"), QStringLiteral("False"), o.DoRecentBottom);
    r.yesNo(QStringLiteral("TopWithData"), QStringLiteral("False"), o.TopWithData);
    r.yesNo(QStringLiteral("BottomWithData"), QStringLiteral("False"), o.BottomWithData);
    // The automatic web-index options always start off.
    o.CreateImageIndex = false;
    o.CreateMasterIndex = false;
    r.yesNo(QStringLiteral("ClientScheduleDisconnect"), QStringLiteral("True"), o.ClientScheduleDisconnect);
    r.yesNo(QStringLiteral("SaveOnSchedules"), QStringLiteral("True"), o.SaveOnSchedules);
    r.yesNo(QStringLiteral("ServerAutoStart"), QStringLiteral("False"), o.ServerAutoStart);
    ui.setChecked(ControlId::mnuServerAutoStart, o.ServerAutoStart);
    r.yesNo(QStringLiteral("SaveImageOnlyWithRawTop"), QStringLiteral("False"), o.SaveImageOnlyWithRawTop);
    r.yesNo(QStringLiteral("SaveImageOnlyWithRawBottom"), QStringLiteral("False"),
            o.SaveImageOnlyWithRawBottom);
    r.yesNo(QStringLiteral("LogSavedFiles"), QStringLiteral("False"), o.LogSavedFiles);
    ui.setChecked(ControlId::mnuLogSavedFiles, o.LogSavedFiles);
    r.yesNo(QStringLiteral("CheckIP"), QStringLiteral("False"), o.CheckIP);
    r.text(QStringLiteral("InternetIP"), QString(), o.InternetIP);
    r.real(QStringLiteral("LocalServerPort"), QStringLiteral("3627"), o.LocalServerPort);
    r.yesNo(QStringLiteral("MakePublic"), QStringLiteral("False"), o.MakePublic);
    ui.setChecked(ControlId::mnuMakePublic, o.MakePublic);
    r.real(QStringLiteral("Bavg"), QStringLiteral("10"), o.Bavg);
    ui.setCaption(ControlId::chkAvg, QStringLiteral("Avg ") + num(o.Bavg));
    ui.setCaption(ControlId::mnuAverageBottom,
                  QStringLiteral("Number of Spectra to Average: ") + num(o.Bavg));
    r.text(QStringLiteral("PicFormat"), QStringLiteral("JPG"), o.PicFormat);
    ui.setChecked(ControlId::mnuBMP, o.PicFormat == QLatin1String("BMP"));
    ui.setChecked(ControlId::mnuJPG, o.PicFormat == QLatin1String("JPG"));
    ui.setChecked(ControlId::mnuPNG, o.PicFormat == QLatin1String("PNG"));
    r.int16(QStringLiteral("SynchOnRun"), QStringLiteral("0"), o.SynchOnRun);
    s.SynchOnRun = o.SynchOnRun;
    ui.setChecked(ControlId::mnuAtomicClock, o.SynchOnRun != 0);
    return recentPathStored;
}

// The matching menu entry stores ColorProcess again.
void Startup::applyColourProcessing() {
    auto& o = m_options;
    auto& r = m_reader;
    auto& display = m_services.display;

    r.real(QStringLiteral("ColorProcess"), QStringLiteral("1"), o.ColorProcess);
    if (o.ColorProcess == 0)
        display.mnuNoMultiplyClick();
    else if (o.ColorProcess == 1)
        display.mnuColorMultiplyClick();
    else if (o.ColorProcess == 2)
        display.mnuNonLinearClick();
}

// The priority is handed on as a 32-bit number.
void Startup::applyPriority() {
    auto& o = m_options;
    auto& r = m_reader;

    r.real(QStringLiteral("Priority"), QStringLiteral("&H20"), o.Priority);
    if (m_services.setPriority && std::isfinite(o.Priority) && std::fabs(o.Priority) < 2147483648.0)
        m_services.setPriority(static_cast<int>(std::nearbyint(o.Priority)));
}

void Startup::readModeAndClients() {
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    r.int32(QStringLiteral("OpMode"), QStringLiteral("1"), run.OpMode);
    // A stored count outside 1 to 999 is refused in the log, and the count in force is kept.
    constexpr std::int16_t kDefaultMaxClients = 5;
    const auto allowed = [](std::int16_t n) { return n >= 1 && n <= 999; };
    const std::int16_t previous = allowed(o.MaxClients) ? o.MaxClients : kDefaultMaxClients;
    r.int16(QStringLiteral("MaxClients"), QStringLiteral("5"), o.MaxClients);
    if (!allowed(o.MaxClients)) {
        m_log.addToLog(QStringLiteral("MaxClients ") + QString::number(o.MaxClients) +
                       QStringLiteral(" refused (1 to 999 clients); ") + QString::number(previous) +
                       QStringLiteral(" kept."));
        o.MaxClients = previous;
    }
    ui.setCaption(ControlId::mnuMaxClients,
                  QStringLiteral("Max Number of Clients: ") + QString::number(o.MaxClients));
}

void Startup::readChannelsAndCorrection() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;

    r.int32(QStringLiteral("NumChannels"), QStringLiteral("200"), o.NumChannels);
    s.ChartHeight = o.NumChannels;
    auto& correction = m_services.run.correction;
    r.text(QStringLiteral("CorrectionFile"), QString(), correction.CorrectionFile);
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
    auto& s = m_state;
    auto& ui = m_services.controls;
    auto& acq = m_services.acquisition;
    auto& run = m_services.run;

    ui.setEnabled(ControlId::txtHiF, true);
    ui.setEnabled(ControlId::txtLowF, true);
    s.ClockMsgs = QStringList{QString()};
    ui.setVisible(ControlId::mnuMaxClients, true);
    run.LocalControl = false;

    const CommandLineFile named = readCommandLineFile(commandLine);
    const QString dataFile = named.dataFile;
    m_refusedFile = named.refused;
    if (!dataFile.isEmpty())
        run.setMode(state::OperatingMode::StandAlone);

    ui.setVisible(ControlId::cmdConnect, run.isClientMode());
    m_services.runButtons.setStartVisible(!run.isClientMode());
    ui.setVisible(ControlId::mnuChartPeriod, false);

    acq.InitByteBuffers();
    // The charts are laid out with the view options read above; a data file to open is drawn.
    const auto& o = m_options;
    m_services.charts.setUp.takeStoredView(
        state::StoredView{o.SW, o.FrqFormat, o.ShowMilliseconds, o.NoDisplay && dataFile.isEmpty()});
    m_services.charts.drawing.ClearScreenBuffer();
    m_services.runButtons.setSaveVisible(false);
    m_services.charts.setUp.SetUpCharts();

    s.CommandLinePath = dataFile;
    ui.setEnabled(ControlId::cmdReadInput, true);
    ui.setEnabled(ControlId::cmdSetDDStoF, true);
    ui.setEnabled(ControlId::cmdResetDDS, true);
    s.LiveSaveFileNum = -1;
    return dataFile;
}

// The planner-report schedule; one that cannot be read is switched off.
void Startup::loadReportSchedule() {
    auto& o = m_options;
    auto& ui = m_services.controls;

    if (o.DorvaneDoSchedule) {
        m_services.instruments.showRunFromSchedFile();
        if (m_services.instruments.LoadReportSchedule(o.DorvaneFileName)) {
            m_log.addToLog(QStringLiteral("Dorvane File: ") + o.DorvaneFileName +
                           QStringLiteral(" Loaded at Startup."));
        } else {
            o.DorvaneDoSchedule = false;
            ui.setChecked(ControlId::mnuRunFromScheduleFile, false);
            m_log.addToLog(QStringLiteral("Dorvane File: ") + o.DorvaneFileName +
                           QStringLiteral(" could not be loaded at Startup."));
        }
    }
}

void Startup::openDataFileOrSchedule(const QString& dataFile) {
    auto& o = m_options;
    auto& ui = m_services.controls;

    if (!dataFile.isEmpty()) {
        o.NoDisplay = false;
        ui.setChecked(ControlId::mnuNoDisplay, false);
    } else {
        if (o.NoDisplay) {
            m_services.log.setStatusText(QStringLiteral("NO DISPLAY"));
            ui.setCaption(ControlId::LBLXY, QStringLiteral("DISPLAY OFF"));
        }
        if (o.DorvaneDoSchedule)
            ui.setTimerEnabled(ControlId::Timer1, true);
    }
}

// The stored operating mode; a server may start its run at once.
void Startup::enterStoredMode() {
    auto& ui = m_services.controls;
    auto& run = m_services.run;

    switch (run.mode()) {
        case state::OperatingMode::Server:
            m_services.network.mnuServerClick();
            if (ui.isChecked(ControlId::mnuServerAutoStart))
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
    if (!m_refusedFile.isEmpty())
        m_services.prompts.message(QStringLiteral("The file: ") + m_refusedFile +
                                       QStringLiteral("\r\nIs corrupted or not a valid data file."),
                                   QStringLiteral("File Load Aborted"));
    if (dataFile.isEmpty())
        return;
    m_services.datafiles.LoadData(dataFile);
    // NumChannels is one value: a loaded file's count replaces the option's.
    if (!m_services.datafiles.LoadedFileName().isEmpty())
        m_options.NumChannels = m_services.run.geometry.NumChannels;
}

// Lower display, colour table, image auto-save mark, news, and the end of loading.
void Startup::finishLoading() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;
    auto& charts = m_services.charts.setUp;
    auto& run = m_services.run;

    charts.ShowLowerDisplay();

    r.text(QStringLiteral("ColorFileName"), QString(), o.ColorFileName);
    if (o.ColorFileName.isEmpty())
        o.ColorFileName = s.ColorFilesDir + kDefaultColorTable;
    m_services.chartColours.LoadColorFile(o.ColorFileName);

    ui.setChecked(ControlId::mnuImageAutoSave,
                  o.TopWithData || o.BottomWithData || o.DoRecentTop || o.DoRecentBottom);

    r.yesNo(QStringLiteral("AutoNews"), QStringLiteral("1"), o.AutoNews);
    if (o.AutoNews && m_services.checkForNews)
        m_services.checkForNews(0);

    run.FormLoading = false;
    r.yesNo(QStringLiteral("HideLowerDisplay"), QStringLiteral("False"), o.HideLowerDisplay);
    if (o.HideLowerDisplay)
        charts.HideLowerDisplay();
}

void Startup::readEarlyOptions() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;

    r.trimmed(QStringLiteral("HOME"), QString(), o.HOME);
    r.yesNo(QStringLiteral("AppendLocal"), QStringLiteral("True"), o.AppendLocal);
    ui.setChecked(ControlId::mnuAppendLocal, o.AppendLocal);
    r.yesNo(QStringLiteral("ActAsHalvikUDS"), QStringLiteral("False"), o.ActAsHalvikUDS);
    ui.setChecked(ControlId::mnuActAsHalvikUDS, o.ActAsHalvikUDS);
    s.UseSlopeNotePad = true;
    if (o.ActAsHalvikUDS && m_services.showUDSForm)
        m_services.showUDSForm();
    r.yesNo(QStringLiteral("LinkControls"), QStringLiteral("False"), o.LinkControls);
    if (o.LinkControls)
        ui.setChecked(ControlId::chkLinkControls, true);
    // Only marks the entry: the link is made at run start or when the user switches it on.
    r.yesNo(QStringLiteral("ConnectToJISstream"), QStringLiteral("False"), o.JISstreamOn);
    ui.setChecked(ControlId::mnuConnectToDorvane, o.JISstreamOn);
    r.yesNo(QStringLiteral("ShowPublisher"), QStringLiteral("True"), o.ShowPublisher);
    ui.setChecked(ControlId::mnuShowPublisher, o.ShowPublisher);
    r.yesNo(QStringLiteral("ShowMilliseconds"), QStringLiteral("False"), o.ShowMilliseconds);
    ui.setChecked(ControlId::mnuShowMilliseconds, o.ShowMilliseconds);
    s.TopPics = QStringList{QString()};
    s.BottomPics = QStringList{QString()};
    bool& applyCorrection = m_services.run.correction.ApplyCorrection;
    r.yesNo(QStringLiteral("ApplyCorrection"), QStringLiteral("False"), applyCorrection);
    ui.setChecked(ControlId::mnuUseCorrectionFile, applyCorrection);
    r.real(QStringLiteral("CorrectionFileDuration"), QStringLiteral("60"), o.CorrectionFileDuration);
    // The seconds with their sign place, as the duration command writes them.
    ui.setCaption(ControlId::mnuCorrectionFileDuration, QStringLiteral("Correction Test Duration: ") +
                                                            common::strText(o.CorrectionFileDuration) +
                                                            QStringLiteral(" secs."));
    r.text(QStringLiteral("ManualIP"), QStringLiteral("0.0.0.0"), o.ManualIP);
    r.int32(QStringLiteral("ManualPort"), QStringLiteral("0"), o.ManualPort);
    r.real(QStringLiteral("IFfreq"), QStringLiteral("70"), o.IFfreq);
    r.int32(QStringLiteral("Spec"), QStringLiteral("2"), m_services.run.Spec);
    r.text(QStringLiteral("SDRPlayConfigFile"), QString(), o.SDRPlayConfigFile);
    const QString configName = common::StripExtension(common::StripPath(o.SDRPlayConfigFile));
    ui.setCaption(ControlId::mnuSDRPlay, QStringLiteral("SDRPlay: ") + configName + QStringLiteral("   "));
    r.yesNo(QStringLiteral("ShowFS200"), QStringLiteral("False"), m_services.run.ShowFS200);
}

void Startup::readColours() {
    auto& o = m_options;
    auto& r = m_reader;
    auto& ui = m_services.controls;

    if (!o.HOME.isEmpty()) {
        r.real(QStringLiteral("FixedColorOffset"), QStringLiteral("0"), o.FixedColorOffset, o.HOME);
        r.real(QStringLiteral("FixedColorOffset2"), QStringLiteral("0"), o.FixedColorOffset2, o.HOME);
        for (auto* offset : {&o.FixedColorOffset, &o.FixedColorOffset2})
            if (offset->has_value() && (**offset > 2500 || **offset < 0))
                *offset = 0.0;
    }
    double snapShot = 0;
    r.real(QStringLiteral("SnapShot"), QStringLiteral("1"), snapShot);
    o.SnapShot = snapShot;
    ui.setChecked(ControlId::mnuSnapSaveTop, snapShot == 1);
    ui.setChecked(ControlId::mnuSnapSaveBottom, snapShot == 2);
    ui.setChecked(ControlId::mnuSnapSaveBoth, snapShot == 3);
    if (!o.HOME.isEmpty()) {
        r.single(QStringLiteral("ColorGain"), QStringLiteral("1"), o.ColorGain, o.HOME);
        r.single(QStringLiteral("ColorGain2"), QStringLiteral("1"), o.ColorGain2, o.HOME);
    } else {
        o.ColorGain = 1.0f;
        o.ColorGain2 = 1.0f;
    }
    ui.setValue(ControlId::SliderColorGain, static_cast<int>(std::floor(o.ColorGain * 10.0)));
    ui.setValue(ControlId::SliderColorGain2, static_cast<int>(std::floor(o.ColorGain2 * 10.0)));
    ui.setCaption(ControlId::txtColorGain, num(o.ColorGain));
    ui.setCaption(ControlId::txtColorGain2, num(o.ColorGain2));
    if (o.LinkControls) {
        o.FixedColorOffset2 = o.FixedColorOffset;
        o.ColorGain2 = o.ColorGain;
    }
    ui.setCaption(ControlId::LBLColorGain2, QStringLiteral("Color Gain ") + num(o.ColorGain2));
    ui.setCaption(ControlId::LBLCO, QStringLiteral("Color Offset ") +
                                        (o.FixedColorOffset ? num(*o.FixedColorOffset) : QString()));
    m_services.chartColours.ResetColorOffset(3);
}

void Startup::settleFolders() {
    auto& s = m_state;
    auto& o = m_options;
    auto& r = m_reader;
    QDir dir;

    // The support folder: made under the documents folder only when the option is empty.
    r.text(QStringLiteral("SupportDir"), QString(), o.SupportDir);
    // A fresh home may lack the documents folder that the support and data folders go under.
    if (o.SupportDir.isEmpty() || r.raw(QStringLiteral("DataDirectory"), QString()).isEmpty())
        dir.mkpath(m_documentsDir);
    if (o.SupportDir.isEmpty()) {
        const QString fenlowe = m_documentsDir + QStringLiteral("/Fenlowe");
        dir.mkdir(fenlowe);
        o.SupportDir = fenlowe + QStringLiteral("/Fenlowe Zidizedaduve");
        dir.mkdir(o.SupportDir);
        r.store(QStringLiteral("SupportDir"), o.SupportDir);
        m_services.prompts.message(
            QStringLiteral(
                "Many support files, including color files, correction files, etc. are being moved to: ") +
                QStringLiteral("\r\n") + o.SupportDir,
            kAppTitle, platform::MsgButtons::Ok);
    }
    s.SupportDir = o.SupportDir;
    const QString program = s.ProgramDir;

    // Sub-folders (one level each) and their default files.
    s.SDRPlayDir = s.SupportDir + QStringLiteral("/SDRPlay/");
    dir.mkdir(s.SDRPlayDir);
    if (!program.isEmpty()) {
        common::CopyMatchingFiles(program + QStringLiteral("/SDRPlay/"), s.SDRPlayDir,
                                  QStringLiteral(".config"));
        common::CopyMatchingFiles(program + QStringLiteral("/SDRPlay/"), s.SDRPlayDir,
                                  QStringLiteral(".obs"));
    }
    // The wide-spectrum configuration is the user's to change: kept here, seeded from the installed one.
    s.RTLWDir = s.SupportDir + QStringLiteral("/RTLW/");
    dir.mkdir(s.RTLWDir);
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/RTLW/"), s.RTLWDir, QStringLiteral(".ini"));
    s.ColorFilesDir = s.SupportDir + QStringLiteral("/Color Files/");
    dir.mkdir(s.ColorFilesDir);
    // The installed colour tables; the user's own copies are never replaced.
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/colortables/"), s.ColorFilesDir,
                                  QStringLiteral(".txt"));
    r.text(QStringLiteral("ColorFileName"), s.ColorFilesDir + kDefaultColorTable, o.ColorFileName);
    s.CorrectionFilesDir = s.SupportDir + QStringLiteral("/Correction Files/");
    dir.mkdir(s.CorrectionFilesDir);
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QStringLiteral("/Correction/"), s.CorrectionFilesDir, QString());
    s.ScheduleFilesDir = s.SupportDir + QStringLiteral("/Schedule Files/");
    dir.mkdir(s.ScheduleFilesDir);
    if (!program.isEmpty())
        common::CopyMatchingFiles(program + QLatin1Char('/'), s.ScheduleFilesDir, QStringLiteral(".skd"));

    // The data folder: made only when the option is empty.
    r.text(QStringLiteral("DataDirectory"), QString(), o.DataDirectory);
    if (o.DataDirectory.isEmpty()) {
        o.DataDirectory = m_documentsDir + QStringLiteral("/SpecData");
        dir.mkdir(o.DataDirectory);
    }
    s.DataDirectory = o.DataDirectory;

    // The per-year log folder.
    auto yearFolder = m_log.makeLogFolder(QString());
    if (yearFolder.ok())
        s.YearLogDir = yearFolder.value();

    // Caption, and the data folder stored at every start.
    m_services.controls.setCaption(ControlId::mnuDataDirectory,
                                   QStringLiteral("Data Directory: ") + s.DataDirectory);
    r.store(QStringLiteral("DataDirectory"), s.DataDirectory);
}

}  // namespace spectrograph::shell
