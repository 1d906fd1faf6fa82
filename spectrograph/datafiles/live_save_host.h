#pragma once
// What live saving, the save commands and the recovery reach of the main window beyond the
// data-file host: the live-save button, the picture writer, the CSV writer, the snapshot
// pop-up, the header editor and the time zone.

#include "spectrograph/datafiles/datafile_host.h"

#include <QString>

namespace spectrograph::datafiles {

class SaveHost : public DataFileHost {
public:
    // cmdXsave: its label text (held in its tag) and its picture file of the program folder.
    virtual void setSaveButton(const QString& tag, const QString& picture) = 0;
    // FormMain.SaveAPicture with a chart code: 1 top, 4 bottom, 3 both; negative when the user asked.
    virtual void SaveAPicture(int chartCode) = 0;
    // FormMain.ExportDataFile: the CSV export of the loaded file.
    virtual void ExportDataFile(const QString& path) = 0;
    // Shows mnuSnapShot as a pop-up menu at the pointer.
    virtual void showSnapShotMenu() = 0;
    // Redraws the main window after a dialog.
    virtual void refresh() = 0;
    // The PC's time-zone offset in hours, daylight saving included.
    virtual double timeZoneOffsetHours() const = 0;
    // FormEditHeader on the working header (HeaderEditCopy) with fileLabel in LBLFile, shown
    // modally; true when closed with OK.
    virtual bool editHeader(const QString& fileLabel) = 0;
};

}  // namespace spectrograph::datafiles
