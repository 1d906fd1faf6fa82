#pragma once
// The data-file logic's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/state/chunk_loader.h"

namespace spectrograph::shell {

class SpectrographCore;

class DataFileAdapters {
public:
    explicit DataFileAdapters(SpectrographCore& core);
    ~DataFileAdapters();
    DataFileAdapters(const DataFileAdapters&) = delete;
    DataFileAdapters& operator=(const DataFileAdapters&) = delete;

    // The charts' redraw, colour table and pictures, and the saved-files log, are the subsystems'
    // own.
    datafiles::DataFileHost host(state::SessionLog& log, state::ChartAnnotations& annotations,
                                 state::ClientLink& clients, state::ChartDrawing& drawing,
                                 state::ChartColours& colours, state::PictureSaves& pictures,
                                 state::SavedFileLog& savedFiles, state::RunCommands& commands,
                                 state::CalibrationTables& calibration, state::ControlSurface& controls,
                                 state::RunButtons& runButtons);
    datafiles::DataFileWindow& window();
    datafiles::CsvExportHost& csvHost();
    datafiles::DatafileServices& services();
    // The loaded file's view, reached before the loader is built.
    state::ChunkLoader& chunks();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
