#pragma once
// What the data-file logic reaches of its neighbours, one small interface per concern: the log
// and status line, the main window's other windows, the clock, the run control, the charts, the
// annotations, the other files of a run and the network. DataFileHost bundles them.

#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <concepts>
#include <cstdint>
#include "spectrograph/state/control_registry.h"

namespace spectrograph::datafiles {

// Colour and banner values the notes writer records.
struct DisplayValues {
    QString BannerInUse0;
    QString BannerInUse1;
    QString ColorFileName;
    double FixedColorOffset = 0;
    double FixedColorOffset2 = 0;
    float ColorGain = 1;
    float ColorGain2 = 1;
};

// One screenful built by LoadChunk: a record per column (averages, big-endian, sync bytes as
// read) and the averages behind every pixel. Columns are counted from 1 (LastColumn is the
// count); the display stores them from its first screen-buffer entry, the left edge.
struct Chunk {
    int32_t LastColumn = 0;
    QVector<QByteArray> columns;        // columns[k - 1] is column k, chart column k - 1
    QVector<QVector<double>> averages;  // per column, one average per value of the record
};

// The main window's other windows and its save button's picture.
class DataFileWindow {
public:
    virtual ~DataFileWindow() = default;
    // The combine tool's window is open (the loader then leaves the focus alone).
    virtual bool combineWindowOpen() const = 0;
    // cmdXsave: its label text (held in its tag) and its picture file of the program folder.
    virtual void setSaveButton(const QString& tag, const QString& picture) = 0;
    // Shows mnuSnapShot as a pop-up menu at the pointer.
    virtual void showSnapShotMenu() = 0;
    // Redraws the main window after a dialog.
    virtual void refresh() = 0;
    // FormEditHeader on the working header (HeaderEditCopy) with fileLabel in LBLFile, shown
    // modally; true when closed with OK.
    virtual bool editHeader(const QString& fileLabel) = 0;
};

class DataFileClock {
public:
    virtual ~DataFileClock() = default;
    // Waits while window events run (the replay's per-sweep wait and its pause).
    virtual void waitMs(int ms) = 0;
    // The PC's time-zone offset in hours, daylight saving included.
    virtual double timeZoneOffsetHours() const = 0;
};

// The run control: channel count, receiver menus, the replay of one sweep, the correction
// arrays and the calibration file.
class DataFileRun {
public:
    virtual ~DataFileRun() = default;
    // The station the data comes from (option HOME).
    virtual QString HOME() const = 0;
    virtual void SetNumChannels(state::RunState& run, int32_t count) = 0;
    virtual void SelectSpecMenu(int32_t kind) = 0;
    virtual state::CorrectionState& correction() = 0;
    virtual void LoadCalibrationFile(const QString& path) = 0;
    // A file being loaded brings its own calibration or none.
    virtual void clearCalibrationFileLoaded() = 0;
    // The replayed record goes to slot 0 of the sweep ring and through the per-sweep pipeline.
    virtual void replaySweep(const QByteArray& record) = 0;
};

// The charts: banners, colours, the screen buffer, the redraw and the picture files.
class DataFileCharts {
public:
    virtual ~DataFileCharts() = default;
    virtual DisplayValues displayValues() const = 0;
    // BannerInUse(which) = text, then DrawBanner.
    virtual void setBanner(int which, const QString& text) = 0;
    virtual void LoadColorFile(const QString& path) = 0;
    // which 1 top, 2 bottom: the offset slider, box and setting (SetColorOffset), and the
    // remote copy for "Reset Color to Remote Server or File".
    virtual void applyFileColorOffset(int which, const QString& value, int16_t remote) = 0;
    virtual void applyFileColorGain(int which, float gain) = 0;
    // The four remote colour values to -999 (none).
    virtual void resetRemoteColors() = 0;
    virtual void ClearScreenBuffer() = 0;
    virtual void showChunk(const Chunk& chunk) = 0;
    virtual void DrawScrn() = 0;
    // FormMain.SaveAPicture with a chart code: 1 top, 4 bottom, 3 both; negative when the user asked.
    virtual void SaveAPicture(int chartCode) = 0;
};

class DataFileAnnotations {
public:
    virtual ~DataFileAnnotations() = default;
    virtual void unloadDateEntryCharts() = 0;
    virtual void clearAnnotations() = 0;
    virtual void LoadAnnotationFile(const QString& path) = 0;
    virtual void updateAnnotationList() = 0;
};

// The other files of a run: the live sweep file and the CSV export.
class DataFileFiles {
public:
    virtual ~DataFileFiles() = default;
    // Rebuilds a data file from a live sweep file (.spt) and replaces path with it; false ends
    // the load.
    virtual bool recoverLiveFile(QString& path) = 0;
    // Closes the run's live sweep file when it is open.
    virtual void closeLiveSaveFile() = 0;
    // FormMain.ExportDataFile: the CSV export of the loaded file.
    virtual void ExportDataFile(const QString& path) = 0;
    // The saved-files log (when the option LogSavedFiles is on).
    virtual void LogSavedFile(const QString& path) = 0;
};

class DataFileNetwork {
public:
    virtual ~DataFileNetwork() = default;
    virtual void SendTextToClients(const QString& text) = 0;
};

// The neighbours of the data-file logic, as the program wires them.
struct DataFileHost {
    state::SessionLog& log;
    DataFileWindow& window;
    DataFileClock& clock;
    DataFileRun& run;
    DataFileCharts& charts;
    DataFileAnnotations& annotations;
    DataFileFiles& files;
    DataFileNetwork& network;
    state::ControlSurface& controls;
    // cmdStart (off while a movie plays) and cmdXsave.
    state::RunButtons& runButtons;

    DataFileHost(state::SessionLog& log_, DataFileWindow& window_, DataFileClock& clock_, DataFileRun& run_,
                 DataFileCharts& charts_, DataFileAnnotations& annotations_, DataFileFiles& files_,
                 DataFileNetwork& network_, state::ControlSurface& controls_, state::RunButtons& runButtons_)
        : log(log_),
          window(window_),
          clock(clock_),
          run(run_),
          charts(charts_),
          annotations(annotations_),
          files(files_),
          network(network_),
          controls(controls_),
          runButtons(runButtons_) {}

    // Every neighbour in one object, as the test hosts are; the run buttons are its own.
    template <typename All>
    requires std::derived_from<All, state::SessionLog> && std::derived_from<All, DataFileWindow> &&
        std::derived_from<All, DataFileClock> && std::derived_from<All, DataFileRun> &&
        std::derived_from<All, DataFileCharts> && std::derived_from<All, DataFileAnnotations> &&
        std::derived_from<All, DataFileFiles> && std::derived_from<All, DataFileNetwork> &&
        std::derived_from<All, state::ControlSurface>
        DataFileHost(All& all) : DataFileHost(all, all, all, all, all, all, all, all, all, all.runButtons) {}
};

}  // namespace spectrograph::datafiles
