/*
 * Loads a sweep data file, makes it the data in hand and supplies it to the exports, the charts
 * and the replay. Files from disk and files in memory meet in loadDevice, which checks the layout,
 * clears what the previous data left, takes over header, notes and times, builds the first
 * screenful and then adds the companion files. The notes, movie, screenful and writer members work
 * on the same run and times state, and the last two also share m_loaded. Code that uses the sweep
 * count or the data offset therefore depends on a load having finished.
 */
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/state/folder_settings.h"

#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/hvd_export.h"

#include <QBuffer>
#include <QFile>

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QFileInfo>

#include <algorithm>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Message title for refusals whose error code is kTitledRefusal; the others get an empty title.
const QString kAborted = QStringLiteral("File Load Aborted");

QString str(double value) {
    return common::strText(value);
}

}  // namespace

// m_screenfuls and m_writer receive m_loaded and, respectively, m_movie and m_notes. Members are
// initialised in the order of their declaration in the class, so those must stay declared ahead of
// the parts that take them.
SpsFile::SpsFile(state::RunState& run, state::ShellState& shell, state::ShellOptions& options,
                 state::DisplayState& chart, state::CurrentData& data, state::RunTimes& times,
                 state::SaveState& save, platform::SettingsStore& settings, platform::UserPrompts& prompts,
                 platform::UiWait& wait, DataFileHost host, LiveFileRecovery& recovery,
                 state::LiveRecording& recording)
    : m_run(run),
      m_shell(shell),
      m_options(options),
      m_chart(chart),
      m_data(data),
      m_times(times),
      m_save(save),
      m_settings(settings),
      m_prompts(prompts),
      m_host(host),
      m_recovery(recovery),
      m_notes(run, shell, options, chart, data, times, save, host.controls, host.commands, host.banners,
              host.chartColours),
      m_movie(run, shell, chart, times, host.log, host.controls, wait, host.commands),
      m_screenfuls(run, chart, times, prompts, host.log, host.controls, m_loaded, m_movie),
      m_writer(run, shell, data, times, save, settings, host.log, host.controls, host.clients, m_notes,
               m_loaded, options, recording, host.savedFiles) {}

SpsFile::~SpsFile() = default;

QByteArray SpsFile::GetModifiedNotes() {
    return m_notes.GetModifiedNotes(m_times.sweeps);
}
QByteArray SpsFile::GetModifiedNotes(int64_t sweeps) {
    return m_notes.GetModifiedNotes(sweeps);
}
QByteArray SpsFile::StripNotes(const QByteArray& notes) {
    return m_notes.StripNotes(notes);
}
void SpsFile::ApplyNoteEntry(const QByteArray& entry) {
    m_notes.ApplyNoteEntry(entry);
}
void SpsFile::getBlankHeaderInfo() {
    m_notes.getBlankHeaderInfo();
}
void SpsFile::SaveDataFile(const QString& path) {
    m_writer.SaveDataFile(path);
}
bool SpsFile::movieKeyUp(MovieKey key) {
    return m_movie.movieKeyUp(key);
}

// ---------------------------------------------------------------------------------------------
// Sweep times

double SpsFile::CalcRate() const {
    return m_times.sweepPeriod(m_options.HOME);
}

double SpsFile::GetSweepTime(int64_t index) const {
    return m_times.sweepTime(index, m_options.HOME);
}

double SpsFile::GetSweepRate() const {
    return m_times.sweepsPerDay();
}

CsvSource SpsFile::csvSource() const {
    CsvSource s;
    s.path = m_loaded.name;
    s.dataStart = m_loaded.dataStart;
    s.numSweeps = m_times.sweeps;
    // The casts cut the frequencies to whole numbers, so 24000000.7 becomes 24000000. An unknown
    // receiver is passed as -1 rather than as the substitute kind that loadDevice picked for it.
    s.layout = CsvLayout{m_run.geometry.NumChannels, m_run.DualSpecFile, static_cast<int32_t>(m_run.LowF),
                         static_cast<int32_t>(m_run.HiF), m_run.RcvrUnknown ? -1 : m_run.RCVR};
    // The times of the data as the export starts: a file loaded meanwhile does not change them
    // (an export's sweeps are 0 .. count - 1, all on the even spacing).
    s.sweepTime = [start = GetSweepTime(0), period = CalcRate()](int64_t i) {
        // Both captures are copied values, so the function does not depend on this object when it
        // is called. With a start of 100.0 and a period of 0.5, sweep 3 gives 101.5.
        return start + static_cast<double>(i) * period;
    };
    return s;
}

