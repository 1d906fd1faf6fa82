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
#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/image_comment.h"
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
#include "spectrograph/network/run_control.h"
#include "spectrograph/network/waiter.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/control_surface.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/ut_time.h"

namespace spectrograph::shell {

// Every neighbour interface the subsystems ask for, each a thin forward into the core.
class SpectrographCore::Adapters {
public:
    explicit Adapters(SpectrographCore& core)
        : c(core),
          controls(core),
          log(core.m_s.log, core.m_s.controls, core.m_s.shell),
          displayHooks(core),
          displayNeighbours(core),
          runWindow(core),
          runFiles(core),
          runCharts(core),
          runNetwork(core),
          runClock(core),
          pipelineLinks(core),
          pictureNeighbours(core),
          pictures(core),
          fileLog(core),
          fileWindow(core),
          fileClock(core),
          fileRun(core),
          fileCharts(core),
          fileAnnotations(core),
          fileFiles(core),
          fileNetwork(core),
          csvHost(core),
          hvdHost(core),
          netWindow(core),
          netCharts(core),
          netFiles(core),
          netCorrections(core),
          netReceivers(core),
          netClock(core),
          netRun(core),
          acq(core),
          correctionLinks(core),
          datafileServices(core),
          icomHost(core),
          calibratorHost(core),
          runSchedules(core),
          waiter(core.m_s.uiWait),
          wait(core.m_s.uiWait) {}

    class DisplayHooksImpl final : public acquisition::DisplayHooks {
    public:
        explicit DisplayHooksImpl(SpectrographCore& core) : c(core) {}
        void ResetColorOffset(int which) override { c.m_colours->ResetColorOffset(which); }
        void SetUpCharts() override { c.m_displayServices->SetUpCharts(); }
        void ShowLowerDisplay() override { c.m_waterfall->ShowLowerDisplay(); }
        void HideLowerDisplay() override { c.m_waterfall->HideLowerDisplay(); }
        bool bottomDisplayHidden() const override { return c.m_display.HideLowerDisplay; }
        void setSliderLimit(int adcMax) override {
            c.m_controlModel->setMaximum(ControlId::SliderLimit, adcMax);
            c.m_controlModel->setValue(ControlId::SliderLimit, adcMax);
        }
        void resizeChannelArrays(int channels) override {
            state::resizeNormalisation(c.m_display, channels);
            c.m_pipeline->statistics().resize(channels);
            auto& correction = c.m_s.run.correction;
            if (!correction.CorrectionLoaded || c.m_s.run.CollectingSeed)
                correction.resize(channels);
        }
        double colorGain() const override { return c.m_display.ColorGain; }
        void resizeMainWindow() override { c.m_s.controls.relayout(); }
        void checkCorrection() override { c.m_corrections->checkCorrection(); }
        void showIcomPanel() override { c.m_icom->showIcomPanel(); }
        void setStripChartReceivers(int count) override {
            c.m_s.features.stripChart.setStripChartReceivers(count);
        }
        SpectrographCore& c;
    };

    class DisplayNeighboursImpl final : public display::DisplayNeighbours {
    public:
        explicit DisplayNeighboursImpl(SpectrographCore& core) : c(core) {}
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void setLastNamedRoutine(const QString& name) override { c.m_s.shell.LastNamedRoutine = name; }
        void LoadChunk(long firstSweep) override { c.datafileServicesLoadChunk(firstSweep); }
        void SelectSpecMenu(int kind) override { c.m_selection->SelectSpecMenu(kind); }
        void chartsChanged() override { c.chartsChanged(); }
        void FormResize() override { c.m_s.controls.relayout(); }
        void lowerDisplayLayout(bool) override { c.m_s.controls.relayout(); }
        bool ShowAnnotations() const override { return c.m_s.features.annotations.ShowAnnotations(); }
        void DrawAnnotations() override { c.m_s.features.annotations.DrawAnnotations(); }
        void cancelSlopes() override { c.m_s.features.annotations.cancelSlopes(); }
        void UnLoadDateEntryCharts() override { c.m_s.features.annotations.UnLoadDateEntryCharts(); }
        void clearBanners() override { c.m_s.features.banners.clearBanners(); }
        void redrawBanners() override {
            c.m_s.features.banners.DrawBanner(0);
            c.m_s.features.banners.DrawBanner(1);
        }
        bool bannersLocked() const override { return c.m_s.features.banners.bannersLocked(); }
        bool normalizeOn() const override { return c.m_corrections->normalizeOn(); }
        void mnuNormalizeClick() override { c.m_corrections->mnuNormalizeClick(); }
        void mnuUseCorrectionFileClick() override { c.m_corrections->mnuUseCorrectionFileClick(); }
        SpectrographCore& c;
    };

    class RunWindowImpl final : public acquisition::RunWindow {
    public:
        explicit RunWindowImpl(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void setControlCaption(ControlId name, const QString& caption) override {
            c.setCaption(name, caption);
        }
        void setControlEnabled(ControlId name, bool enabled) override { ui().setEnabled(name, enabled); }
        void setControlVisible(ControlId name, bool visible) override { ui().setVisible(name, visible); }
        void setControlChecked(ControlId name, bool checked) override { ui().setChecked(name, checked); }
        void setWindowCaption(const QString& caption) override { ui().setWindowCaption(caption); }
        QString frequencyBoxText(bool high) const override {
            return c.m_controlModel->caption(high ? ControlId::txtHiF : ControlId::txtLowF);
        }
        void setFrequencyBoxText(bool high, const QString& text) override {
            c.setCaption(high ? ControlId::txtHiF : ControlId::txtLowF, text);
        }
        SpectrographCore& c;
    };

    class RunFilesImpl final : public acquisition::RunFiles {
    public:
        explicit RunFilesImpl(SpectrographCore& core) : c(core) {}
        bool CheckDataDirectory() override { return c.m_names->CheckDataDirectory(); }
        bool LoadedHeaderChanged() const override { return c.m_save.LoadedHeaderChanged; }
        void clearLoadedHeaderChanged() override { c.m_save.LoadedHeaderChanged = false; }
        void mnuSave_Click() override { c.m_saveCommands->mnuSave_Click(); }
        bool saveOnConnectChecked() const override { return c.m_s.options.SaveOnConnect; }
        bool SaveOnDemand() const override { return c.m_s.options.SaveOnDemand; }
        void InitLiveSave() override { c.m_live->InitLiveSave(); }
        bool LiveSaving() const override { return c.m_live->LiveSaving(); }
        void setLiveSaving(bool on) override { c.m_live->setLiveSaving(on); }
        void cmdXsave_Click() override { c.m_saveCommands->cmdXsave_Click(); }
        bool liveFileOpen() const override { return c.m_live->files().isOpen(); }
        void closeLiveFile() override { c.m_live->closeLiveSaveFile(); }
        bool DataSaved() const override { return c.m_save.DataSaved; }
        void setDataSaved(bool saved) override { c.m_save.DataSaved = saved; }
        void CheckForSave() override { c.m_saveCommands->CheckForSave(); }
        void resetSaveRange() override {
            c.m_save.StartSave = 0;
            c.m_save.EndSave = 0;
        }
        void clearLoadedFileName() override { c.m_spsFile->closeLoadedFile(); }
        double CalcRate(int32_t numSweeps, double startObTime, double endObTime) const override {
            return acquisition::runSweepPeriod(numSweeps, startObTime, endObTime);
        }
        void takeStationHeader(int16_t timeZone, const QString& notes) override {
            c.takeStationHeader();
            c.m_data.FileHeader.TimeZone = timeZone;
            c.m_data.TempNotesString = notes.toLatin1();
            // The run's start names the live files started with it.
            c.m_data.FileHeader.StartObTime = c.m_display.StartObTime;
        }
        SpectrographCore& c;
    };

    class RunChartsImpl final : public acquisition::RunCharts {
    public:
        explicit RunChartsImpl(SpectrographCore& core) : c(core) {}
        void SetUpCharts() override { c.m_displayServices->SetUpCharts(); }
        void clearChartPictures() override {
            c.m_displayServices->SetUpCharts();
            c.m_waterfall->ClearScreenBuffer();
            c.m_display.LastColumn = -1;
        }
        void DrawTic() override { c.m_waterfall->DrawTic(); }
        QString bannerInUse(int which) const override {
            return c.m_s.options.BannerInUse[which == 1 ? 1 : 0];
        }
        void setBannerInUse(int which, const QString& text) override {
            c.m_s.options.BannerInUse[which == 1 ? 1 : 0] = text;
        }
        void setChannelCount(int32_t channels) override {
            int32_t count = channels;
            c.m_selection->SetNumChannels(count);
        }
        SpectrographCore& c;
    };

