#pragma once
// The CSV export of a loaded data file: the text of the header line and of one line per sweep,
// and the export command, which writes the lines a piece at a time between window events into a
// temporary file renamed when complete.

#include "spectrograph/datafiles/csv_export_settings.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/step_routine.h"
#include "spectrograph/state/busy_pointer.h"
#include "spectrograph/state/channel_grid.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

// The layout of the sweeps to export.
struct CsvLayout {
    int32_t numChannels = 0;  // per receiver
    bool dual = false;
    int32_t lowFHz = 0;
    int32_t hiFHz = 0;
    int32_t receiverKind = -1;  // RCVR of the data: which frequency each value was measured at
    state::ChannelGrid grid() const {
        return state::ChannelGrid(lowFHz, hiFHz, numChannels,
                                  state::ChannelGrid::spacingOfKind(receiverKind));
    }
    int32_t sweepBytes() const { return 2 * numChannels * (dual ? 2 : 1) + 2; }
};

class CsvFormatter {
public:
    CsvFormatter(const ExportOptions& options, const CsvLayout& layout);

    // "Date", "Time" and the frequency labels, ended by CR LF.
    QByteArray headerLine() const;
    // One line for a record of sweepBytes bytes taken at sweepTime (a date value), ended by CR LF.
    void appendLine(const char* record, double sweepTime, QByteArray& out) const;
    // The date and time columns of a sweep time; empty when the format leaves the column out.
    QByteArray dateColumn(double sweepTime) const;
    QByteArray timeColumn(double sweepTime) const;
    bool hasDateColumn() const;
    bool hasTimeColumn() const;

private:
    ExportOptions m_options;
    CsvLayout m_layout;
    char m_delimiter = ',';
    std::vector<int> m_labelSlots;  // label slot of each value column
    std::vector<int> m_valueIndex;  // record value of each value column
    mutable int64_t m_cachedDay = 0;
    mutable QByteArray m_cachedDate;
};

// FormExportOptions, shown modally on the stored options; false when cancelled.
class ExportOptionsWindow {
public:
    virtual ~ExportOptionsWindow() = default;
    virtual bool askExportOptions(ExportOptions& options) = 0;
};

// What the export needs of the loaded file's notes.
class CsvExportHost {
public:
    virtual ~CsvExportHost() = default;
    // GetModifiedNotes for its side effects (the dual rule, the control-client notice).
    virtual void applyNotesRules() = 0;
};

// The loaded data as the export reads it.
struct CsvSource {
    QString path;
    int64_t dataStart = 0;  // byte offset of the first record
    int64_t numSweeps = 0;
    CsvLayout layout;
    std::function<double(int64_t)> sweepTime;  // GetSweepTime
};

class CsvExport final : public DataFileExport {
public:
    // Input bytes formatted between two turns of the event loop.
    static constexpr int64_t kPieceBytes = 1 << 20;

    CsvExport(state::RunState& run, state::SaveState& save, platform::SettingsStore& settings,
              platform::UserPrompts& prompts, CsvExportHost& host, ExportOptionsWindow& window,
              state::BusyPointer& busyPointer, state::SessionLog& log, std::function<CsvSource()> source);
    // The options window once the forms are there.
    void setWindow(ExportOptionsWindow& window) { m_window = &window; }

    // FormMain.ExportDataFile: asks for the options and starts writing path; the lines follow
    // between window events until running() turns false.
    void ExportDataFile(const QString& path) override;
    // File, "Export to CSV File": "Export All" and "Export View" of the sweeps shown.
    void mnuCSVexportAll_Click();
    void mnuCSVexportView_Click(int64_t leftSweep, int64_t rightSweep);
    // The CSV prompt (CheckForExport) and whether a file is shown, for the two menu commands.
    void setCommands(std::function<void()> checkForExport, std::function<bool()> chartHasData) {
        m_checkForExport = std::move(checkForExport);
        m_chartHasData = std::move(chartHasData);
    }
    void setExportView(bool view) { m_exportView = view; }
    void setPieceBytes(int64_t bytes) { m_pieceBytes = bytes; }
    bool running() const { return !m_routine.finished(); }
    // The data lines written by the last export.
    int64_t linesWritten() const { return m_lines; }

private:
    StepRoutine write(CsvSource source, ExportOptions options, QString path, int64_t first, int64_t count);
    void step();
    void end();

    state::RunState& m_run;
    state::SaveState& m_save;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    CsvExportHost& m_host;
    ExportOptionsWindow* m_window;
    state::BusyPointer& m_busyPointer;
    state::SessionLog& m_log;
    std::function<CsvSource()> m_source;
    StepRoutine m_routine;
    QTimer m_driver;
    int64_t m_lines = 0;
    int64_t m_pieceBytes = kPieceBytes;
    bool m_exportView = false;
    std::function<void()> m_checkForExport;
    std::function<bool()> m_chartHasData;
};

}  // namespace spectrograph::datafiles