// Unlike csvSource, this passes the frequencies without a cast and hands over the run times as a
// whole instead of a function. The receiver code follows the same -1 rule.
HvdSource SpsFile::hvdSource() const {
    HvdSource s;
    s.path = m_loaded.name;
    s.chartHasData = m_chart.ChartHasData;
    s.dataStart = m_loaded.dataStart;
    s.header = m_data.FileHeader;
    s.times = m_times;
    s.numChannels = m_run.geometry.NumChannels;
    s.dual = m_run.DualSpecFile;
    s.lowFHz = m_run.LowF;
    s.hiFHz = m_run.HiF;
    s.adcRes = m_run.ADCres;
    s.receiverKind = m_run.RcvrUnknown ? -1 : m_run.RCVR;
    return s;
}

// The times in hand must follow the header, since sweep times are worked out from m_times. The
// sweep count stays, because it comes from the file length and not from the header.
void SpsFile::takeEditedHeader(const state::SpsHeader& edited) {
    m_data.FileHeader = edited;
    m_times.start = edited.StartObTime;
    m_times.end = edited.EndObTime;
}

// ---------------------------------------------------------------------------------------------
// Loading

common::Result<FileLayout> SpsFile::inspectFile(const QString& path, const state::RunState& run) {
    // Works on a file object of its own and a const run state, so a file can be checked while
    // another one is loaded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return common::Result<FileLayout>::failure(QStringLiteral("There was an error loading ") + path +
                                                   kCrLf + file.errorString());
    return readSpsLayout(file, path, run);
}

void SpsFile::refuse(const QString& text, const QString& title) {
    m_prompts.message(text, title);
    m_host.controls.setWindowCaption(m_shell.MainCaption);
}

// An empty name makes readLoadedSweeps return false and chartShowsLoadedFile report no file.
// dataStart keeps its old value, which readLoadedSweeps does not reach without a name.
void SpsFile::closeLoadedFile() {
    m_loaded.device.reset();
    m_loaded.name.clear();
    m_loaded.length = 0;
}

void SpsFile::showOnChart() {
    m_chart.ChartHasData = true;
}

// Each exit of loadDevice after resetForLoad passes through here, whether the load succeeded or
// not. Without that, LoadingFile would stay set and the busy pointer could remain on screen.
void SpsFile::closingSteps() {
    m_host.controls.setBusyPointer(false);
    m_run.LoadingFile = false;
    m_save.LoadedHeaderChanged = false;
    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.controls.setCaption(ControlId::txtSFactor, state::sweepsPerColumnText(m_chart.SweepsPerColumn));
    // The movie must still be in movie mode at this point, which is why mnuLoadMovie_Click
    // switches the mode off only after the load has returned.
    if (m_movie.MovieMode())
        m_movie.finish();
}

bool SpsFile::LoadData(QString& path) {
    m_shell.LastNamedRoutine = QStringLiteral("LoadData");
    if (!common::FileExists(path)) {
        m_prompts.message(QStringLiteral("Can't Find:") + kCrLf + path);
        return false;
    }
    // Only the last three characters are compared, in upper case, so "run.spt" and "RUN.SPT" both
    // count. Recovery may replace path, and the lines below then open the rebuilt file.
    if (path.right(3).toUpper() == u"SPT" && !m_recovery.recoverLiveFile(path))
        return false;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("There was an error loading ") + path + kCrLf + file->errorString() + kCrLf +
               QStringLiteral("Line: ") + str(8));
        return false;
    }
    // Ownership of the open file passes to loadDevice, which keeps it only if the layout is
    // accepted.
    return loadDevice(std::move(file), path);
}

bool SpsFile::loadDataFile(const QString& path) {
    if (m_run.Scanning)
        return false;
    // LoadData may replace its argument, so it works on a copy and the caller's path stays
    // unchanged.
    QString file = path;
    const bool loaded = LoadData(file);
    // resetForLoad emptied this caption, so the count is filled in again after a successful load.
    if (loaded)
        m_host.controls.setCaption(ControlId::LBLSweeps, QString::number(m_times.sweeps));
    m_host.window.refresh();
    return loaded;
}