    class RunNetworkImpl final : public acquisition::RunNetwork {
    public:
        explicit RunNetworkImpl(SpectrographCore& core) : c(core) {}
        void CountClients() override { c.m_server->CountClients(); }
        int NumClients() const override { return c.m_net.NumClients; }
        void SendtoClients(const QString& code) override {
            c.m_server->SendtoClients(network::commandFrameText(code.toLatin1()));
        }
        void SendParamsToClients() override { c.m_server->SendParamsToClients(); }
        bool clientConnected() const override { return c.m_client->isConnected(); }
        void SendParamsToServer() override { c.m_client->SendParamsToServer(); }
        void writeToServer(const QString& code) override {
            bool ok = false;
            const int number = code.left(4).toInt(&ok);
            if (ok)
                (void)c.m_client->sendRequest(number);
        }
        void cmdConnect_Click() override { c.m_client->cmdConnectClick(); }
        bool DisconnectingFromServer() const override { return c.m_net.DisconnectInProgress; }
        void disconnectClient() override { c.m_client->disconnectSocket(); }
        SpectrographCore& c;
    };

    class RunClockImpl final : public acquisition::RunClock {
    public:
        explicit RunClockImpl(SpectrographCore& core) : c(core) {}
        double TimeZoneOffsetHours() const override { return timeZoneOffsetHours(c.m_s.clock); }
        void UpdateClock() override {
            if (c.m_clockSync)
                c.m_clockSync->UpdateClock();
        }
        void InitSyncOnRun() override {
            if (c.m_clockSync)
                c.m_clockSync->InitSyncOnRun();
        }
        void keepClockAutoUpdate() override {
            if (c.m_clockSync)
                c.m_clockSync->keepAutoUpdate();
        }
        void restoreClockAutoUpdate() override {
            if (c.m_clockSync)
                c.m_clockSync->restoreAutoUpdate();
        }
        double clockCorrectionMs() const override {
            return c.m_clockSync ? c.m_clockSync->correctionMs() : 0.0;
        }
        void Pause(double seconds) override {
            (void)c.m_s.uiWait.wait(static_cast<int>(seconds * 1000), {}, 10);
        }
        SpectrographCore& c;
    };

    class PipelineLinksImpl final : public acquisition::PipelineLinks {
    public:
        explicit PipelineLinksImpl(SpectrographCore& core) : c(core) {}
        void setClientsLabel(const QString& text) override { c.setCaption(ControlId::LBLClients, text); }
        void StopChart() override { c.m_runController->StopChart(); }
        void DoPictureSaves() override { c.m_pictureSaver->DoPictureSaves(); }
        bool jisConnected() const override { return c.m_s.features.informationStream.jisConnected(); }
        void connectJisAsync() override {
            c.m_s.features.informationStream.connectJisAsync([this] { c.m_pipeline->jisConnected(); });
        }
        void writeJis(const QByteArray& request) override {
            c.m_s.features.informationStream.writeJis(request);
        }
        void GetSendData(double value, int channel) override {
            c.m_s.features.stripChart.GetSendData(value, channel);
        }
        void setVoltmeterLabel(const QString& name, int index, const QString& text) override {
            c.m_voltmeter->setVoltmeterLabel(name, index, text);
        }
        int calibratorStep() const override { return c.m_calibrator->calibratorStep(); }
        SpectrographCore& c;
    };

    class PictureNeighboursImpl final : public display::PictureNeighbours {
    public:
        explicit PictureNeighboursImpl(SpectrographCore& core) : c(core) {}
        QString dataFolder() override {
            const QString path = c.m_names->NameDataFile();
            return path.isEmpty() ? c.m_s.shell.DataDirectory : common::StripFileName(path);
        }
        QString ObsDirName() const override { return c.m_names->ObsDirName(); }
        void LogSavedFile(const QString& path) override { c.m_names->LogSavedFile(path); }
        void CreateWebIndex(const QString& folder) override { c.CreateWebIndex(folder); }
        bool LiveSaving() const override { return c.m_live->LiveSaving(); }
        bool liveSaveFileOpen() const override { return c.m_s.shell.LiveSaveFileNum > 0; }
        bool SaveRequested() const override { return c.m_save.SaveRequested; }
        display::CommentValues commentValues() const override {
            const state::SpsHeader& h = c.m_data.FileHeader;
            const state::DisplayState& d = c.m_display;
            display::CommentValues v;
            v.version = h.Version;
            v.observatory = h.Observatory;
            v.latitude = h.Latitude;
            v.longitude = h.Longitude;
            v.start = c.m_waterfall->GetSweepTime(d.LeftSweep);
            v.sweepPeriodDays = acquisition::runSweepPeriod(d.NumSweeps, d.StartObTime, d.EndObTime);
            v.scans = display::commentScans(d.ChartWidth, d.LeftSweep, d.SweepsPerColumn, d.NumSweeps);
            v.highHz = c.m_s.run.HiF;
            v.lowHz = c.m_s.run.LowF;
            v.channels = h.NumChannels;
            v.receiver = acquisition::GetRCVRname(c.m_s.run.RCVR);
            v.antennaType = c.m_data.AntennaType;
            v.antennaAzimuth = c.m_data.AntennaAzimuth;
            v.antennaElevation = c.m_data.AntennaElevation;
            v.antennaPolarization0 = c.m_data.AntennaPolarization0;
            v.antennaPolarization1 = c.m_data.AntennaPolarization1;
            v.notes = c.m_data.TempNotesString;
            v.clockMsgs = c.m_s.shell.ClockMsgs;
            return v;
        }
        // The banners as wide as a chart with its scale.
        std::array<QImage, 2> banners() const override {
            const int width = c.m_display.ChartWidth + c.m_waterfall->PicVscale().width();
            std::array<QImage, 2> pictures;
            for (int which : {0, 1}) {
                const QImage picture = c.m_s.features.bannerPictures.bannerPicture(which);
                pictures[static_cast<size_t>(which)] =
                    picture.isNull() ? picture
                                     : picture.copy(0, 0, std::min(width, picture.width()), picture.height());
            }
            return pictures;
        }
        std::int32_t sweepsInRun() const override { return c.m_display.NumSweeps; }
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void setStatus(const QString& text) override { c.m_s.controls.setStatus(text); }
        void SetChartTimes(double start, double end) override {
            if (c.m_waterfall->SetChartTimes(start, &end))
                c.chartsChanged();
        }
        double dataStart() const override { return c.m_data.FileHeader.StartObTime; }
        double dataEnd() const override { return c.m_data.FileHeader.EndObTime; }
        SpectrographCore& c;
    };

    class PicturesImpl final : public acquisition::RunPictures, public network::NetPictures {
    public:
        explicit PicturesImpl(SpectrographCore& core) : c(core) {}
        void DoPictureSaves() override { c.m_pictureSaver->DoPictureSaves(); }
        void SaveAPicture(int chartCode) override { c.m_pictureSaver->SaveAPicture(chartCode); }
        void clearRunPictures() override {
            c.m_s.shell.TopPics = QStringList{QString()};
            c.m_s.shell.BottomPics = QStringList{QString()};
        }
        // A connection starts the average column afresh.
        void resetColumnSweepCount() override {
            acquisition::SweepStatistics& stats = c.m_pipeline->statistics();
            stats.AvgCount = 0;
            std::fill(stats.AvgSum.begin(), stats.AvgSum.end(), 0);
            std::fill(stats.AvgSum2.begin(), stats.AvgSum2.end(), 0);
        }
        SpectrographCore& c;
    };

    class CsvHostImpl final : public datafiles::CsvExportHost {
    public:
        explicit CsvHostImpl(SpectrographCore& core) : c(core) {}
        bool askExportOptions(datafiles::ExportOptions& options) override {
            return c.m_windows->askExportOptions(options);
        }
        void setStatus(const QString& text) override { c.m_s.controls.setStatus(text); }
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void setBusyPointer(bool busy) override { c.m_s.controls.setBusyPointer(busy); }
        void applyNotesRules() override { (void)c.m_spsFile->GetModifiedNotes(); }
        SpectrographCore& c;
    };

