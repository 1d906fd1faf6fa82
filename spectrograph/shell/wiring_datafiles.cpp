#include "spectrograph/shell/wiring_datafiles.h"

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
#include "spectrograph/network/waiter.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/shell/wiring_datafiles.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {
namespace {

// The data-file logic's neighbours, one adapter per concern.
class FileWindowImpl final : public datafiles::DataFileWindow {
public:
    explicit FileWindowImpl(SpectrographCore& core) : c(core) {}
    state::ControlSurface& ui() const { return c.services().controls; }
    bool combineWindowOpen() const override { return ui().windowOpen(QStringLiteral("FormCombineFiles")); }
    void setSaveButton(const QString& tag, const QString& picture) override {
        (void)picture;
        c.runController().runButtons().setSaveCaption(tag);
    }
    void showSnapShotMenu() override { ui().popUpMenu(ControlId::mnuSnapShot); }
    // The forms repaint at their next turn.
    void refresh() override { c.chartsChanged(); }
    bool editHeader(const QString& fileLabel) override { return c.fileInfo().editRecoveredHeader(fileLabel); }
    SpectrographCore& c;
};

class FileClockImpl final : public datafiles::DataFileClock {
public:
    explicit FileClockImpl(SpectrographCore& core) : c(core) {}
    void waitMs(int ms) override { (void)c.services().uiWait.wait(ms, {}, 10); }
    double timeZoneOffsetHours() const override { return shell::timeZoneOffsetHours(c.services().clock); }
    SpectrographCore& c;
};

class FileRunImpl final : public datafiles::DataFileRun {
public:
    explicit FileRunImpl(SpectrographCore& core) : c(core) {}
    QString HOME() const override { return c.services().options.HOME; }
    state::CorrectionState& correction() override { return c.services().run.correction; }
    void clearCalibrationFileLoaded() override { c.corrections().clearCalibrationFileLoaded(); }
    SpectrographCore& c;
};

class FileChartsImpl final : public datafiles::DataFileCharts {
public:
    explicit FileChartsImpl(SpectrographCore& core) : c(core) {}
    datafiles::DisplayValues displayValues() const override {
        datafiles::DisplayValues v;
        v.BannerInUse0 = c.services().options.BannerInUse[0];
        v.BannerInUse1 = c.services().options.BannerInUse[1];
        v.ColorFileName = c.display().ColorFileName;
        v.FixedColorOffset = c.display().FixedColorOffset;
        v.FixedColorOffset2 = c.display().FixedColorOffset2;
        v.ColorGain = c.display().ColorGain;
        v.ColorGain2 = c.display().ColorGain2;
        return v;
    }
    void setBanner(int which, const QString& text) override {
        c.services().options.BannerInUse[which == 1 ? 1 : 0] = text;
        c.services().features.banners.DrawBanner(which);
    }
    void applyFileColorOffset(int which, const QString& value, int16_t remote) override {
        c.colours().SetColorOffset(common::val(QStringView(value)), which);
        (which == 2 ? c.display().RemoteColorOffset2 : c.display().RemoteColorOffset) = remote;
    }
    void applyFileColorGain(int which, float gain) override {
        if (which == 2)
            c.colours().SetColorGain2(gain);
        else
            c.colours().SetColorGain(gain);
    }
    void resetRemoteColors() override {
        c.display().RemoteColorOffset = c.display().RemoteColorOffset2 = -999;
        c.display().RemoteColorGain = c.display().RemoteColorGain2 = -999.0;
    }
    void showChunk(const datafiles::Chunk& chunk) override {
        c.waterfall().ClearScreenBuffer();
        c.display().LastColumn = -1;
        for (const QByteArray& column : chunk.columns)
            c.waterfall().storeInScreenBuffer(column);
    }
    SpectrographCore& c;
};

class FileFilesImpl final : public datafiles::DataFileFiles {
public:
    explicit FileFilesImpl(SpectrographCore& core) : c(core) {}
    bool recoverLiveFile(QString& path) override { return c.recovery().recoverLiveFile(path); }
    void ExportDataFile(const QString& path) override { c.csvExport().ExportDataFile(path); }
    SpectrographCore& c;
};

class CsvHostImpl final : public datafiles::CsvExportHost {
public:
    explicit CsvHostImpl(SpectrographCore& core) : c(core) {}
    void applyNotesRules() override { (void)c.spsFile().GetModifiedNotes(); }
    SpectrographCore& c;
};

class DatafileServicesImpl final : public datafiles::DatafileServices {
public:
    explicit DatafileServicesImpl(SpectrographCore& core) : c(core) {}
    void LoadData(const QString& path) override { (void)c.spsFile().loadDataFile(path); }
    QString NameDataFile(const QString& name, const QString& extension) override {
        QString n = name;
        return c.names().NameDataFile(n, extension);
    }
    void SaveDataFile(const QString& path) override { c.spsFile().SaveDataFile(path); }
    QString LoadedFileName() const override { return c.spsFile().LoadedFileName(); }
    bool MovieMode() const override { return c.spsFile().MovieMode(); }
    long NumSweeps() const override { return c.data().NumSweeps; }
    SpectrographCore& c;
};

// The loaded file's view for the parts built before the loader (charts, correction controls).
class ChunkLoaderLink final : public state::ChunkLoader {
public:
    explicit ChunkLoaderLink(SpectrographCore& core) : c(core) {}
    void LoadChunk(int64_t firstSweep) override { c.spsFile().LoadChunk(firstSweep); }
    SpectrographCore& c;
};

}  // namespace

struct DataFileAdapters::Parts {
    explicit Parts(SpectrographCore& core)
        : fileWindow(core),
          fileClock(core),
          fileRun(core),
          fileCharts(core),
          fileFiles(core),
          csvHost(core),
          datafileServices(core),
          chunks(core),
          core(core) {}
    FileWindowImpl fileWindow;
    FileClockImpl fileClock;
    FileRunImpl fileRun;
    FileChartsImpl fileCharts;
    FileFilesImpl fileFiles;
    CsvHostImpl csvHost;
    DatafileServicesImpl datafileServices;
    ChunkLoaderLink chunks;
    SpectrographCore& core;
};

DataFileAdapters::DataFileAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
DataFileAdapters::~DataFileAdapters() = default;

datafiles::DataFileHost DataFileAdapters::host(state::SessionLog& log, state::ChartAnnotations& annotations,
                                               state::ClientLink& clients, state::ChartDrawing& drawing,
                                               state::ChartColours& colours, state::PictureSaves& pictures,
                                               state::SavedFileLog& savedFiles, state::RunCommands& commands,
                                               state::CalibrationTables& calibration,
                                               state::ControlSurface& controls,
                                               state::RunButtons& runButtons) {
    Parts& p = *m_parts;
    return datafiles::DataFileHost{
        log,     p.fileWindow, p.fileClock, p.fileRun,  p.fileCharts, annotations, p.fileFiles, clients,
        drawing, colours,      pictures,    savedFiles, commands,     calibration, controls,    runButtons};
}

datafiles::DataFileWindow& DataFileAdapters::window() {
    return m_parts->fileWindow;
}
datafiles::CsvExportHost& DataFileAdapters::csvHost() {
    return m_parts->csvHost;
}
datafiles::DatafileServices& DataFileAdapters::services() {
    return m_parts->datafileServices;
}

state::ChunkLoader& DataFileAdapters::chunks() {
    return m_parts->chunks;
}

}  // namespace spectrograph::shell