// There is no existence check and no recovery here, as the bytes are already in hand. The name is
// also used to look for companion files, so it should look like a file name with a three-letter
// extension.
bool SpsFile::LoadBytes(const QByteArray& bytes, const QString& name) {
    m_shell.LastNamedRoutine = QStringLiteral("LoadData");
    auto buffer = std::make_unique<QBuffer>();
    // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return loadDevice(std::move(buffer), name);
}

bool SpsFile::loadDevice(std::unique_ptr<QIODevice> device, const QString& path) {
    // Every check comes before the first change: a refused file leaves the program as it was.
    auto layout = readSpsLayout(*device, path, m_run);
    if (!layout.ok()) {
        refuse(layout.errorText(), layout.error().code == kTitledRefusal ? kAborted : QString());
        return false;
    }
    // This closes the previous device, and from here on the old data cannot be restored. The name
    // stays empty until showLoaded sets it, so a load that aborts in between leaves no loaded file
    // name behind.
    m_loaded.device = std::move(device);
    m_loaded.name.clear();
    resetForLoad();
    // Quitting is tested here and again further down, so a closing program does not go through the
    // rest of the load.
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    m_loaded.length = layout->fileLength;
    m_shell.ClockMsgs = QStringList{QString()};
    showLoading(path);
    takeHeaderAndNotes(*layout);

    // A version of 202019 or lower counts as old, 202020 does not. This must follow
    // takeHeaderAndNotes: resetForLoad cleared DualSpecFile, so its value here is one set during
    // this load.
    const bool oldVersion = common::val(m_data.FileHeader.Version) <= 202019;
    if (oldVersion && m_run.DualSpecFile)
        m_run.setDataKind(state::ReceiverKind::DPS);
    m_host.commands.SetNumChannels(layout->header.NumChannels);
    if (!m_movie.MovieMode())
        m_host.controls.setBusyPointer(true);
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    // The unknown state is recorded before a substitute kind is chosen, because RCVR may no longer
    // show it afterwards. An ADCres of 4095 selects FSX12, any other value FSX10.
    m_run.RcvrUnknown = m_run.RCVR == state::codeOf(state::ReceiverKind::Undefined);
    if (m_run.RcvrUnknown)
        m_run.setDataKind(m_run.ADCres == 4095 ? state::ReceiverKind::FSX12 : state::ReceiverKind::FSX10);
    // The rule for old dual files is applied a second time so that it has the last word over the
    // channel setup and the substitute kind.
    if (oldVersion && m_run.DualSpecFile)
        m_run.setDataKind(state::ReceiverKind::DPS);

    // A difference in either pair unticks the link box; equal pairs leave it as it was.
    if (m_chart.FixedColorOffset != m_chart.FixedColorOffset2 || m_chart.ColorGain != m_chart.ColorGain2)
        m_host.controls.setChecked(ControlId::chkLinkControls, false);
    m_host.controls.setVisible(ControlId::LBLCorrectionArray, m_run.correction.CorrectionLoaded);
    m_host.commands.SelectSpecMenu(m_run.RCVR);
    m_host.chartDrawing.ClearScreenBuffer();

    // The state has already changed by now, so a file with too few sweeps ends with closingSteps
    // and no loaded name, not with the previous data.
    if (!takeTimes(layout->header, path)) {
        closingSteps();
        return false;
    }

    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.controls.setCaption(ControlId::txtSFactor, QStringLiteral("1"));
    // Needs the device, the data offset and the times, so it comes after takeTimes.
    LoadChunk(0);
    showLoaded(path);
    loadCompanionFiles(path);
    closingSteps();
    return true;
}

