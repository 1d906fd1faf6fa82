#pragma once
// The data-file logic's neighbours, each a translation into the core's subsystems, and the
// forwarders to the parts built after it.

#include <memory>

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/shell/built_later.h"
#include "spectrograph/state/chunk_loader.h"

namespace spectrograph::acquisition {
class CorrectionControls;
}
namespace spectrograph::datafiles {
class DataFileNames;
class LiveRecovery;
class SpsFile;
}  // namespace spectrograph::datafiles

namespace spectrograph::shell {

class SpectrographCore;

class DataFileAdapters {
public:
    // The parts built after the data files' adapters: the loader, the live recovery and the
    // correction controls.
    struct Reached {
        BuiltLater<datafiles::SpsFile> file;
        BuiltLater<datafiles::LiveRecovery> recovery;
        BuiltLater<acquisition::CorrectionControls> corrections;
    };
    // The main window's other windows and its repaint are the core's.
    DataFileAdapters(SpectrographCore& core, const Reached& reached);
    ~DataFileAdapters();
    DataFileAdapters(const DataFileAdapters&) = delete;
    DataFileAdapters& operator=(const DataFileAdapters&) = delete;

    // The charts' redraw, banners, colour table and pictures, and the saved-files log, are the
    // subsystems' own.
    datafiles::DataFileHost host(state::SessionLog& log, state::ChartAnnotations& annotations,
                                 state::ChartBanners& banners, state::ClientLink& clients,
                                 state::ChartDrawing& drawing, state::ChartColours& colours,
                                 state::PictureSaves& pictures, state::SavedFileLog& savedFiles,
                                 state::RunCommands& commands, state::CalibrationTables& calibration,
                                 state::ControlSurface& controls, state::RunButtons& runButtons);
    // The loaded file and the file names as start-up, the keys and shutdown reach them, once both
    // are built.
    void makeServices(datafiles::SpsFile& file, datafiles::DataFileNames& names);
    datafiles::DatafileServices& services();
    // The loaded file's view, reached before the loader is built.
    state::ChunkLoader& chunks();
    // The live recovery, reached by the loader it is built after.
    datafiles::LiveFileRecovery& recovery();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
