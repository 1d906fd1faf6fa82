/*
 * Runs an SpsFile against fakes, so that a test can drive it without a window and read afterwards
 * what it asked for. World holds the state objects and wires them to the file and to one
 * RecordingHost, which appends calls to lists and counters and writes colour settings through to
 * the shared DisplayState. Waits do not block: they move the host's clock on and may run a hook.
 * The free functions build file bytes from the bottom up, with sweepRecord feeding records, and
 * spsBytes joining header, notes and records.
 */
#pragma once
// A host that keeps what the data-file logic hands its neighbours, and builders for data files.

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/quiet_host.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include "spectrograph/state/control_registry.h"

namespace spectrograph::datafiles::testing {

// What reaches the charts' colours lands on the chart state, as the display keeps it.
class RecordingHost : public QuietSaveHost {
public:
    // The chart is kept by reference and must outlive the host. World passes the same object to
    // its SpsFile, so a colour change made through the host shows in the state the file works
    // with.
    RecordingHost(state::RunState& run, state::DisplayState& chart) : QuietSaveHost(run), m_chart(chart) {}
    void AddtoLog(const QString& text) override { log << text; }
    void showStatusText(const QString& text) override { status << text; }
    void setWindowCaption(const QString& caption) override { windowCaption = caption; }
    // Captions and visibility are maps, so only the last value set for a control is kept, whereas
    // the lists keep the whole history in call order.
    void setCaption(ControlId control, const QString& caption) override { captions[control] = caption; }
    void setVisible(ControlId control, bool visible) override { visibility[control] = visible; }
    // The program's wait: the test clock moves on by the wait, which is noted.
    platform::UiWait& uiWait() { return m_wait; }
    void SelectSpecMenu(int32_t kind) override { selectedKinds << kind; }
    // The record is noted before the hook runs, so inside onReplay the current record is already
    // replayed.last().
    void replaySweep(const QByteArray& record) override {
        replayed << record;
        if (onReplay)
            onReplay();
    }
    void closeLiveSaveFile() override { ++liveCloses; }
    void DrawBanner(int which) override { bannersDrawn << which; }
    // Nothing is opened here, and the path is left as it came although the reference would allow a
    // change.
    void LoadColorFile(QString& path) override {
        colorFilesLoaded << path;
        m_chart.ColorFileName = path;
    }
    // Only 1 picks the first offset; any other number sets the second.
    void SetColorOffset(double offset, int which) override {
        (which == 1 ? m_chart.FixedColorOffset : m_chart.FixedColorOffset2) = offset;
    }
    // Both gains are narrowed to float, so a test should compare with the float value: a gain of
    // 0.1 is held as 0.1f.
    void SetColorGain(double gain) override { m_chart.ColorGain = static_cast<float>(gain); }
    void SetColorGain2(double gain) override { m_chart.ColorGain2 = static_cast<float>(gain); }
    void fillScreenBuffer(const QVector<QByteArray>& columns) override { screenfuls << columns; }
    void LoadCalibrationFile(const QString& path) override { calibrationFiles << path; }
    void clearCalibrationFileLoaded() override { ++calibrationClears; }
    void LoadAnnotationFile(const QString& path) override { annotationFiles << path; }
    void SendTextToClients(const QString& text) override { clientTexts << text; }

    QStringList log;
    QStringList status;
    QString windowCaption;
    QMap<ControlId, QString> captions;
    QMap<ControlId, bool> visibility;
    QList<int32_t> selectedKinds;
    QList<QByteArray> replayed;
    QList<int> waits;
    int liveCloses = 0;
    QList<int> bannersDrawn;
    QStringList colorFilesLoaded;
    // The sweep records of each screenful put in the screen buffer.
    QList<QVector<QByteArray>> screenfuls;
    QStringList calibrationFiles;
    int calibrationClears = 0;
    QStringList annotationFiles;
    QStringList clientTexts;
    platform::fakes::ManualClock clock;
    // Runs inside a wait, after the clock and the waits list are updated, so a test can change
    // state while the code under test is waiting.
    std::function<void()> onWait;
    std::function<void()> onReplay;

private:
    class SteppingWait final : public platform::fakes::InstantWait {
    public:
        explicit SteppingWait(RecordingHost& host) : m_host(host) {}
        // The condition and the third argument are ignored and the answer is Deadline each time,
        // so the caller sees a wait that ran its full length. A wait of 500 moves the clock by 500
        // ms and adds 500 to waits.
        platform::WaitEnd wait(int ms, const std::function<bool()>& = {}, int = 10) override {
            m_host.clock.advanceMs(ms);
            m_host.waits << ms;
            if (m_host.onWait)
                m_host.onWait();
            return platform::WaitEnd::Deadline;
        }

