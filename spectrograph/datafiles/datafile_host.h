#pragma once
// What the data-file logic reaches of its neighbours: the shell (log, status line, controls,
// window events), the run control (channel count, receiver menus, replay of one sweep, the
// correction arrays, calibration file), the display (banners, colours, screen buffer, redraw,
// annotations) and the network (texts to clients).

#include "spectrograph/shell/state/run_state.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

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

class DataFileHost {
public:
    virtual ~DataFileHost() = default;

    // Shell
    virtual void AddtoLog(const QString& text) = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual void setWindowCaption(const QString& caption) = 0;
    virtual void setCaption(const QString& control, const QString& caption) = 0;
    virtual void setVisible(const QString& control, bool visible) = 0;
    virtual void setEnabled(const QString& control, bool enabled) = 0;
    virtual void setChecked(const QString& control, bool checked) = 0;
    virtual void setBusyPointer(bool busy) = 0;
    // Lets pending window events run once.
    // Waits while window events run (the replay's per-sweep wait and its pause).
    virtual void waitMs(int ms) = 0;
    virtual QString HOME() const = 0;
    // The saved-files log (when the option LogSavedFiles is on).
    virtual void LogSavedFile(const QString& path) = 0;
    virtual void unloadDateEntryCharts() = 0;
    // The combine tool's window is open (the loader then leaves the focus alone).
    virtual bool combineWindowOpen() const = 0;
    virtual void focusMainWindow() = 0;

    // Run control.
    virtual void SetNumChannels(state::RunState& run, int32_t count) = 0;
    virtual void SelectSpecMenu(int32_t kind) = 0;
    virtual state::CorrectionState& correction() = 0;
    virtual void LoadCalibrationFile(const QString& path) = 0;
    // The replayed record goes to slot 0 of the sweep ring and through the per-sweep pipeline.
    virtual void replaySweep(const QByteArray& record) = 0;
    // Rebuilds a data file from a live sweep file (.spt) and replaces path with it; false ends
    // the load.
    virtual bool recoverLiveFile(QString& path) = 0;
    // Closes the run's live sweep file when it is open.
    virtual void closeLiveSaveFile() = 0;

    // Display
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
    virtual void clearAnnotations() = 0;
    virtual void LoadAnnotationFile(const QString& path) = 0;
    virtual void updateAnnotationList() = 0;

    // Network
    virtual void SendTextToClients(const QString& text) = 0;
};

}  // namespace spectrograph::datafiles