    class HvdHostImpl final : public datafiles::HvdExportHost {
    public:
        explicit HvdHostImpl(SpectrographCore& core) : c(core) {}
        bool pickExportChannels(datafiles::ExportChoice& choice, const QString& proposedPath,
                                const datafiles::HvdSource& source) override {
            return c.m_windows->pickExportChannels(choice, proposedPath, source);
        }
        void setStatus(const QString& text) override { c.m_s.controls.setStatus(text); }
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void setBusyPointer(bool busy) override { c.m_s.controls.setBusyPointer(busy); }
        SpectrographCore& c;
    };

    // The data-file logic's neighbours, one adapter per concern.
    class FileLogImpl final : public datafiles::DataFileLog {
    public:
        explicit FileLogImpl(SpectrographCore& core) : c(core) {}
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void setStatus(const QString& text) override { c.m_s.controls.setStatus(text); }
        void LogSavedFile(const QString& path) override { c.m_names->LogSavedFile(path); }
        SpectrographCore& c;
    };

    class FileWindowImpl final : public datafiles::DataFileWindow {
    public:
        explicit FileWindowImpl(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void setWindowCaption(const QString& caption) override { ui().setWindowCaption(caption); }
        void setCaption(ControlId control, const QString& caption) override {
            c.setCaption(control, caption);
        }
        void setVisible(ControlId control, bool visible) override { ui().setVisible(control, visible); }
        void setEnabled(ControlId control, bool enabled) override { ui().setEnabled(control, enabled); }
        void setChecked(ControlId control, bool checked) override { ui().setChecked(control, checked); }
        void setBusyPointer(bool busy) override { ui().setBusyPointer(busy); }
        bool combineWindowOpen() const override {
            return ui().windowOpen(QStringLiteral("FormCombineFiles"));
        }
        void focusMainWindow() override { ui().focusMainWindow(); }
        void setSaveButton(const QString& tag, const QString& picture) override {
            (void)picture;
            c.m_runController->runButtons().setSaveCaption(tag);
        }
        void setSaveButtonVisible(bool visible) override {
            c.m_runController->runButtons().setSaveVisible(visible);
        }
        void setStartButtonEnabled(bool enabled) override {
            c.m_runController->runButtons().setStartEnabled(enabled);
        }
        void showSnapShotMenu() override { ui().popUpMenu(ControlId::mnuSnapShot); }
        // The forms repaint at their next turn.
        void refresh() override { c.chartsChanged(); }
        bool editHeader(const QString& fileLabel) override {
            return c.m_fileInfo->editRecoveredHeader(fileLabel);
        }
        SpectrographCore& c;
    };

    class FileClockImpl final : public datafiles::DataFileClock {
    public:
        explicit FileClockImpl(SpectrographCore& core) : c(core) {}
        void waitMs(int ms) override { (void)c.m_s.uiWait.wait(ms, {}, 10); }
        double timeZoneOffsetHours() const override { return shell::timeZoneOffsetHours(c.m_s.clock); }
        SpectrographCore& c;
    };

    class FileRunImpl final : public datafiles::DataFileRun {
    public:
        explicit FileRunImpl(SpectrographCore& core) : c(core) {}
        QString HOME() const override { return c.m_s.options.HOME; }
        void SetNumChannels(state::RunState& run, int32_t count) override {
            (void)run;
            c.m_selection->SetNumChannels(count);
        }
        void SelectSpecMenu(int32_t kind) override { c.m_selection->SelectSpecMenu(kind); }
        state::CorrectionState& correction() override { return c.m_s.run.correction; }
        void LoadCalibrationFile(const QString& path) override { c.m_corrections->LoadCalibrationFile(path); }
        void clearCalibrationFileLoaded() override { c.m_corrections->clearCalibrationFileLoaded(); }
        void replaySweep(const QByteArray& record) override {
            c.m_ring->putReplayRecord(record);
            c.processScan(c.m_ring->currentRecord());
        }
        SpectrographCore& c;
    };

    class FileChartsImpl final : public datafiles::DataFileCharts {
    public:
        explicit FileChartsImpl(SpectrographCore& core) : c(core) {}
        datafiles::DisplayValues displayValues() const override {
            datafiles::DisplayValues v;
            v.BannerInUse0 = c.m_s.options.BannerInUse[0];
            v.BannerInUse1 = c.m_s.options.BannerInUse[1];
            v.ColorFileName = c.m_display.ColorFileName;
            v.FixedColorOffset = c.m_display.FixedColorOffset;
            v.FixedColorOffset2 = c.m_display.FixedColorOffset2;
            v.ColorGain = c.m_display.ColorGain;
            v.ColorGain2 = c.m_display.ColorGain2;
            return v;
        }
        void setBanner(int which, const QString& text) override {
            c.m_s.options.BannerInUse[which == 1 ? 1 : 0] = text;
            c.m_s.features.banners.DrawBanner(which);
        }
        void LoadColorFile(const QString& path) override {
            QString file = path;
            c.m_colours->LoadColorFile(file);
        }
        void applyFileColorOffset(int which, const QString& value, int16_t remote) override {
            c.m_colours->SetColorOffset(common::val(QStringView(value)), which);
            (which == 2 ? c.m_display.RemoteColorOffset2 : c.m_display.RemoteColorOffset) = remote;
        }
        void applyFileColorGain(int which, float gain) override {
            if (which == 2)
                c.m_colours->SetColorGain2(gain);
            else
                c.m_colours->SetColorGain(gain);
        }
        void resetRemoteColors() override {
            c.m_display.RemoteColorOffset = c.m_display.RemoteColorOffset2 = -999;
            c.m_display.RemoteColorGain = c.m_display.RemoteColorGain2 = -999.0;
        }
        void ClearScreenBuffer() override { c.m_waterfall->ClearScreenBuffer(); }
        void showChunk(const datafiles::Chunk& chunk) override {
            c.m_waterfall->ClearScreenBuffer();
            c.m_display.LastColumn = -1;
            for (const QByteArray& column : chunk.columns)
                c.m_waterfall->storeInScreenBuffer(column);
        }
        void DrawScrn() override {
            // The redraw labels the time axis from the sweeps it shows; the run's tick drawing
            // would anchor it at the end of the data instead.
            c.m_waterfall->DrawScrn();
            c.chartsChanged();
        }
        void SaveAPicture(int chartCode) override { c.m_pictureSaver->SaveAPicture(chartCode); }
        SpectrographCore& c;
    };

    class FileAnnotationsImpl final : public datafiles::DataFileAnnotations {
    public:
        explicit FileAnnotationsImpl(SpectrographCore& core) : c(core) {}
        void unloadDateEntryCharts() override { c.m_s.features.annotations.UnLoadDateEntryCharts(); }
        void clearAnnotations() override { c.m_s.features.annotations.clearAnnotations(); }
        void LoadAnnotationFile(const QString& path) override {
            c.m_s.features.annotations.LoadAnnotationFile(path);
        }
        void updateAnnotationList() override { c.m_s.features.annotations.updateAnnotationList(); }
        SpectrographCore& c;
    };

    class FileFilesImpl final : public datafiles::DataFileFiles {
    public:
        explicit FileFilesImpl(SpectrographCore& core) : c(core) {}
        bool recoverLiveFile(QString& path) override { return c.m_recovery->recoverLiveFile(path); }
        void closeLiveSaveFile() override { c.m_live->closeLiveSaveFile(); }
        void ExportDataFile(const QString& path) override { c.m_csvExport->ExportDataFile(path); }
        SpectrographCore& c;
    };

    class FileNetworkImpl final : public datafiles::DataFileNetwork {
    public:
        explicit FileNetworkImpl(SpectrographCore& core) : c(core) {}
        void SendTextToClients(const QString& text) override { c.m_server->SendTextToClients(text); }
        SpectrographCore& c;
    };

    datafiles::DataFileHost dataFileHost() {
        return datafiles::DataFileHost{fileLog,    fileWindow,      fileClock, fileRun,
                                       fileCharts, fileAnnotations, fileFiles, fileNetwork};
    }

