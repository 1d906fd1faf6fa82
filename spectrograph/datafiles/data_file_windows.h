#pragma once
// The modal windows of the export and header commands, shown by the data-file forms: the export
// options, the strip-chart channel picker and the header editor.

#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/datafiles/hvd_export.h"

#include <QString>

namespace spectrograph::datafiles {

class DataFileWindows : public ExportOptionsWindow, public ExportChannelWindow {
public:
    // FormEditHeader on an opened editor, with a caption of its own when not empty; true when
    // closed with OK.
    virtual bool showHeaderEditor(HeaderEditor& editor, const QString& caption) = 0;
};

// Until the forms are attached every window answers Cancel; the commands that open them stay
// disabled meanwhile.
class NullDataFileWindows final : public DataFileWindows {
public:
    bool askExportOptions(ExportOptions&) override { return false; }
    bool pickExportChannels(ExportChoice&, const QString&, const HvdSource&) override { return false; }
    bool showHeaderEditor(HeaderEditor&, const QString&) override { return false; }
};

}  // namespace spectrograph::datafiles