bool SpsFile::takeTimes(const state::SpsHeader& header, const QString& path) {
    // The size of one record comes from the current geometry, which must already fit this file.
    // The division drops an incomplete last record: a length of 10300 with data from 300 and 4000
    // bytes per sweep gives 10000 / 4000, so 2 sweeps.
    const int64_t sweepBytes = m_run.geometry.SweepBytes;
    m_times = state::RunTimes{header.StartObTime, header.EndObTime,
                              static_cast<int32_t>((m_loaded.length - m_loaded.dataStart) / sweepBytes)};
    if (m_times.sweeps < 2) {
        m_prompts.message(QStringLiteral("There are less than two sweeps of spectral data") + kCrLf +
                          QStringLiteral("in this file:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
                          QStringLiteral("Load is Aborted."));
        return false;
    }
    // Must be worked out before movie mode sets the count to 0, as it divides by that count. The
    // check above guarantees at least 2.
    m_chart.LoadedSweepPeriod = (m_times.end - m_times.start) / m_times.sweeps;
    // A replay counts its sweeps as it shows them.
    if (m_movie.MovieMode())
        m_times.sweeps = 0;
    return true;
}

// What a previous file or run left is cleared before the new file's values come in.
void SpsFile::resetForLoad() {
    // All of this has to run before takeHeaderAndNotes, or it would wipe out what the new file's
    // notes have just set, such as the dual flag. LoadingFile stays true from here until
    // closingSteps.
    m_run.NetworkRcvrIsDual = false;
    m_host.calibrationInUse.clearCalibrationFileLoaded();
    m_host.annotations.UnLoadDateEntryCharts();
    m_run.LoadingFile = true;
    getBlankHeaderInfo();

    // No remote colours until the file's own.
    m_chart.RemoteColorOffset = m_chart.RemoteColorOffset2 = -999;
    // The value -999 means that no remote setting is present, for the gains as for the offsets.
    m_chart.RemoteColorGain = m_chart.RemoteColorGain2 = -999.0;
    m_run.correction.CorrectionLoaded = false;
    m_host.controls.setVisible(ControlId::LBLCorrectionArray, false);
    m_data.TempNotesString.clear();
    m_run.DualSpecFile = false;
    m_host.controls.setVisible(ControlId::chkAvg, false);
    m_notes.setBanner(0, QString());
    m_notes.setBanner(1, QString());
    m_run.ADCresOverRide = false;
    m_host.controls.setVisible(ControlId::picAvgBottom, true);
    m_host.controls.setVisible(ControlId::picShowBottom, true);
    // The pointer read-outs told of a point of the previous chart.
    m_host.controls.setCaption(ControlId::LBLSweeps, QString());
    m_host.controls.setCaption(ControlId::LBLXY, QString());
}

void SpsFile::showLoading(const QString& path) {
    if (m_movie.MovieMode()) {
        m_movie.showStarting();
    } else {
        m_host.log.setStatusText(path + QStringLiteral(" Loading... Please Wait"));
    }
    m_host.runButtons.setSaveVisible(false);
}

void SpsFile::takeHeaderAndNotes(const FileLayout& layout) {
    state::CorrectionState& corr = m_run.correction;
    m_data.FileHeader = layout.header;
    m_loaded.dataStart = layout.dataStart;
    const int channels = layout.header.NumChannels;
    // The correction state is sized for the file's channels before StripNotes applies the notes
    // block, which works on the same run state. What StripNotes returns is the free text without
    // that block.
    corr.resize(channels);
    m_data.TempNotesString = StripNotes(layout.notes);
}

void SpsFile::showLoaded(const QString& path) {
    m_host.controls.setWindowCaption(m_shell.MainCaption + QStringLiteral("    File: ") +
                                     common::StripPath(path) + QStringLiteral("   ") +
                                     state::fieldText(m_data.FileHeader.Observatory));
    if (m_movie.MovieMode()) {
        m_host.controls.setEnabled(ControlId::cmdConnect, true);
    } else {
        if (m_times.sweeps > 1) {
            m_host.controls.setVisible(ControlId::FrameView, true);
            m_host.controls.setChecked(ControlId::mnuChartNavigation, true);
        }
        m_host.log.setStatusText(path + QStringLiteral(" Loaded"));
        m_host.log.AddtoLog(path + QStringLiteral(" Loaded"));
        m_host.controls.setEnabled(ControlId::mnuChartNavigation, true);
        // The name is set only outside movie mode. After a replay it stays empty, so
        // readLoadedSweeps refuses and the charts do not count as showing a loaded file.
        m_loaded.name = path;
    }
    showOnChart();
}

// The calibration and annotation files beside the data file, and the first redraw.
void SpsFile::loadCompanionFiles(const QString& path) {
    // Cuts the last four characters, a dot and three letters: "data/run1.sps" leads to
    // "data/run1-Cal.csv" and "data/run1-Annotations.csv".
    const QString base = path.left(path.size() - 4);
    const QString calFile = base + QStringLiteral("-Cal.csv");
    const bool calibration = QFileInfo(calFile).isFile();
    if (calibration)
        m_host.calibration.LoadCalibrationFile(calFile);
    // Clearing first keeps the previous file's annotations from remaining when the new file brings
    // none.
    m_host.annotations.clearAnnotations();
    m_host.annotations.LoadAnnotationFile(base + QStringLiteral("-Annotations.csv"));
    if (!m_host.window.combineWindowOpen()) {
        m_host.annotations.updateAnnotationList();
        m_host.controls.focusMainWindow();
    }
    m_host.chartDrawing.DrawScrn();
    // Comes last so that this text replaces the "Loaded" status that showLoaded wrote.
    if (calibration)
        m_host.log.setStatusText(QStringLiteral("Calibration File Loaded: ") + common::StripPath(calFile));
}

void SpsFile::LoadDataFile() {
    const QString lastDir = state::lastLoadDir(m_settings, m_shell.DataDirectory + QStringLiteral("/"));
    QString path = m_prompts.openFileName(
        QStringLiteral("Load Data File"), lastDir,
        QStringLiteral("Zidizedaduve data (*.sps);;Zidizedaduve Recovery file (*.spt);;Any (*)"));
    // A cancelled dialog returns before the folder is stored, so the remembered folder stays the
    // one of the last real choice.
    if (path.isEmpty())
        return;
    state::storeLastLoadDir(m_settings, common::StripFileName(path));
    // Drops an Escape press left from earlier, so that it cannot be taken as one made during this
    // load.
    m_run.EscPressed = false;
    LoadData(path);
}

void SpsFile::mnuLoadDataFile_Click() {
    if (!m_run.isStandAlone()) {
        m_prompts.message(QStringLiteral("Enter Stand Alone Mode to load data."),
                          QStringLiteral("Zidizedaduve"));
        return;
    }
    m_movie.setMovieMode(false);
    LoadDataFile();
}

// The mode and the start button are put back after LoadDataFile returns, so a cancelled dialog or
// a failed load restores them as well.
void SpsFile::mnuLoadMovie_Click() {
    m_movie.setMovieMode(true);
    m_host.runButtons.setStartEnabled(false);
    LoadDataFile();
    m_host.runButtons.setStartEnabled(true);
    m_movie.setMovieMode(false);
}

// ---------------------------------------------------------------------------------------------
// Screenfuls and replay

void SpsFile::LoadChunk(int64_t firstSweep) {
    if (!m_loaded.isOpen())
        return;
    // A negative start is raised to 0, but the second argument is true only for exactly 0: -5
    // gives (0, false) and 0 gives (0, true).
    m_screenfuls.build(std::max<int64_t>(firstSweep, 0), firstSweep == 0);
    if (!m_movie.MovieMode())
        m_host.chartDrawing.fillScreenBuffer(m_screenfuls.lastChunk().columns);
}

// Opens the file again by name, so the read position of m_loaded.device is not disturbed. Records
// are handed on as they are read, so the callback may already have received some when a short read
// returns false, and the caller must then discard them.
bool SpsFile::readLoadedSweeps(int64_t first, int64_t count,
                               const std::function<void(const QByteArray&)>& each) const {
    const QString& path = m_loaded.name;
    const int sweepBytes = m_run.geometry.SweepBytes;
    if (path.isEmpty() || first < 0 || count <= 0 || sweepBytes <= 0)
        return false;
    // With data from byte 300 and 4000 bytes per sweep, sweep 2 starts at 300 + 2 * 4000 = 8300.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_loaded.dataStart + first * sweepBytes))
        return false;
    for (int64_t i = 0; i < count; ++i) {
        const QByteArray record = file.read(sweepBytes);
        if (record.size() != sweepBytes)
            return false;
        each(record);
    }
    return true;
}

}  // namespace spectrograph::datafiles
