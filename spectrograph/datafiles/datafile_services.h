#pragma once
// What the shell calls of the data-file subsystem at start-up, in the keys and at shutdown:
// loading a data file, reading a chunk of it and saving the chart.

#include <QString>

namespace spectrograph::datafiles {

class DatafileServices {
public:
    virtual ~DatafileServices() = default;
    virtual void LoadData(const QString& path) = 0;
    // A new data-file path for the current data with that extension.
    virtual QString NameDataFile(const QString& extension) = 0;
    virtual void SaveDataFile(const QString& path) = 0;

    virtual QString LoadedFileName() const = 0;
    virtual bool MovieMode() const = 0;
    virtual long NumSweeps() const = 0;
};

}  // namespace spectrograph::datafiles
