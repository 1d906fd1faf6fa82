#pragma once
// What the data-file logic reaches of its neighbours, one small interface per concern: the log
// and status line, the main window's controls and other windows, the clock, the run control, the
// charts, the annotations, the other files of a run and the server's clients. DataFileHost bundles
// them.

#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/run_buttons.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/saved_file_log.h"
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
    // FormEditHeader on the working header (HeaderEditCopy) of a recovered file of `sweeps` sweeps
    // with fileLabel in LBLFile, shown modally; true when closed with OK, sweeps then as edited.
    virtual bool editHeader(const QString& fileLabel, int32_t& sweeps) = 0;
};

class DataFileClock {
public:
    virtual ~DataFileClock() = default;
    // Waits while window events run (the replay's per-sweep wait and its pause).
    virtual void waitMs(int ms) = 0;
    // The PC's time-zone offset in hours, daylight saving included.
    virtual double timeZoneOffsetHours() const = 0;
};

// The run control's side of a loaded file: the station, the correction arrays and the
// calibration file in use.
class DataFileRun {
public:
    virtual ~DataFileRun() = default;
    // The station the data comes from (option HOME).
    virtual QString HOME() const = 0;
    virtual state::CorrectionState& correction() = 0;
    // A file being loaded brings its own calibration or none.
    virtual void clearCalibrationFileLoaded() = 0;
};

// The charts: banners, the colours a file brings and the screenfuls of a loaded file.
class DataFileCharts {
public:
    virtual ~DataFileCharts() = default;
    virtual DisplayValues displayValues() const = 0;
    // BannerInUse(which) = text, then DrawBanner.
    virtual void setBanner(int which, const QString& text) = 0;
    // which 1 top, 2 bottom: the offset slider, box and setting (SetColorOffset), and the
    // remote copy for "Reset Color to Remote Server or File".
    virtual void applyFileColorOffset(int which, const QString& value, int16_t remote) = 0;
    virtual void applyFileColorGain(int which, float gain) = 0;
    // The four remote colour values to -999 (none).
    virtual void resetRemoteColors() = 0;
    virtual void showChunk(const Chunk& chunk) = 0;
};

// The other files of a run: the recovery of a live sweep file and the CSV export.
class DataFileFiles {
public:
    virtual ~DataFileFiles() = default;
    // Rebuilds a data file from a live sweep file (.spt) and replaces path with it; false ends
    // the load.
    virtual bool recoverLiveFile(QString& path) = 0;
    // FormMain.ExportDataFile: the CSV export of the loaded file.
    virtual void ExportDataFile(const QString& path) = 0;
};

// The neighbours of the data-file logic, as the program wires them.
struct DataFileHost {
    state::SessionLog& log;
    DataFileWindow& window;
    DataFileClock& clock;
    DataFileRun& run;
    DataFileCharts& charts;
    state::ChartAnnotations& annotations;
    DataFileFiles& files;
    state::ClientLink& clients;
    state::ChartDrawing& chartDrawing;
    state::ChartColours& chartColours;
    state::PictureSaves& pictures;
    state::SavedFileLog& savedFiles;
    state::RunCommands& commands;
    state::CalibrationTables& calibration;
    state::ControlSurface& controls;
    // cmdStart (off while a movie plays) and cmdXsave.
    state::RunButtons& runButtons;

    DataFileHost(state::SessionLog& log_, DataFileWindow& window_, DataFileClock& clock_, DataFileRun& run_,
                 DataFileCharts& charts_, state::ChartAnnotations& annotations_, DataFileFiles& files_,
                 state::ClientLink& clients_, state::ChartDrawing& chartDrawing_,
                 state::ChartColours& chartColours_, state::PictureSaves& pictures_,
                 state::SavedFileLog& savedFiles_, state::RunCommands& commands_,
                 state::CalibrationTables& calibration_, state::ControlSurface& controls_,
                 state::RunButtons& runButtons_)
        : log(log_),
          window(window_),
          clock(clock_),
          run(run_),
          charts(charts_),
          annotations(annotations_),
          files(files_),
          clients(clients_),
          chartDrawing(chartDrawing_),
          chartColours(chartColours_),
          pictures(pictures_),
          savedFiles(savedFiles_),
          commands(commands_),
          calibration(calibration_),
          controls(controls_),
          runButtons(runButtons_) {}

    // Every neighbour in one object, as the test hosts are; the run buttons are its own.
    template <typename All>
    requires std::derived_from<All, state::SessionLog> && std::derived_from<All, DataFileWindow> &&
        std::derived_from<All, DataFileClock> && std::derived_from<All, DataFileRun> &&
        std::derived_from<All, DataFileCharts> && std::derived_from<All, state::ChartAnnotations> &&
        std::derived_from<All, DataFileFiles> && std::derived_from<All, state::ClientLink> &&
        std::derived_from<All, state::ChartDrawing> && std::derived_from<All, state::ChartColours> &&
        std::derived_from<All, state::PictureSaves> && std::derived_from<All, state::SavedFileLog> &&
        std::derived_from<All, state::RunCommands> && std::derived_from<All, state::CalibrationTables> &&
        std::derived_from<All, state::ControlSurface>
        DataFileHost(All& all)
        : DataFileHost(all, all, all, all, all, all, all, all, all, all, all, all, all, all, all,
                       all.runButtons) {}
};

}  // namespace spectrograph::datafiles
