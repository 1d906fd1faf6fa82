#pragma once
// The data-file logic's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/hvd_export.h"

namespace spectrograph::shell {

class SpectrographCore;

class DataFileAdapters {
public:
    explicit DataFileAdapters(SpectrographCore& core);
    ~DataFileAdapters();
    DataFileAdapters(const DataFileAdapters&) = delete;
    DataFileAdapters& operator=(const DataFileAdapters&) = delete;

    datafiles::DataFileHost host(state::SessionLog& log, state::ControlSurface& controls,
                                 state::RunButtons& runButtons);
    datafiles::CsvExportHost& csvHost();
    datafiles::DatafileServices& services();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