    class NetWindowImpl final : public network::NetWindow {
    public:
        explicit NetWindowImpl(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void setVisible(ControlId name, bool visible) override { ui().setVisible(name, visible); }
        void setEnabled(ControlId name, bool enabled) override { ui().setEnabled(name, enabled); }
        void setChecked(ControlId name, bool checked) override { ui().setChecked(name, checked); }
        void setCaption(ControlId name, const QString& caption) override { c.setCaption(name, caption); }
        QString caption(ControlId name) const override { return c.m_controlModel->caption(name); }
        void setWindowCaption(const QString& caption) override { ui().setWindowCaption(caption); }
        void setTimerEnabled(ControlId name, bool enabled) override {
            if (name == ControlId::Timer2)
                c.m_runController->sweepTimer().setEnabled(enabled);
            else
                ui().setTimerEnabled(name, enabled);
        }
        void appendSessionLogText(const QString& text) override { c.m_s.shell.SessionLogText += text; }
        void showClientList(const QString& text) override { c.m_s.controls.showMessageWindow(text); }
        void GetServerList() override { c.m_modes->GetServerList(); }
        void setToolTip(ControlId name, const QString& tip) override { ui().setToolTip(name, tip); }
        void Form_Resize() override { ui().relayout(); }
        SpectrographCore& c;
    };

    class NetChartsImpl final : public network::NetCharts {
    public:
        explicit NetChartsImpl(SpectrographCore& core) : c(core) {}
        void setFrequencyBox(bool high, const QString& mhzText) override {
            c.setCaption(high ? ControlId::txtHiF : ControlId::txtLowF, mhzText);
        }
        void SetNumChannels(int count) override {
            int32_t n = count;
            c.m_selection->SetNumChannels(n);
        }
        void SelectSpecMenu(int kind) override { c.m_selection->SelectSpecMenu(kind); }
        bool ChartHasData() const override { return c.m_display.ChartHasData; }
        void setChartHasData(bool on) override { c.m_display.ChartHasData = on; }
        void setMovieMode(bool on) override { c.m_display.MovieMode = on; }
        void SetUpCharts() override { c.m_displayServices->SetUpCharts(); }
        void ShowLowerDisplay() override { c.m_waterfall->ShowLowerDisplay(); }
        void SetColorOffset(double value, int which) override { c.m_colours->SetColorOffset(value, which); }
        void SetColorGain(double gain, int which) override {
            if (which == 2)
                c.m_colours->SetColorGain2(gain);
            else
                c.m_colours->SetColorGain(gain);
        }
        void setADCres(int adcRes) override {
            c.m_s.run.ADCres = adcRes;
            c.m_waterfall->ensurePalette();
            c.setCaption(ControlId::LBLADCres, QStringLiteral("ADC resolution: ") + QString::number(adcRes));
        }
        SpectrographCore& c;
    };

    class NetFilesImpl final : public network::NetFiles {
    public:
        explicit NetFilesImpl(SpectrographCore& core) : c(core) {}
        network::ServerParameters serverParameters() const override {
            network::ServerParameters p;
            p.lowFText = c.m_controlModel->caption(ControlId::txtLowF);
            p.hiFText = c.m_controlModel->caption(ControlId::txtHiF);
            const state::SpsHeader& h = c.m_data.FileHeader;
            p.author = state::fieldText(h.Author);
            p.observatory = state::fieldText(h.Observatory);
            p.location = state::fieldText(h.Location);
            p.latitude = h.Latitude;
            p.longitude = h.Longitude;
            p.notes = c.m_data.TempNotesString;
            p.version = c.m_s.shell.VersionString;
            p.colorOffset = c.m_display.FixedColorOffset;
            p.colorOffset2 = c.m_display.FixedColorOffset2;
            p.colorGain = c.m_display.ColorGain;
            p.colorGain2 = c.m_display.ColorGain2;
            p.correctionLoaded = c.m_s.run.correction.CorrectionLoaded;
            p.applyCorrection = c.m_s.run.correction.ApplyCorrection;
            p.correction = c.m_s.run.correction.CorrectionArray;
            p.correction2 = c.m_s.run.correction.CorrectionArray2;
            p.antennaType = c.m_data.AntennaType;
            p.antennaAzimuth = c.m_data.AntennaAzimuth;
            p.antennaElevation = c.m_data.AntennaElevation;
            p.antennaPolarization0 = c.m_data.AntennaPolarization0;
            p.antennaPolarization1 = c.m_data.AntennaPolarization1;
            return p;
        }
        void CheckForSave() override { c.m_saveCommands->CheckForSave(); }
        bool DataSaved() const override { return c.m_save.DataSaved; }
        void takeStationHeader() override { c.takeStationHeader(); }
        void getBlankHeaderInfo() override { c.m_spsFile->getBlankHeaderInfo(); }
        void resetSaveRange() override {
            c.m_save.StartSave = 0;
            c.m_save.EndSave = 0;
        }
        bool SaveInProgress() const override { return c.m_save.SaveInProgress; }
        bool LiveSaving() const override { return c.m_live->LiveSaving(); }
        void stopLiveSave() override { c.m_saveCommands->cmdXsave_Click(); }
        void restartLiveSave() override { c.m_saveCommands->cmdXsave_Click(); }
        void startLiveSave() override {
            c.m_live->setLiveSaving(true);
            c.m_live->InitLiveSave();
        }
        void setHeaderText(network::HeaderField field, const QByteArray& text) override {
            state::SpsHeader& h = c.m_data.FileHeader;
            switch (field) {
                case network::HeaderField::Version:
                    h.Version = state::blankPadded(text, state::SpsHeader::kVersionWidth);
                    break;
                case network::HeaderField::Author:
                    h.Author = state::blankPadded(text, state::SpsHeader::kAuthorWidth);
                    break;
                case network::HeaderField::Observatory:
                    h.Observatory = state::blankPadded(text, state::SpsHeader::kObservatoryWidth);
                    break;
                case network::HeaderField::Location:
                    h.Location = state::blankPadded(text, state::SpsHeader::kLocationWidth);
                    break;
                default:
                    break;
            }
        }
        void setHeaderValue(network::HeaderField field, double value) override {
            state::SpsHeader& h = c.m_data.FileHeader;
            if (field == network::HeaderField::Latitude)
                h.Latitude = value;
            if (field == network::HeaderField::Longitude)
                h.Longitude = value;
            if (field == network::HeaderField::NumChannels)
                h.NumChannels = static_cast<int16_t>(value);
        }
        void setNotes(const QByteArray& notes) override { c.m_data.TempNotesString = notes; }
        void setBannerText(int which, const QByteArray& text) override {
            c.m_s.options.BannerInUse[which == 1 ? 1 : 0] = common::fromWindows1252(text);
            c.m_s.features.netBanners.DrawBanner(which);
        }
        void setAntenna(network::AntennaField field, const QString& text, double value) override {
            switch (field) {
                case network::AntennaField::Type:
                    c.m_data.AntennaType = text;
                    break;
                case network::AntennaField::Azimuth:
                    c.m_data.AntennaAzimuth = value;
                    break;
                case network::AntennaField::Elevation:
                    c.m_data.AntennaElevation = value;
                    break;
                case network::AntennaField::Polarization0:
                    c.m_data.AntennaPolarization0 = text;
                    break;
                case network::AntennaField::Polarization1:
                    c.m_data.AntennaPolarization1 = text;
                    break;
            }
        }
        SpectrographCore& c;
    };

    class NetCorrectionsImpl final : public network::NetCorrections {
    public:
        explicit NetCorrectionsImpl(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void markCorrectionAbsent() override { c.m_s.run.correction.CorrectionLoaded = false; }
        void resetCorrectionArrays(int channels) override { c.m_s.run.correction.resize(channels); }
        void setCorrectionValue(int index, double value, std::optional<double> value2) override {
            auto& a = c.m_s.run.correction.CorrectionArray;
            auto& b = c.m_s.run.correction.CorrectionArray2;
            if (index < 0 || static_cast<size_t>(index) >= a.size())
                return;
            a[static_cast<size_t>(index)] = value;
            if (value2 && static_cast<size_t>(index) < b.size())
                b[static_cast<size_t>(index)] = *value2;
        }
        void clearCorrectionFile() override { c.m_corrections->clearCorrectionFile(); }
        void setCorrectionFileName(const QString& name) override {
            c.m_corrections->setCorrectionFileName(name);
        }
        void correctionComplete() override {
            c.m_s.run.correction.CorrectionLoaded = true;
            c.m_s.run.correction.ApplyCorrection = true;
            ui().setVisible(ControlId::LBLCorrectionArray, true);
            // Applied: the label's green.
            ui().setBackground(ControlId::LBLCorrectionArray, 0x00FF00);
        }
        SpectrographCore& c;
    };

