/*
 * Provides fakes that let shell code run without a main window, charts, data files, sockets or
 * instruments. The recording fakes hold a reference to one journal, to which they add a line of
 * text for the calls whose order or arguments matter, so a test can compare the order of calls
 * across subsystems. Other calls just set a public member or do nothing. Getters answer from
 * public members that a test sets beforehand, or with a fixed value. The journal has to outlive
 * the fakes that write to it.
 */
#pragma once
// Recording stand-ins for the main window and the other subsystems' services.

#include <QHash>
#include <QSet>
#include <QStringList>

#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/chart_colours.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/chunk_loader.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/server_link.h"

namespace spectrograph::shell::testing {

// Every call lands in one ordered journal shared by the fakes.
struct Journal {
    // Entries are plain text, the call's name followed by its arguments with blanks between, and
    // tests depend on the exact wording.
    QStringList calls;
    void add(const QString& c) { calls << c; }
    // Finds the first entry equal to the whole text, or gives -1. Since -1 is less than any real
    // index, a test that compares two positions should also check that the earlier entry is there
    // at all.
    int indexOf(const QString& c) const { return calls.indexOf(c); }
};

// Most properties go into a hash by control, where the last value wins and nothing is journalled.
// Calls whose place in the sequence matters, such as timers, menus and window unloading, go to the
// journal.
class RecordingControls : public state::ControlSurface {
public:
    explicit RecordingControls(Journal& j) : m_j(j) {}
    void setChecked(ControlId n, bool c) override { checked[n] = c; }
    // A control that was never set reads as unchecked; checked.contains() tells the two apart.
    bool isChecked(ControlId n) const { return checked.value(n); }
    void setCaption(ControlId n, const QString& c) override { captions[n] = c; }
    QString caption(ControlId n) const { return captions.value(n); }
    void setVisible(ControlId n, bool v) override { visible[n] = v; }
    void setEnabled(ControlId n, bool e) override { enabled[n] = e; }
    void setValue(ControlId n, int v) override { values[n] = v; }
    void setMaximum(ControlId n, int m) override { maxima[n] = m; }
    void setWindowCaption(const QString& c) override { windowCaption = c; }
    void setToolTip(ControlId n, const QString& t) override { toolTips[n] = t; }
    void setBackground(ControlId n, std::optional<std::uint32_t> rgb) override {
        // The signed 64-bit type has room for -1 beside all 32-bit colours, so the window's own
        // background cannot be mistaken for a colour. A control that was never set reads as 0
        // through value(), the same as a stored colour 0.
        backgrounds[n] = rgb ? static_cast<qint64>(*rgb) : -1;
    }
    QHash<ControlId, qint64> backgrounds;  // -1: the window's own
    void relayout() override { m_j.add(QStringLiteral("relayout")); }
    void setBusyPointer(bool b) override { busy = b; }
    void focusMainWindow() override {}
    void popUpMenu(ControlId n) override { m_j.add(QStringLiteral("popUp ") + controlName(n)); }
    void showMessageWindow(const QString& text) override {
        m_j.add(QStringLiteral("message window ") + text);
    }
    // Nothing here opens a window: a test puts it into openWindows to make it count as open.
    bool windowOpen(state::OtherWindow w) const override { return openWindows.contains(w); }
    bool busy = false;
    QList<state::OtherWindow> openWindows;
    void setTimerInterval(ControlId n, int ms) override { intervals[n] = ms; }
    // Kept in both places: the hash gives the present state, and the journal shows when the timer
    // was switched relative to other calls, as "timer", the control's name, then "on" or "off".
    void setTimerEnabled(ControlId n, bool e) override {
        timers[n] = e;
        m_j.add(QStringLiteral("timer %1 %2")
                    .arg(controlName(n), e ? QStringLiteral("on") : QStringLiteral("off")));
    }
    bool isTimerEnabled(ControlId n) const override { return timers.value(n); }
    // Journalled with the group's tag ("unloadWindows " for all).
    void unloadWindows(state::WindowGroup group) override {
        // Any group other than these two gets an empty tag, and its entry keeps the blank at the
        // end, which a search in the journal has to include.
        const QString tag = group == state::WindowGroup::Dorvane     ? QStringLiteral("Dorvane")
                            : group == state::WindowGroup::DateEntry ? QStringLiteral("DateEntry")
                                                                     : QString();
        m_j.add(QStringLiteral("unloadWindows ") + tag);
    }

