#pragma once
// The data-file tools the save commands and the recovery open: the CSV export of the loaded
// file and the header editor. NullFileTools stands in until they are built: nothing is
// exported and a recovered header is taken as it is; their menu entries stay disabled.

#include <QString>

namespace spectrograph::datafiles {

class FileTools {
public:
    virtual ~FileTools() = default;
    virtual void ExportDataFile(const QString& path) = 0;
    // The header editor on the working header; true when it was closed with OK.
    virtual bool editHeader(const QString& fileLabel) = 0;
};

class NullFileTools final : public FileTools {
public:
    void ExportDataFile(const QString&) override {}
    bool editHeader(const QString&) override { return true; }
};

}  // namespace spectrograph::datafiles