    class NetReceiversImpl final : public network::NetReceivers {
    public:
        explicit NetReceiversImpl(SpectrographCore& core) : c(core) {}
        void TuneTestRadio(double frequency) override { c.m_serial->TuneTestRadio(frequency); }
        void FS200_ResetDDS() override { c.m_serial->FS200_ResetDDS(); }
        QString FS200_GetInput() override { return c.m_serial->FS200_GetInput(); }
        void FS200_TurnOnPort() override { c.m_serial->FS200_TurnOnPort(); }
        void FS200_TurnOffPort() override { c.m_serial->FS200_TurnOffPort(); }
        SpectrographCore& c;
    };

    class NetClockImpl final : public network::NetClock {
    public:
        explicit NetClockImpl(SpectrographCore& core) : c(core) {}
        // A connection to a server reports and sets the clock as a run start does.
        void prepareClockForRun() override {
            if (!c.m_clockSync)
                return;
            c.m_clockSync->InitSyncOnRun();
            c.m_clockSync->UpdateClock();
        }
        SpectrographCore& c;
    };

    class NetRunControl final : public network::RunControl {
    public:
        explicit NetRunControl(SpectrographCore& core) : c(core) {}
        void cmdStartClick() override {
            takeRemoteSaveRequest();
            c.m_runController->cmdStart_Click();
        }
        void StopChart() override {
            takeRemoteSaveRequest();
            c.m_runController->StopChart();
        }
        // A client's start or stop asks for the save without a dialog; the save clears it.
        void takeRemoteSaveRequest() {
            if (!c.m_net.RemoteSaveRequest)
                return;
            c.m_net.RemoteSaveRequest = false;
            c.m_save.RemoteSaveRequest = true;
        }
        void InitScanning() override {
            c.m_ring->InitByteBuffers();
            c.m_adapters->runCharts.clearChartPictures();
            if (c.m_runController->InitScanning())
                c.m_runController->sweepTimer().setEnabled(true);
        }
        void drainSweeps() override { c.m_runController->sweepTimer().drainAll(); }
        SpectrographCore& c;
    };

    class CorrectionLinksImpl final : public acquisition::CorrectionLinks {
    public:
        explicit CorrectionLinksImpl(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void setVisible(ControlId name, bool visible) override { ui().setVisible(name, visible); }
        void setChecked(ControlId name, bool checked) override { ui().setChecked(name, checked); }
        bool isChecked(ControlId name) const override { return ui().isChecked(name); }
        void setCaption(ControlId name, const QString& caption) override { c.setCaption(name, caption); }
        void setBackground(ControlId name, std::optional<std::uint32_t> rgb) override {
            ui().setBackground(name, rgb);
        }
        void setStatus(const QString& text) override { ui().setStatus(text); }
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        void cmdStart_Click() override { c.m_runController->cmdStart_Click(); }
        void waitWhile(const std::function<bool()>& condition) override {
            // Escape does not end a collection: only the run's end or the program's.
            while (condition()) {
                if (c.m_s.uiWait.wait(
                        -1, [&] { return !condition(); }, 10) == platform::WaitEnd::Quit)
                    return;
            }
        }
        void LoadChunk(long firstSweep) override { c.datafileServicesLoadChunk(firstSweep); }
        bool readLoadedSweeps(std::int64_t first, std::int64_t count,
                              const std::function<void(const QByteArray&)>& each) override {
            return c.readLoadedSweeps(first, count, each);
        }
        void replaySweep(const QByteArray& record) override {
            c.m_ring->putReplayRecord(record);
            c.processScan(c.m_ring->currentRecord());
        }
        double utNow() const override { return c.m_s.ut.correctedNow(); }
        QString LiveSaveFile() const override { return c.m_save.LiveSaveFile; }
        SpectrographCore& c;
    };

    class AcquisitionHooksImpl final : public AcquisitionHooks {
    public:
        explicit AcquisitionHooksImpl(SpectrographCore& core) : c(core) {}
        void UpdateIntervalChecks(int intervalMs) override {
            if (intervalMs > 0)
                c.m_runController->sweepTimer().setInterval(intervalMs);
        }
        void SelectSpecMenu(int spec) override { c.m_selection->SelectSpecMenu(spec); }
        void InitByteBuffers() override { c.m_ring->InitByteBuffers(); }
        void SetNumChannels(int channels) override {
            int32_t n = channels;
            c.m_selection->SetNumChannels(n);
            c.m_waterfall->ClearScreenBuffer();
        }
        void cmdStartClick() override { c.m_runController->cmdStart_Click(); }
        void setStartButtonVisible(bool visible) override {
            c.m_runController->runButtons().setStartVisible(visible);
        }
        void setSaveButtonVisible(bool visible) override {
            c.m_runController->runButtons().setSaveVisible(visible);
        }
        void StopChart() override { c.m_runController->StopChart(); }
        void FillCalTemp(double calibrationPointK) override {
            c.m_corrections->FillCalTemp(calibrationPointK);
        }
        void GetSDR14Defaults() override { c.m_sdr14->GetSDR14Defaults(); }
        void LoadCorrectionArray(const QString& file) override {
            (void)c.m_corrections->LoadCorrectionArray(file);
        }
        SpectrographCore& c;
    };

    class DatafileServicesImpl final : public datafiles::DatafileServices {
    public:
        explicit DatafileServicesImpl(SpectrographCore& core) : c(core) {}
        void LoadData(const QString& path) override { (void)c.loadDataFile(path); }
        void LoadChunk(long firstSweep) override { c.datafileServicesLoadChunk(firstSweep); }
        QString NameDataFile(const QString& name, const QString& extension) override {
            QString n = name;
            return c.m_names->NameDataFile(n, extension);
        }
        void SaveDataFile(const QString& path) override { c.m_spsFile->SaveDataFile(path); }
        bool LiveSaving() const override { return c.m_live->LiveSaving(); }
        void setLiveSaving(bool on) override { c.m_live->setLiveSaving(on); }
        int LiveSaveFileNum() const override { return c.m_live->LiveSaveFileNum(); }
        void closeLiveSaveFile() override { c.m_live->closeLiveSaveFile(); }
        bool ChartHasData() const override { return c.m_display.ChartHasData; }
        bool LoadedHeaderChanged() const override { return c.m_save.LoadedHeaderChanged; }
        QString LoadedFileName() const override { return c.m_spsFile->LoadedFileName(); }
        bool MovieMode() const override { return c.m_spsFile->MovieMode(); }
        long NumSweeps() const override { return c.m_data.NumSweeps; }
        SpectrographCore& c;
    };

