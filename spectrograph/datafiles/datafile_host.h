#pragma once
// What the data-file logic reaches of its neighbours, one small interface per concern: the log
// and status line, the main window's controls and other windows, the run control, the charts,
// their banners and colours, the annotations, the calibration and the server's clients.
// DataFileHost bundles them. The data-file parts that answer one another (the live recovery, the
// header editor, the CSV export) each have a small interface here too.

#include "platform/ui_wait.h"
#include "spectrograph/state/calibration_in_use.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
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
#include <functional>
#include "spectrograph/state/control_registry.h"

namespace spectrograph::datafiles {

// One screenful built by LoadChunk: a record per column (averages, big-endian, sync bytes as
// read) and the averages behind every pixel. Columns are counted from 1 (LastColumn is the
// count); the display stores them from its first screen-buffer entry, the left edge.
struct Chunk {
    int32_t LastColumn = 0;
    QVector<QByteArray> columns;        // columns[k - 1] is column k, chart column k - 1
    QVector<QVector<double>> averages;  // per column, one average per value of the record
};

// The main window's other windows, its pop-up menu and its repaint.
class DataFileWindow {
public:
    virtual ~DataFileWindow() = default;
    // The combine tool's window is open (the loader then leaves the focus alone).
    virtual bool combineWindowOpen() const = 0;
    // Shows mnuSnapShot as a pop-up menu at the pointer.
    virtual void showSnapShotMenu() = 0;
    // Redraws the main window after a dialog.
    virtual void refresh() = 0;
};

// The loader's rebuild of a data file from a live sweep file (.spt); the live recovery is it.
class LiveFileRecovery {
public:
    virtual ~LiveFileRecovery() = default;
    // Replaces path with the rebuilt data file; false ends the load.
    virtual bool recoverLiveFile(QString& path) = 0;
};

// The recovery's header editor: FormEditHeader on the working header (HeaderEditCopy) of a
// recovered file of `sweeps` sweeps with fileLabel in LBLFile, shown modally; true when closed
// with OK, sweeps then as edited. The file information is it.
class RecoveredHeaderEditor {
public:
    virtual ~RecoveredHeaderEditor() = default;
    virtual bool editRecoveredHeader(const QString& fileLabel, int32_t& sweeps) = 0;
};

// FormMain.ExportDataFile as the save commands start it: the CSV export of the loaded file. The
// CSV export is it.
class DataFileExport {
public:
    virtual ~DataFileExport() = default;
    virtual void ExportDataFile(const QString& path) = 0;
};

// The neighbours of the data-file logic, as the program wires them.
struct DataFileHost {
    state::SessionLog& log;
    DataFileWindow& window;
    state::ChartAnnotations& annotations;
    // A file's banners are drawn as they are read.
    state::ChartBanners& banners;
    state::ClientLink& clients;
    state::ChartDrawing& chartDrawing;
    state::ChartColours& chartColours;
    state::PictureSaves& pictures;
    state::SavedFileLog& savedFiles;
    state::RunCommands& commands;
    state::CalibrationTables& calibration;
    state::CalibrationInUse& calibrationInUse;
    state::ControlSurface& controls;
    // cmdStart (off while a movie plays) and cmdXsave.
    state::RunButtons& runButtons;

    DataFileHost(state::SessionLog& log_, DataFileWindow& window_, state::ChartAnnotations& annotations_,
                 state::ChartBanners& banners_, state::ClientLink& clients_,
                 state::ChartDrawing& chartDrawing_, state::ChartColours& chartColours_,
                 state::PictureSaves& pictures_, state::SavedFileLog& savedFiles_,
                 state::RunCommands& commands_, state::CalibrationTables& calibration_,
                 state::CalibrationInUse& calibrationInUse_, state::ControlSurface& controls_,
                 state::RunButtons& runButtons_)
        : log(log_),
          window(window_),
          annotations(annotations_),
          banners(banners_),
          clients(clients_),
          chartDrawing(chartDrawing_),
          chartColours(chartColours_),
          pictures(pictures_),
          savedFiles(savedFiles_),
          commands(commands_),
          calibration(calibration_),
          calibrationInUse(calibrationInUse_),
          controls(controls_),
          runButtons(runButtons_) {}

    // Every neighbour in one object, as the test hosts are; the run buttons are its own.
    template <typename All>
    requires std::derived_from<All, state::SessionLog> && std::derived_from<All, DataFileWindow> &&
        std::derived_from<All, state::ChartAnnotations> && std::derived_from<All, state::ChartBanners> &&
        std::derived_from<All, state::ClientLink> && std::derived_from<All, state::ChartDrawing> &&
        std::derived_from<All, state::ChartColours> && std::derived_from<All, state::PictureSaves> &&
        std::derived_from<All, state::SavedFileLog> && std::derived_from<All, state::RunCommands> &&
        std::derived_from<All, state::CalibrationTables> && std::derived_from<All, state::CalibrationInUse> &&
        std::derived_from<All, state::ControlSurface>
        DataFileHost(All& all)
        : DataFileHost(all, all, all, all, all, all, all, all, all, all, all, all, all, all.runButtons) {}
};

}  // namespace spectrograph::datafiles
