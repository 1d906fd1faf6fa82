#include "spectrograph/shell/wiring_datafiles.h"

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/recovery.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"

#include <optional>

namespace spectrograph::shell {
namespace {

// The main window's other windows, its pop-up menu and its repaint.
class FileWindowImpl final : public datafiles::DataFileWindow {
public:
    explicit FileWindowImpl(SpectrographCore& core) : c(core) {}
    state::ControlSurface& ui() const { return c.services().controls; }
    bool combineWindowOpen() const override { return ui().windowOpen(state::OtherWindow::FormCombineFiles); }
    void showSnapShotMenu() override { ui().popUpMenu(ControlId::mnuSnapShot); }
    // The forms repaint at their next turn.
    void refresh() override { c.chartsChanged(); }
    SpectrographCore& c;
};

// The loaded file and the file names, as start-up, the keys and shutdown reach them.
class DatafileServicesImpl final : public datafiles::DatafileServices {
public:
    DatafileServicesImpl(datafiles::SpsFile& file, datafiles::DataFileNames& names)
        : m_file(file), m_names(names) {}
    void LoadData(const QString& path) override { (void)m_file.loadDataFile(path); }
    QString NameDataFile(const QString& extension) override { return m_names.NameDataFile(extension); }
    void SaveDataFile(const QString& path) override { m_file.SaveDataFile(path); }
    QString LoadedFileName() const override { return m_file.LoadedFileName(); }
    bool MovieMode() const override { return m_file.MovieMode(); }
    long NumSweeps() const override { return m_file.NumSweeps(); }

private:
    datafiles::SpsFile& m_file;
    datafiles::DataFileNames& m_names;
};

// The loaded file's view for the charts: they are built before the loader, which draws on them.
class ChunkLoaderLink final : public state::ChunkLoader {
public:
    explicit ChunkLoaderLink(BuiltLater<datafiles::SpsFile> file) : m_file(file) {}
    void LoadChunk(int64_t firstSweep) override { m_file->LoadChunk(firstSweep); }

private:
    BuiltLater<datafiles::SpsFile> m_file;
};

// The live recovery for the loader: the recovery reads the loader's notes, so it is built after.
class LiveRecoveryLink final : public datafiles::LiveFileRecovery {
public:
    explicit LiveRecoveryLink(BuiltLater<datafiles::LiveRecovery> recovery) : m_recovery(recovery) {}
    bool recoverLiveFile(QString& path) override { return m_recovery->recoverLiveFile(path); }

private:
    BuiltLater<datafiles::LiveRecovery> m_recovery;
};

// The calibration in use for the loader: the correction controls come with the receivers, after
// the data files, whose save commands run control holds.
class CalibrationInUseLink final : public state::CalibrationInUse {
public:
    explicit CalibrationInUseLink(BuiltLater<acquisition::CorrectionControls> corrections)
        : m_corrections(corrections) {}
    void clearCalibrationFileLoaded() override { m_corrections->clearCalibrationFileLoaded(); }

private:
    BuiltLater<acquisition::CorrectionControls> m_corrections;
};

}  // namespace

struct DataFileAdapters::Parts {
    Parts(SpectrographCore& core, const Reached& r)
        : fileWindow(core), chunks(r.file), recovery(r.recovery), calibrationInUse(r.corrections) {}
    FileWindowImpl fileWindow;
    std::optional<DatafileServicesImpl> datafileServices;
    ChunkLoaderLink chunks;
    LiveRecoveryLink recovery;
    CalibrationInUseLink calibrationInUse;
};

DataFileAdapters::DataFileAdapters(SpectrographCore& core, const Reached& reached)
    : m_parts(std::make_unique<Parts>(core, reached)) {}
DataFileAdapters::~DataFileAdapters() = default;

datafiles::DataFileHost DataFileAdapters::host(
    state::SessionLog& log, state::ChartAnnotations& annotations, state::ChartBanners& banners,
    state::ClientLink& clients, state::ChartDrawing& drawing, state::ChartColours& colours,
    state::PictureSaves& pictures, state::SavedFileLog& savedFiles, state::RunCommands& commands,
    state::CalibrationTables& calibration, state::ControlSurface& controls, state::RunButtons& runButtons) {
    Parts& p = *m_parts;
    return datafiles::DataFileHost{log,        p.fileWindow, annotations, banners,
                                   clients,    drawing,      colours,     pictures,
                                   savedFiles, commands,     calibration, p.calibrationInUse,
                                   controls,   runButtons};
}

void DataFileAdapters::makeServices(datafiles::SpsFile& file, datafiles::DataFileNames& names) {
    m_parts->datafileServices.emplace(file, names);
}
datafiles::DatafileServices& DataFileAdapters::services() {
    return *m_parts->datafileServices;
}
state::ChunkLoader& DataFileAdapters::chunks() {
    return m_parts->chunks;
}
datafiles::LiveFileRecovery& DataFileAdapters::recovery() {
    return m_parts->recovery;
}

}  // namespace spectrograph::shell