    // The window's controls as the shell's logic sees them: captions also reach the charts' model.
    class Controls final : public ControlSurface {
    public:
        explicit Controls(SpectrographCore& core) : c(core) {}
        ControlSurface& ui() const { return c.m_s.controls; }
        void setChecked(ControlId name, bool checked) override {
            ui().setChecked(name, checked);
            c.m_controlModel->setChecked(name, checked);
        }
        bool isChecked(ControlId name) const override { return ui().isChecked(name); }
        void setCaption(ControlId name, const QString& caption) override { c.setCaption(name, caption); }
        void setVisible(ControlId name, bool visible) override { ui().setVisible(name, visible); }
        void setEnabled(ControlId name, bool enabled) override { ui().setEnabled(name, enabled); }
        void setValue(ControlId name, int value) override { ui().setValue(name, value); }
        void setStatus(const QString& text) override { ui().setStatus(text); }
        QString status() const override { return ui().status(); }
        void setWindowCaption(const QString& caption) override { ui().setWindowCaption(caption); }
        void setToolTip(ControlId name, const QString& tip) override { ui().setToolTip(name, tip); }
        void setBackground(ControlId name, std::optional<std::uint32_t> rgb) override {
            ui().setBackground(name, rgb);
        }
        void relayout() override { ui().relayout(); }
        void setBusyPointer(bool busy) override { ui().setBusyPointer(busy); }
        void focusMainWindow() override { ui().focusMainWindow(); }
        void popUpMenu(ControlId name) override { ui().popUpMenu(name); }
        void showMessageWindow(const QString& text) override { ui().showMessageWindow(text); }
        bool windowOpen(const QString& name) const override { return ui().windowOpen(name); }
        void setTimerInterval(ControlId name, int ms) override {
            if (name == ControlId::Timer2 && ms > 0)
                c.m_runController->sweepTimer().setInterval(ms);
            ui().setTimerInterval(name, ms);
        }
        void setTimerEnabled(ControlId name, bool enabled) override {
            if (name == ControlId::Timer2)
                c.m_runController->sweepTimer().setEnabled(enabled);
            else
                ui().setTimerEnabled(name, enabled);
        }
        bool isTimerEnabled(ControlId name) const override {
            if (name == ControlId::Timer2)
                return c.m_runController->sweepTimer().isEnabled();
            return ui().isTimerEnabled(name);
        }
        void unloadWindows(const QString& tag) override { ui().unloadWindows(tag); }
        SpectrographCore& c;
    };

    // The Icom coupling's neighbours: status line, clients, server, scales and messenger.
    class IcomHostImpl final : public instruments::IcomHost {
    public:
        explicit IcomHostImpl(SpectrographCore& core) : c(core) {}
        void setStatus(const QString& text) override { c.m_s.controls.setStatus(text); }
        void setLastNamedRoutine(const QString& name) override { c.m_s.shell.LastNamedRoutine = name; }
        void SendtoClients(int code, const QString& payload) override {
            c.m_server->SendtoClients(network::commandFrame(code, network::textPayload(payload)));
        }
        bool serverConnected() const override { return c.m_client->isConnected(); }
        void sendToServer(int code) override { (void)c.m_client->sendRequest(code); }
        void CopyVscale(double frequencyHz) override {
            c.m_waterfall->CopyVscale(frequencyHz);
            c.chartsChanged();
        }
        void SendToHVM(const QString& text) override { c.m_s.features.messenger.SendToHVM(text); }
        void SendFtoClients(double frequencyHz) override {
            c.m_server->SendFtoClients(c.m_s.run.TuneMode, frequencyHz);
        }
        void SendModeToClients(const QString& mode) override { c.m_server->SendModeToClients(mode); }
        void SendVOLtoClients(double volume) override { c.m_server->SendVOLtoClients(volume); }
        SpectrographCore& c;
    };

    // What a calibrator run hands over: the calibration tables and the step sums, the log.
    class CalibratorHostImpl final : public instruments::CalibratorHost {
    public:
        explicit CalibratorHostImpl(SpectrographCore& core) : c(core) {}
        void EraseCalArrays() override { c.m_corrections->EraseCalArrays(); }
        void SetCalTemp(int step, double temperatureK) override {
            c.m_corrections->SetCalTemp(step, temperatureK);
        }
        double CalTemp(int step) const override {
            const auto& temperatures = c.m_corrections->CalTemp();
            return step >= 0 && static_cast<size_t>(step) < temperatures.size()
                       ? temperatures[static_cast<size_t>(step)]
                       : 0.0;
        }
        void FillCalTemp() override { c.m_corrections->FillCalTemp(c.m_s.options.CalibrationPoint); }
        void ProcessCal() override { c.m_corrections->ProcessCal(); }
        void PlotCal() override { c.m_corrections->PlotCal(); }
        void LoadCalibrationFile(const QString& path) override { c.m_corrections->LoadCalibrationFile(path); }
        QString CalFileName() const override { return c.m_corrections->CalFileName(); }
        double GetTempKelvin(double frequencyHz, double rawValue) const override {
            return c.m_corrections->GetTempKelvin(frequencyHz, rawValue);
        }
        bool liveSaving() const override { return c.m_live->LiveSaving(); }
        void AddtoLog(const QString& text) override { c.m_s.log.addToLog(text); }
        double utCorrectionDays() const override { return c.m_s.shell.UTCorrection; }
        SpectrographCore& c;
    };

    // Run stop ends the schedule timer.
    class RunSchedulesImpl final : public acquisition::RunSchedules {
    public:
        explicit RunSchedulesImpl(SpectrographCore& core) : c(core) {}
        void stopScheduleTimer() override { c.m_s.controls.setTimerEnabled(ControlId::Timer1, false); }
        SpectrographCore& c;
    };