    QHash<ControlId, bool> checked, visible, enabled, timers;
    QHash<ControlId, QString> captions, toolTips;
    QHash<ControlId, int> values, maxima, intervals;
    QString windowCaption;

private:
    Journal& m_j;
};

// One object stands for the four interfaces through which acquisition is reached. Menu, channel,
// start and stop calls are journalled; the calls with empty bodies leave no trace, so a test
// cannot tell whether they were made.
class RecordingAcquisition : public AcquisitionHooks,
                             public state::RunCommands,
                             public state::RunCorrections,
                             public state::CalibrationTables {
public:
    explicit RecordingAcquisition(Journal& j) : m_j(j) {}
    void SelectSpecMenu(int32_t spec) override { m_j.add(QStringLiteral("SelectSpecMenu %1").arg(spec)); }
    void SetNumChannels(int32_t n) override { m_j.add(QStringLiteral("SetNumChannels %1").arg(n)); }
    // The attempt is journalled with its file name but reports false, in keeping with
    // CorrectionLoaded(), which is false as well.
    bool LoadCorrectionArray(const QString& f) override {
        m_j.add(QStringLiteral("LoadCorrectionArray ") + f);
        return false;
    }
    // The journal text is "cmdStart", without the rest of the method's name.
    void cmdStart_Click() override { m_j.add(QStringLiteral("cmdStart")); }
    void StopChart() override { m_j.add(QStringLiteral("StopChart")); }
    void replaySweep(const QByteArray&) override {}
    bool CorrectionLoaded() const override { return false; }
    void checkCorrection() override {}
    bool normalizeOn() const override { return false; }
    void mnuNormalizeClick() override {}
    void mnuUseCorrectionFileClick() override {}
    void FillCalTemp(double) override {}
    void LoadCalibrationFile(const QString&) override {}
    double GetTempKelvin(double, double) const override { return 0; }
    void GetSDR14Defaults() override {}
    void InitByteBuffers() override {}

private:
    Journal& m_j;
};

// The charts answering as absent; a test fake overrides what it watches.
class QuietDisplayServices : public display::DisplayServices,
                             public state::ChartSetUp,
                             public state::ChartDrawing,
                             public state::ChartColours,
                             public state::PictureSaves {
public:
    void ResetColorOffset(int) override {}
    void takeStoredColours(double, double, float, float) override {}
    void SetColorOffset(double, int) override {}
    void SetColorGain(double) override {}
    void SetColorGain2(double) override {}
    void mnuNoMultiplyClick() override {}
    void mnuColorMultiplyClick() override {}
    void mnuNonLinearClick() override {}
    void ClearScreenBuffer() override {}
    void fillScreenBuffer(const QVector<QByteArray>&) override {}
    void takeStoredView(const state::StoredView&) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void HideLowerDisplay() override {}
    // The name is passed by reference and comes back unchanged, here and in the recording version
    // below.
    void LoadColorFile(QString&) override {}
    void scaleToADCres() override {}
    void SaveAPicture(int&, std::optional<int>, std::optional<int>) override {}
    void DoPictureSaves() override {}
    void DrawScrn() override {}
    bool ChartHasData() const override { return false; }
    void setChartHasData(bool) override {}
    long LeftSweep() const override { return 0; }
    void setLeftSweep(long) override {}
    long RightEdgeSweep() const override { return 0; }
    int ChartWidth() const override { return 0; }
    // One rather than zero, so that a caller can divide by it.
    double SweepsPerColumn() const override { return 1.0; }
};

// Overrides the calls that tests watch and inherits the silent versions of the others,
// SetColorGain or ShowLowerDisplay for example. To watch one of those, override it here and add a
// journal entry.
class RecordingDisplay : public QuietDisplayServices {
public:
    explicit RecordingDisplay(Journal& j) : m_j(j) {}
    void ResetColorOffset(int w) override { m_j.add(QStringLiteral("ResetColorOffset %1").arg(w)); }
    // Only the two gains are journalled, and the first two arguments are dropped: gains of 1.5 and
    // 2 give "takeStoredColours 1.5 2".
    void takeStoredColours(double, double, float gain, float gain2) override {
        m_j.add(QStringLiteral("takeStoredColours %1 %2").arg(gain).arg(gain2));
    }
    void mnuNoMultiplyClick() override { m_j.add(QStringLiteral("mnuNoMultiply")); }
    void mnuColorMultiplyClick() override { m_j.add(QStringLiteral("mnuColorMultiply")); }
    void mnuNonLinearClick() override { m_j.add(QStringLiteral("mnuNonLinear")); }
    void SetUpCharts() override { m_j.add(QStringLiteral("SetUpCharts")); }
    void LoadColorFile(QString& f) override { m_j.add(QStringLiteral("LoadColorFile ") + f); }
    void HideLowerDisplay() override { m_j.add(QStringLiteral("HideLowerDisplay")); }
    // An absent optional is written as 0, so it looks the same as a given 0: a first argument of 3
    // alone gives "SaveAPicture 3 0 0". The first argument is a reference but is left as it was.
    void SaveAPicture(int& s, std::optional<int> a, std::optional<int> b) override {
        m_j.add(QStringLiteral("SaveAPicture %1 %2 %3").arg(s).arg(a.value_or(0)).arg(b.value_or(0)));
    }
    void DrawScrn() override { m_j.add(QStringLiteral("DrawScrn")); }
    bool ChartHasData() const override { return chartHasData; }
    void setChartHasData(bool on) override { chartHasData = on; }
    bool chartHasData = false;
    long LeftSweep() const override { return left; }
    // Moves the left edge alone. The right edge does not follow and keeps the value the test gave
    // it.
    void setLeftSweep(long s) override { left = s; }
    long RightEdgeSweep() const override { return right; }
    int ChartWidth() const override { return chartWidth; }
    double SweepsPerColumn() const override { return perColumn; }
    // These members are the answers of the getters above; a test changes them before it calls the
    // code that reads them.
    int chartWidth = 601;
    double perColumn = 1.0;
    long left = 0;
    long right = 0;

private:
    Journal& m_j;
};

// Journals loading, naming and saving, and keeps a small state for live recording and for the
// loaded header.
class RecordingDatafiles : public datafiles::DatafileServices,
                           public state::ChunkLoader,
                           public state::LiveRecording,
                           public state::SavedData {
public:
    explicit RecordingDatafiles(Journal& j) : m_j(j) {}
    void LoadData(const QString& p) override { m_j.add(QStringLiteral("LoadData ") + p); }
    void LoadChunk(long first) override { m_j.add(QStringLiteral("LoadChunk %1").arg(first)); }
    // The extension comes without its dot: "sps" gives "named.sps". The journal entry leaves the
    // extension out.
    QString NameDataFile(const QString& ext) override {
        m_j.add(QStringLiteral("NameDataFile"));
        return QStringLiteral("named.") + ext;
    }
    void SaveDataFile(const QString& p) override { m_j.add(QStringLiteral("SaveDataFile ") + p); }
    // The saving flag and the open file are separate here: switching the flag off does not close
    // the file.
    bool LiveSaving() const override { return liveSaving; }
    void setLiveSaving(bool on) override { liveSaving = on; }
    void InitLiveSave() override {}
    // Any number from 0 up counts as an open file, and -1, the initial value, as none. A test sets
    // liveFile to 0 or more to have a file to close.
    bool liveFileOpen() const override { return liveFile >= 0; }
    void closeLiveSaveFile() override {
        // Journalled even when no file is open, so the entry alone does not prove that there was
        // one.
        m_j.add(QStringLiteral("closeLiveSaveFile"));
        liveFile = -1;
    }
    bool LoadedHeaderChanged() const override { return headerChanged; }
    void clearLoadedHeaderChanged() override { headerChanged = false; }
    // Data counts as saved whatever setDataSaved() was told, so code that asks finds no unsaved
    // data.
    bool DataSaved() const override { return true; }
    void setDataSaved(bool) override {}
    bool SaveInProgress() const override { return false; }
    void resetSaveRange() override {}
    void CheckForSave() override {}
    QString LoadedFileName() const override { return QStringLiteral("loaded.sps"); }
    bool MovieMode() const override { return movieMode; }
    long NumSweeps() const override { return numSweeps; }
    bool liveSaving = false, headerChanged = false, movieMode = false;
    int liveFile = -1;
    long numSweeps = 0;

private:
    Journal& m_j;
};

// Records the choice of network role and the closing of connections for both the client and the
// server side. Text sent to clients is dropped.
class RecordingNetwork : public network::NetworkServices, public state::ClientLink, public state::ServerLink {
public:
    explicit RecordingNetwork(Journal& j) : m_j(j) {}
    void mnuServerClick() override { m_j.add(QStringLiteral("mnuServer")); }
    void mnuStandAloneClick() override { m_j.add(QStringLiteral("mnuStandAlone")); }
    void mnuClientClick() override { m_j.add(QStringLiteral("mnuClient")); }
    void SayGoodByeToClients() override { m_j.add(QStringLiteral("SayGoodByeToClients")); }
    bool clientConnected() const override { return connected; }
    // Clears the flag too, so code that asks clientConnected() afterwards sees the connection
    // gone.
    void disconnectClient() override {
        m_j.add(QStringLiteral("disconnectClient"));
        connected = false;
    }
    int NumClients() const override { return clients; }
    void SendTextToClients(const QString&) override {}
    // The number is journalled, but clients stays as it was, so NumClients() gives the same answer
    // after the call.
    void disconnectServerSockets(int n) override {
        m_j.add(QStringLiteral("disconnectServerSockets %1").arg(n));
    }
    bool connected = false;
    int clients = 0;

private:
    Journal& m_j;
};

class RecordingPublisher : public state::Publisher {
public:
    explicit RecordingPublisher(Journal& j) : m_j(j) {}
    // Differs from startPublisher() below by its first letter alone. This one is journalled and
    // the other does nothing.
    void StartPublisher() override { m_j.add(QStringLiteral("StartPublisher")); }
    bool PublisherLoaded() const override { return loaded; }
    // The word "publisher" in front keeps this entry and the next apart from those of other fakes
    // in the shared journal. Neither call clears loaded, so PublisherLoaded() keeps the test's
    // value.
    void ShutDown() override { m_j.add(QStringLiteral("publisher ShutDown")); }
    void release() override { m_j.add(QStringLiteral("publisher release")); }
    void EnsurePublisher() override {}
    void startPublisher() override {}
    void preparePublication() override {}
    bool IsPublished() const override { return false; }
    void ILSLogout() override {}
    void GetInternetIP() override {}
    void RefreshServer() override {}
    void PublishServer() override {}
    void setPublisherRefresh(bool) override {}
    void GetServerList() override {}
    // No server is ever chosen, so a caller takes its path for an empty choice.
    std::optional<state::ServerChoice> selectedServer() const override { return std::nullopt; }
    bool loaded = false;

private:
    Journal& m_j;
};

// Journals the calls for schedules and for the calibrator, without any instrument behind them.
class RecordingInstruments : public instruments::InstrumentServices {
public:
    explicit RecordingInstruments(Journal& j) : m_j(j) {}
    void showRunFromSchedFile() override { m_j.add(QStringLiteral("showRunFromSchedFile")); }
    // The path is journalled before the result is given, so a failed load leaves an entry too. A
    // test sets reportLoads to false to get the failure.
    bool LoadReportSchedule(const QString& p) override {
        m_j.add(QStringLiteral("LoadReportSchedule ") + p);
        return reportLoads;
    }
    void calibratorCancel() override { m_j.add(QStringLiteral("calibratorCancel")); }
    bool reportLoads = true;

private:
    Journal& m_j;
};

}  // namespace spectrograph::shell::testing