    private:
        RecordingHost& m_host;
    };
    state::DisplayState& m_chart;
    // The wait holds a reference to this very host, so the host has to stay where it was built.
    SteppingWait m_wait{*this};
};

// Program state and the logic over it, as one test's world.
struct World {
    // The order of the members matters: they are built from top to bottom, host needs run and
    // chart, and file needs everything above it.
    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    state::DisplayState chart;
    state::CurrentData data;
    state::RunTimes times;  // the data in hand's
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    RecordingHost host{run, chart};
    // One host fills three parameters and also supplies the wait, so whatever the file sends
    // through them ends up in the same record.
    SpsFile file{run,      shell,   options,       chart, data, times, save,
                 settings, prompts, host.uiWait(), host,  host, host};
};

// A sweep record of `values` values: value v of sweep n is (n * 7 + v) % 4096, then FE FE.
inline QByteArray sweepRecord(int values, int n) {
    // Two bytes for each value and two for the end mark: 3 values make 8 bytes.
    QByteArray r(2 * values + 2, '\0');
    for (int v = 0; v < values; ++v) {
        // The remainder keeps values within 0 to 4095, so a high byte is at most 0F and FE FE
        // cannot start at one.
        const int x = (n * 7 + v) % 4096;
        // The high byte goes first: sweep 40, value 20 is 280 + 20 = 300, stored as 01 2C.
        r[2 * v] = static_cast<char>(x >> 8);
        r[2 * v + 1] = static_cast<char>(x & 0xFF);
    }
    r[2 * values] = '\xFE';
    r[2 * values + 1] = '\xFE';
    return r;
}

// firstN lets a second batch carry on the numbering of a first: records(v, 3, 3) holds sweeps 3, 4
// and 5.
inline QByteArray records(int values, int count, int firstN = 0) {
    QByteArray out;
    for (int n = 0; n < count; ++n)
        out += sweepRecord(values, firstN + n);
    return out;
}

inline state::SpsHeader header(int channels, int notesLength, double start = 45000.0, double end = 45000.01) {
    state::SpsHeader h;
    h.Version = QByteArrayLiteral("0000209063");
    h.StartObTime = start;
    h.EndObTime = end;
    h.Latitude = 52.5;
    h.Longitude = -1.25;
    // The text fields are padded to fixed widths of 20, 20 and 40.
    h.Author = state::blankPadded("Observer", 20);
    h.Observatory = state::blankPadded("Hilltop", 20);
    h.Location = state::blankPadded("Field", 40);
    h.NumChannels = static_cast<int16_t>(channels);
    // Must equal the byte count of the notes that follow the header; spsBytes takes it from the
    // notes themselves.
    h.NotesLength = notesLength;
    return h;
}

// Header, notes and `count` records of a single- or dual-receiver file.
inline QByteArray spsBytes(int channels, int count, const QByteArray& notes, bool dual = false) {
    // A dual file keeps the single channel count in its header while each record holds twice as
    // many values: 50 channels give records of 100 values, or 202 bytes.
    return header(channels, static_cast<int>(notes.size())).encode() + notes +
           records(dual ? 2 * channels : channels, count);
}

// "*[[*" and the entries, each ended by byte 255, then "*]]*".
inline QByteArray block(std::initializer_list<QByteArray> entries) {
    // One entry "A" gives "*[[*A", byte 255, "*]]*"; an empty list gives "*[[**]]*".
    QByteArray out = "*[[*";
    for (const QByteArray& e : entries)
        out += e + '\xff';
    return out + "*]]*";
}

inline QByteArray notesFor(const QByteArray& freeNotes, bool dual, int rcvr = 6) {
    // Names run straight into their values, so receiver 6 becomes "RCVR6". STEPS is fixed at 50,
    // so a file whose notes and header are to agree needs 50 channels.
    return freeNotes + block({"SWEEPS10", "LOWF20000000", "HIF30000000", "STEPS50",
                              dual ? QByteArray("DUALSPECFILETrue") : QByteArray("DUALSPECFILEFalse"),
                              "ADCRES4095", "RCVR" + QByteArray::number(rcvr)});
}

// A short write counts as a failure too. An existing file is replaced, and the file is closed when
// f goes out of scope.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace spectrograph::datafiles::testing