    SpectrographCore& c;
    Controls controls;
    LogAndStatus log;
    DisplayHooksImpl displayHooks;
    DisplayNeighboursImpl displayNeighbours;
    RunWindowImpl runWindow;
    RunFilesImpl runFiles;
    RunChartsImpl runCharts;
    RunNetworkImpl runNetwork;
    RunClockImpl runClock;
    PipelineLinksImpl pipelineLinks;
    PictureNeighboursImpl pictureNeighbours;
    PicturesImpl pictures;
    FileLogImpl fileLog;
    FileWindowImpl fileWindow;
    FileClockImpl fileClock;
    FileRunImpl fileRun;
    FileChartsImpl fileCharts;
    FileAnnotationsImpl fileAnnotations;
    FileFilesImpl fileFiles;
    FileNetworkImpl fileNetwork;
    CsvHostImpl csvHost;
    HvdHostImpl hvdHost;
    NetWindowImpl netWindow;
    NetChartsImpl netCharts;
    NetFilesImpl netFiles;
    NetCorrectionsImpl netCorrections;
    NetReceiversImpl netReceivers;
    NetClockImpl netClock;
    NetRunControl netRun;
    AcquisitionHooksImpl acq;
    CorrectionLinksImpl correctionLinks;
    DatafileServicesImpl datafileServices;
    IcomHostImpl icomHost;
    CalibratorHostImpl calibratorHost;
    RunSchedulesImpl runSchedules;
    network::UiWaiter waiter;
    acquisition::UiReplyWait wait;
};

SpectrographCore::SpectrographCore(CoreServices services) : m_s(std::move(services)) {
    m_adapters = std::make_unique<Adapters>(*this);
    buildCharts();
    buildInstruments();
    buildReceivers();
    buildDataFiles();
    buildNetwork();
}

// The Icom receiver and the noise calibrator, each on a serial port of its own.
void SpectrographCore::buildInstruments() {
    Adapters& a = *m_adapters;
    m_icom = std::make_unique<instruments::IcomCoupling>(instruments::IcomCoupling::Services{
        m_s.run, m_s.settings, m_s.prompts, m_s.uiWait, a.icomHost, m_s.makeSerialPort});
    m_calibrator = std::make_unique<instruments::CalibratorLink>(
        instruments::NoiseCalibrator::Services{m_s.settings, m_s.prompts, m_s.uiWait, m_s.clock, m_s.run,
                                               m_s.options, a.calibratorHost},
        m_s.makeSerialPort);
}

void SpectrographCore::buildCharts() {
    Adapters& a = *m_adapters;
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    m_controlModel = std::make_unique<display::ControlModel>();
    m_controlModel->setCaption(ControlId::txtLowF, QStringLiteral("20"));
    m_controlModel->setCaption(ControlId::txtHiF, QStringLiteral("30"));
    m_waterfall = std::make_unique<display::Waterfall>(
        display::WaterfallDeps{run, m_display, run.correction, options.HOME, m_s.settings, m_s.prompts,
                               *m_controlModel, a.displayNeighbours});
    m_colours = std::make_unique<display::ColourControls>(*m_waterfall, shell.ColorFilesDir);
    m_dualControls = std::make_unique<acquisition::DualControls>(*m_controlModel);
    m_pictureSaver =
        std::make_unique<display::PictureSaver>(*m_waterfall, run, m_display, shell, options, m_s.prompts,
                                                m_s.clipboard, m_s.clock, a.pictureNeighbours);
    // The function keys give (chart, 1, 0): the picture goes to the clipboard.
    m_displayServices = std::make_unique<display::WaterfallServices>(
        *m_waterfall, *m_colours, [this](int selector, int recentCopy, int toClipboard) {
            int chart = selector;
            m_pictureSaver->SaveAPicture(chart, recentCopy, toClipboard);
        });
}

void SpectrographCore::CreateWebIndex(const QString& folder) {
    const QString where = folder.isEmpty() ? common::StripFileName(m_save.LiveSaveFile) : folder;
    const auto info = [](const QString& path) -> std::optional<datafiles::ImageInfo> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > display::kMaxImageFileBytes)
            return std::nullopt;
        display::PicInfo pic;
        if (!display::GetPicInfo(file.readAll(), pic))
            return std::nullopt;
        return datafiles::ImageInfo{pic.pStart, pic.pStop, pic.pPixWide, pic.pAVG};
    };
    const auto status = [this](const QString& text) { m_s.controls.setStatus(text); };
    const common::Result<QString> done =
        datafiles::CreateWebIndex(where, m_s.shell.TopPics, m_s.shell.BottomPics, info, status);
    const QString text = done.ok() ? *done : done.errorText();
    m_s.controls.setStatus(text);
    m_s.log.addToLog(text);
}

void SpectrographCore::mnuCreateWebImageIndex_Click() {
    const QString folder =
        m_s.prompts.existingDirectory(QStringLiteral("Select Data Directory."), m_s.shell.DataDirectory);
    if (folder.isEmpty())
        return;
    datafiles::listImagesForIndex(folder, m_s.shell.TopPics, m_s.shell.BottomPics);
    if (m_s.shell.TopPics.size() <= 1 && m_s.shell.BottomPics.size() <= 1) {
        m_s.controls.setStatus(QStringLiteral("Pictures not found."));
        return;
    }
    CreateWebIndex(folder);
}

// The observatory is one of the data folder's sub-folders; its page goes into the data folder.
void SpectrographCore::CreateMasterWebIndex(const QString& observatory) {
    const QString data = m_s.shell.DataDirectory;
    const common::Result<QString> done =
        datafiles::CreateMasterWebIndex(observatory, data, QDir(data).filePath(observatory));
    const QString text = done.ok() ? *done : done.errorText();
    m_s.controls.setStatus(text);
    m_s.log.addToLog(text);
}

void SpectrographCore::mnuReviewJPGcomment_Click() {
    const QString app = QStringLiteral("Zidizedaduve");
    const QString section = QStringLiteral("Settings");
    const QString lastDir =
        m_s.settings.value(app, section, QStringLiteral("LastLoadDir"), m_s.shell.DataDirectory + u'/');
    const QString format = m_s.options.PicFormat;
    const QString jpg = QStringLiteral("JPEG Image File (*.jpg *.JPG)");
    const QString png = QStringLiteral("PNG Image File (*.png *.PNG)");
    const QString bmp = QStringLiteral("BMP Image File (*.bmp *.BMP)");
    const QString any = QStringLiteral("Any (*)");
    // The entry of the picture format comes first, so the dialog starts with it.
    QStringList filters{jpg, png, bmp, any};
    const qsizetype first = format == QLatin1String("JPG")   ? 0
                            : format == QLatin1String("PNG") ? 1
                            : format == QLatin1String("BMP") ? 2
                                                             : 3;
    filters.move(first, 0);
    const QString path = m_s.prompts.openFileName(QStringLiteral("Review JPG/PNG Comment"), lastDir,
                                                  filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    m_s.settings.setValue(app, section, QStringLiteral("LastLoadDir"), common::StripFileName(path));
    m_pictureSaver->reviewComment(path);
}

void SpectrographCore::setPicFormat(const QString& format) {
    m_s.options.PicFormat = format;
    m_s.controls.setChecked(ControlId::mnuBMP, format == QLatin1String("BMP"));
    m_s.controls.setChecked(ControlId::mnuJPG, format == QLatin1String("JPG"));
    m_s.controls.setChecked(ControlId::mnuPNG, format == QLatin1String("PNG"));
    m_s.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                          QStringLiteral("PicFormat"), format);
}

void SpectrographCore::buildReceivers() {
    Adapters& a = *m_adapters;
    const FeatureLinks& u = m_s.features;
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    m_ring = std::make_unique<acquisition::SweepRing>(run, a.log);
    m_ring->setBacklogLabel([this](const QString& caption) { setCaption(ControlId::LBLBuff, caption); });
    m_trace = std::make_unique<acquisition::RunTrace>();
    m_selection = std::make_unique<acquisition::ReceiverSelection>(run, m_s.settings, m_s.prompts, a.log,
                                                                   a.displayHooks);
    m_companions = std::make_unique<acquisition::CompanionPrograms>(m_s.launcher, m_s.finder, m_s.windows,
                                                                    shell.ProgramDir);
    m_pipeline = std::make_unique<acquisition::SweepPipeline>(run, options, *m_waterfall, run.correction,
                                                              a.log, a.pipelineLinks,
                                                              [this] { return m_s.ut.correctedNow(); });
    m_corrections = std::make_unique<acquisition::CorrectionControls>(acquisition::CorrectionServices{
        run, m_display, shell, options, m_s.settings, m_s.prompts, *m_waterfall, *m_colours,
        m_pipeline->statistics(), a.correctionLinks, *m_calibrator});
    m_voltmeter = std::make_unique<instruments::Voltmeter>(run, m_pipeline->statistics().ShowVoltmeter,
                                                           m_pipeline->statistics().VoltageFreq);
    m_runController = std::make_unique<acquisition::RunController>(
        run, m_display, shell, options, *m_ring, *m_trace, *m_selection,
        acquisition::RunController::Services{
            m_s.settings, m_s.clock, m_s.prompts, a.wait, a.log,
            acquisition::RunNeighbours{a.runWindow, *m_pipeline, a.runFiles, a.runCharts, a.runNetwork,
                                       a.runClock, u.annotations, u.banners, a.pictures, *m_dualControls,
                                       u.informationStream, u.publisher, *m_corrections, u.stripChart,
                                       u.messenger, *m_calibrator, *m_icom, a.runSchedules},
            *m_companions});
    m_msComm1 = m_s.makeSerialPort();
    m_msComm2 = m_s.makeSerialPort();
    m_serial = std::make_unique<acquisition::SerialReceiver>(
        run, *m_ring, *m_msComm1, *m_msComm2,
        acquisition::SerialReceiver::Services{m_s.settings, m_s.clock, m_s.prompts, a.wait, a.log,
                                              m_runController->hooks()});
    m_serial->setTraceSink([this](QByteArrayView record) { m_trace->record(record); });
    m_runController->setSerialReceiver(m_serial.get());
    m_bridgeSocket = m_s.makeSocket();
    m_bridge = std::make_unique<acquisition::BridgeReceiver>(run, *m_ring, *m_trace, a.log,
                                                             m_runController->hooks(), *m_bridgeSocket);
    m_runController->setBridgeReceiver(m_bridge.get());
    m_sdr14Device = m_s.makeSdr14 ? m_s.makeSdr14() : acquisition::makeSdr14Device();
    m_sdr14 = std::make_unique<acquisition::Sdr14Receiver>(run, *m_ring, *m_sdr14Device, m_s.settings, a.log,
                                                           a.wait);
    m_runController->setSdr14Receiver(m_sdr14.get());
}

void SpectrographCore::buildDataFiles() {
    const datafiles::DataFileHost host = m_adapters->dataFileHost();
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    m_spsFile = std::make_unique<datafiles::SpsFile>(run, shell, m_display, m_data, m_save, m_s.settings,
                                                     m_s.prompts, host);
    m_names = std::make_unique<datafiles::DataFileNames>(
        shell, options, m_data, m_save, m_s.settings, m_s.clock, host.log, host.window,
        [this](int64_t i) { return m_spsFile->GetSweepTime(i); });
    m_live = std::make_unique<datafiles::LiveRecorder>(
        run, shell, m_data, m_save, options, host.log, host.window,
        [this](int ms, const std::function<bool()>& done) { return m_s.uiWait.wait(ms, done, 10); },
        [this] { return m_spsFile->GetModifiedNotes(); }, [this] { return m_names->NameDataFile(); },
        [this] { return m_s.ut.correctedNow(); });
    m_saveCommands = std::make_unique<datafiles::SaveCommands>(
        run, shell, m_data, m_save, options, m_display, m_s.settings, m_s.prompts, host.log, host.window,
        host.clock, host.charts, host.files, *m_spsFile, *m_live, *m_names);
    m_recovery = std::make_unique<datafiles::LiveRecovery>(
        run, shell, m_data, m_s.settings, m_s.prompts, host.log, host.window, host.run, *m_spsFile,
        [this](const QString& p) { return m_saveCommands->GetSaveFileName(p); });
    buildExports();
}

void SpectrographCore::buildExports() {
    Adapters& a = *m_adapters;
    auto& run = m_s.run;
    m_noWindows = std::make_unique<datafiles::NullDataFileWindows>();
    m_windows = m_noWindows.get();
    m_csvExport =
        std::make_unique<datafiles::CsvExport>(run, m_save, m_s.settings, m_s.prompts, a.csvHost, [this] {
            datafiles::CsvSource s;
            s.path = m_spsFile->LoadedFileName();
            s.dataStart = m_spsFile->dataStart();
            s.numSweeps = m_data.NumSweeps;
            s.layout = datafiles::CsvLayout{
                m_s.run.geometry.NumChannels, m_s.run.DualSpecFile, static_cast<int32_t>(m_s.run.LowF),
                static_cast<int32_t>(m_s.run.HiF), m_s.run.RcvrUnknown ? -1 : m_s.run.RCVR};
            // The times of the data as the export starts: a file loaded meanwhile does not change them
            // (an export's sweeps are 0 .. NumSweeps - 1, all on the even spacing).
            s.sweepTime = [start = m_spsFile->GetSweepTime(0), period = m_spsFile->CalcRate()](int64_t i) {
                return start + static_cast<double>(i) * period;
            };
            return s;
        });
    m_csvExport->setCommands(
        [this] { m_saveCommands->CheckForExport(); },
        // The export reads the loaded file: a finished run not saved yet has none.
        [this] { return m_spsFile->ChartHasData() && !m_spsFile->LoadedFileName().isEmpty(); });
    m_hvdExport = std::make_unique<datafiles::HvdExport>(run, m_s.prompts, a.hvdHost, [this] {
        datafiles::HvdSource s;
        s.path = m_spsFile->LoadedFileName();
        s.chartHasData = m_spsFile->ChartHasData();
        s.dataStart = m_spsFile->dataStart();
        s.header = m_data.FileHeader;
        s.numChannels = m_s.run.geometry.NumChannels;
        s.dual = m_s.run.DualSpecFile;
        s.lowFHz = m_s.run.LowF;
        s.hiFHz = m_s.run.HiF;
        s.adcRes = m_s.run.ADCres;
        s.receiverKind = m_s.run.RcvrUnknown ? -1 : m_s.run.RCVR;
        return s;
    });
    m_headerEditor = std::make_unique<datafiles::HeaderEditor>(
        datafiles::HeaderEditTargets{run, m_data, m_save, m_display, m_s.options.BannerInUse}, m_s.settings,
        m_s.prompts, m_s.shell);
    m_fileInfo = std::make_unique<datafiles::FileInfo>(
        run, m_s.shell, m_data, m_display, m_s.prompts, *m_headerEditor, *m_windows, [this] {
            setCaption(ControlId::txtHiF, common::plainText(m_s.run.HiF / 1e6));
            setCaption(ControlId::txtLowF, common::plainText(m_s.run.LowF / 1e6));
        });
}

void SpectrographCore::setDataFileWindows(datafiles::DataFileWindows& windows) {
    m_windows = &windows;
    m_fileInfo->setWindows(windows);
}

void SpectrographCore::buildNetwork() {
    Adapters& a = *m_adapters;
    const FeatureLinks& u = m_s.features;
    const network::NetworkHost host{a.netWindow,
                                    a.netCharts,
                                    a.netFiles,
                                    a.netCorrections,
                                    a.netReceivers,
                                    a.netClock,
                                    u.netPublisher,
                                    u.netBanners,
                                    a.pictures,
                                    u.netAnnotations,
                                    *m_icom,
                                    *m_calibrator,
                                    m_runController->runButtons()};
    auto& run = m_s.run;
    auto& shell = m_s.shell;
    auto& options = m_s.options;
    m_server = std::make_unique<network::NetServer>(network::NetServer::Services{
        run, options, m_net, m_s.settings, m_s.clock, a.log, host, a.netRun, m_s.makeListener, a.waiter});
    m_client = std::make_unique<network::NetClient>(network::NetClient::Services{
        run, options, shell, m_net, m_s.settings, m_s.prompts, m_s.clock, a.log, host, a.netRun,
        [this](QByteArrayView record) { m_ring->store(record); }, a.waiter, m_s.makeSocket});
    // Each accepted sweep goes to the clients first, then to the recording.
    m_pipeline->addListener(*m_server);
    m_pipeline->addListener(*m_live);
    m_modes = std::make_unique<network::NetworkModes>(network::NetworkModes::Services{
        run, options, shell, m_net, m_s.settings, a.log, host, a.netRun, *m_server, *m_client});
}

SpectrographCore::~SpectrographCore() {
    // Sockets and ports close before the objects that listen to them go.
    m_modes.reset();
    m_client.reset();
    m_server.reset();
    m_live->closeLiveSaveFile();
}

ControlSurface& SpectrographCore::controls() {
    return m_adapters->controls;
}
AcquisitionHooks& SpectrographCore::acquisitionHooks() {
    return m_adapters->acq;
}
display::DisplayServices& SpectrographCore::displayServices() {
    return *m_displayServices;
}
datafiles::DatafileServices& SpectrographCore::datafileServices() {
    return m_adapters->datafileServices;
}
network::NetworkServices& SpectrographCore::networkServices() {
    return *m_modes;
}

void SpectrographCore::setCaption(ControlId name, const QString& caption) {
    m_s.controls.setCaption(name, caption);
    m_controlModel->setCaption(name, caption);
}

void SpectrographCore::processScan(const QByteArray& record) {
    m_pipeline->ProcessScan(record);
}

void SpectrographCore::takeStationHeader() {
    const auto& o = m_s.options;
    state::SpsHeader& h = m_data.FileHeader;
    h.Version = state::blankPadded(m_s.shell.VersionString.toLatin1(), state::SpsHeader::kVersionWidth);
    h.Author = state::blankPadded(o.Observer.toLatin1(), state::SpsHeader::kAuthorWidth);
    h.Observatory = state::blankPadded(o.ObservatoryName.toLatin1(), state::SpsHeader::kObservatoryWidth);
    h.Location = state::blankPadded(o.LocationName.toLatin1(), state::SpsHeader::kLocationWidth);
    h.Latitude = o.sLat;
    h.Longitude = o.sLng;
    h.TimeZone = static_cast<int16_t>(o.TZ);
    h.NumChannels = static_cast<int16_t>(m_s.run.geometry.NumChannels);
    h.FullScale = m_s.run.ADCres;
    m_data.AntennaType = o.sAntennaType;
    m_data.AntennaAzimuth = o.sAntennaAzimuth;
    m_data.AntennaElevation = o.sAntennaElevation;
    m_data.AntennaPolarization0 = o.sAntennaPolarization0;
    m_data.AntennaPolarization1 = o.sAntennaPolarization1;
}

bool SpectrographCore::readLoadedSweeps(std::int64_t first, std::int64_t count,
                                        const std::function<void(const QByteArray&)>& each) {
    const QString path = m_spsFile->LoadedFileName();
    const int sweepBytes = m_s.run.geometry.SweepBytes;
    if (path.isEmpty() || first < 0 || count <= 0 || sweepBytes <= 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_spsFile->dataStart() + first * sweepBytes))
        return false;
    for (std::int64_t i = 0; i < count; ++i) {
        const QByteArray record = file.read(sweepBytes);
        if (record.size() != sweepBytes)
            return false;
        each(record);
    }
    return true;
}

void SpectrographCore::datafileServicesLoadChunk(long firstSweep) {
    m_spsFile->LoadChunk(firstSweep);
}

bool SpectrographCore::loadDataFile(const QString& path) {
    if (m_s.run.Scanning)
        return false;
    QString file = path;
    const bool loaded = m_spsFile->LoadData(file);
    if (loaded) {
        m_controlModel->setCaption(ControlId::LBLSweeps, QString::number(m_data.NumSweeps));
    }
    chartsChanged();
    return loaded;
}

}  // namespace spectrograph::shell
