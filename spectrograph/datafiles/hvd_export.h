#pragma once
// The strip-chart export: up to eight series, each one channel of a receiver or the mean of all
// its channels, one 16-bit value per sweep, after a header record and the export notes block.
// Written a piece at a time between window events into a temporary file renamed when complete.

#include "spectrograph/datafiles/step_routine.h"
#include "spectrograph/state/busy_pointer.h"
#include "spectrograph/state/channel_grid.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/session_log.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class AtomicFile;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

// One output series. channel counts from the low end of the band (channel 0 is LowF); a
// receiver-2 channel 0 is as distinct as any other.
struct ExportChannel {
    int receiver = 1;  // 1 or 2
    int channel = 0;
    bool all = false;  // the mean of all channels of the receiver
    bool operator==(const ExportChannel&) const = default;
};

constexpr int kMaxExportChannels = 8;

// "#0.000" of a channel's (0 at LowF) frequency in MHz.
QString channelFrequencyText(int channel, const state::ChannelGrid& grid);
// FormMain.GetExportNotes.
QByteArray GetExportNotes(const std::vector<ExportChannel>& channels, const state::ChannelGrid& grid);

// The values of one record: the series in order, little-endian 16-bit each.
class HvdValues {
public:
    HvdValues(std::vector<ExportChannel> channels, int32_t numChannels, bool dual);
    void append(const char* record, QByteArray& out) const;

private:
    std::vector<ExportChannel> m_channels;
    int32_t m_numChannels;
    int m_group;  // bytes per channel in a record
};

// What the picker hands over (the program-wide ExportChannels, ExportChannelCount, ExportFileName).
struct ExportChoice {
    std::array<ExportChannel, kMaxExportChannels> channels{};
    int count = 1;
    QString path;
};

// The loaded data as the export reads it.
struct HvdSource {
    QString path;  // empty when no file is loaded
    bool chartHasData = false;
    int64_t dataStart = 0;
    state::SpsHeader header;  // FileHeader: the station's fields
    state::RunTimes times;    // the data's, as the export starts
    int32_t numChannels = 0;
    bool dual = false;
    double lowFHz = 0;
    double hiFHz = 0;
    int32_t adcRes = 0;
    int32_t receiverKind = -1;  // RCVR of the data
    state::ChannelGrid grid() const {
        return state::ChannelGrid(lowFHz, hiFHz, numChannels,
                                  state::ChannelGrid::spacingOfKind(receiverKind));
    }
};

// FormExportToHalvik on the channels of source, shown modally with proposedPath; false when
// cancelled.
class ExportChannelWindow {
public:
    virtual ~ExportChannelWindow() = default;
    virtual bool pickExportChannels(ExportChoice& choice, const QString& proposedPath,
                                    const HvdSource& source) = 0;
};

class HvdExport {
public:
    static constexpr int64_t kPieceBytes = 1 << 20;

    HvdExport(state::RunState& run, platform::UserPrompts& prompts, ExportChannelWindow& window,
              state::BusyPointer& busyPointer, state::SessionLog& log, std::function<HvdSource()> source);
    // The channel picker once the forms are there.
    void setWindow(ExportChannelWindow& window) { m_window = &window; }

    // File, "Export Saved Data to Halvik".
    void mnuExportToHalvik_Click();
    // Chart pop-up "Export This Freq to Halvik" at a chart frequency in Hz.
    void mnuExportThisFreq_Click(double chartFrequencyHz);

    bool running() const { return !m_routine.finished(); }
    int64_t valuesWritten() const { return m_sweeps; }
    const ExportChoice& choice() const { return m_choice; }
    void setPieceBytes(int64_t bytes) { m_pieceBytes = bytes; }

private:
    StepRoutine write(HvdSource source, ExportChoice choice);
    static state::SpsHeader exportHeader(const HvdSource& source, int count, qsizetype notesBytes);
    void report(const QString& text, const QString& message);
    void finishExport(platform::AtomicFile& out, const QByteArray& text, QString error, bool escaped,
                      const QString& path);
    void step();

    state::RunState& m_run;
    platform::UserPrompts& m_prompts;
    ExportChannelWindow* m_window;
    state::BusyPointer& m_busyPointer;
    state::SessionLog& m_log;
    std::function<HvdSource()> m_source;
    ExportChoice m_choice;
    StepRoutine m_routine;
    QTimer m_driver;
    int64_t m_sweeps = 0;
    int64_t m_pieceBytes = kPieceBytes;
};

}  // namespace spectrograph::datafiles
