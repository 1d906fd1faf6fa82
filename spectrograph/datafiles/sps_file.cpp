#include "spectrograph/datafiles/sps_file.h"

#include <QBuffer>

#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/chunk_reader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAborted = QStringLiteral("File Load Aborted");

QString str(double value) {
    return common::strText(value);
}

}  // namespace

SpsFile::SpsFile(state::RunState& run, state::ShellState& shell, state::DisplayState& chart,
                 state::CurrentData& data, state::SaveState& save, platform::SettingsStore& settings,
                 platform::UserPrompts& prompts, DataFileHost host)
    : m_run(run),
      m_shell(shell),
      m_chart(chart),
      m_data(data),
      m_save(save),
      m_settings(settings),
      m_prompts(prompts),
      m_host(host),
      m_notes(run, shell, data, save, host.window, host.run, host.charts),
      m_movie(run, shell, chart, data, host.log, host.window, host.clock, host.run),
      m_writer(run, shell, data, save, settings, host.log, host.window, host.files, host.network, m_notes,
               m_loaded, [this](int64_t index) { return GetSweepTime(index); }) {}

SpsFile::~SpsFile() = default;

QByteArray SpsFile::GetModifiedNotes() {
    return m_notes.GetModifiedNotes();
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
    if (m_data.NumSweeps <= 9)
        return m_host.run.HOME() == u"TOVRA" ? 1.168e-6 : 1.075e-6;
    return (m_data.FileHeader.EndObTime - m_data.FileHeader.StartObTime) / m_data.NumSweeps;
}

double SpsFile::GetSweepTime(int64_t index) const {
    // The end of the data is the header's own end time, not a sum that may round differently.
    if (m_data.NumSweeps > 9 && index == m_data.NumSweeps)
        return m_data.FileHeader.EndObTime;
    return m_data.FileHeader.StartObTime + static_cast<double>(index) * CalcRate();
}

double SpsFile::GetSweepRate() const {
    const double span = m_data.FileHeader.EndObTime - m_data.FileHeader.StartObTime;
    return span > 0 ? m_data.NumSweeps / span : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Loading

common::Result<FileLayout> SpsFile::inspectFile(const QString& path, const state::RunState& run) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return common::Result<FileLayout>::failure(QStringLiteral("There was an error loading ") + path +
                                                   kCrLf + file.errorString());
    return readSpsLayout(file, path, run);
}

void SpsFile::refuse(const QString& text, const QString& title) {
    m_prompts.message(text, title);
    m_host.window.setWindowCaption(m_shell.MainCaption);
}

void SpsFile::closeLoadedFile() {
    m_loaded.device.reset();
    m_loaded.name.clear();
    m_loaded.length = 0;
}

void SpsFile::showOnChart() {
    m_chart.NumSweeps = m_data.NumSweeps;
    m_chart.StartObTime = m_data.FileHeader.StartObTime;
    m_chart.EndObTime = m_data.FileHeader.EndObTime;
    m_chart.ChartHasData = true;
}

void SpsFile::closingSteps() {
    m_host.window.setBusyPointer(false);
    m_run.LoadingFile = false;
    m_save.LoadedHeaderChanged = false;
    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.window.setCaption(QStringLiteral("txtSFactor"), common::formatNumber(1.0, u"####.##"));
    if (m_movie.MovieMode())
        m_movie.finish();
}

bool SpsFile::LoadData(QString& path) {
    m_shell.LastNamedRoutine = QStringLiteral("LoadData");
    if (!common::FileExists(path)) {
        m_prompts.message(QStringLiteral("Can't Find:") + kCrLf + path);
        return false;
    }
    if (path.right(3).toUpper() == u"SPT" && !m_host.files.recoverLiveFile(path))
        return false;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("There was an error loading ") + path + kCrLf + file->errorString() + kCrLf +
               QStringLiteral("Line: ") + str(8));
        return false;
    }
    return loadDevice(std::move(file), path);
}

bool SpsFile::LoadBytes(const QByteArray& bytes, const QString& name) {
    m_shell.LastNamedRoutine = QStringLiteral("LoadData");
    auto buffer = std::make_unique<QBuffer>();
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
    m_loaded.device = std::move(device);
    m_loaded.name.clear();
    resetForLoad();
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    m_loaded.length = layout->fileLength;
    m_shell.ClockMsgs = QStringList{QString()};
    showLoading(path);
    takeHeaderAndNotes(*layout);

    const bool oldVersion = common::val(m_data.FileHeader.Version) <= 202019;
    if (oldVersion && m_run.DualSpecFile)
        m_run.RCVR = 5;
    m_host.run.SetNumChannels(m_run, layout->header.NumChannels);
    if (!m_movie.MovieMode())
        m_host.window.setBusyPointer(true);
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    if (m_run.RCVR == -1)
        m_run.RCVR = m_run.ADCres == 4095 ? 6 : 1;
    if (oldVersion && m_run.DualSpecFile)
        m_run.RCVR = 5;

    const DisplayValues colours = m_host.charts.displayValues();
    if (colours.FixedColorOffset != colours.FixedColorOffset2 || colours.ColorGain != colours.ColorGain2)
        m_host.window.setChecked(QStringLiteral("chkLinkControls"), false);
    m_host.window.setVisible(QStringLiteral("LBLCorrectionArray"), m_host.run.correction().CorrectionLoaded);
    m_host.run.SelectSpecMenu(m_run.RCVR);
    m_host.charts.ClearScreenBuffer();

    const int64_t sweepBytes = m_run.geometry.SweepBytes;
    m_data.NumSweeps = static_cast<int32_t>((m_loaded.length - m_loaded.dataStart) / sweepBytes);
    if (m_data.NumSweeps < 2) {
        m_prompts.message(QStringLiteral("There are less than two sweeps of spectral data") + kCrLf +
                          QStringLiteral("in this file:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
                          QStringLiteral("Load is Aborted."));
        closingSteps();
        return false;
    }
    m_chart.LoadedSweepPeriod =
        (m_data.FileHeader.EndObTime - m_data.FileHeader.StartObTime) / m_data.NumSweeps;
    if (m_movie.MovieMode())
        m_data.NumSweeps = 0;

    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.window.setCaption(QStringLiteral("txtSFactor"), QStringLiteral("1"));
    LoadChunk(0);
    showLoaded(path);
    loadCompanionFiles(path);
    closingSteps();
    return true;
}

// What a previous file or run left is cleared before the new file's values come in.
void SpsFile::resetForLoad() {
    m_run.NetworkRcvrIsDual = false;
    m_host.annotations.unloadDateEntryCharts();
    m_run.LoadingFile = true;
    getBlankHeaderInfo();

    m_host.charts.resetRemoteColors();
    CorrectionArrays& corr = m_host.run.correction();
    corr.CorrectionLoaded = false;
    m_host.window.setVisible(QStringLiteral("LBLCorrectionArray"), false);
    m_data.TempNotesString.clear();
    m_run.DualSpecFile = false;
    m_host.window.setVisible(QStringLiteral("chkAvg"), false);
    m_host.charts.setBanner(0, QString());
    m_host.charts.setBanner(1, QString());
    m_run.ADCresOverRide = false;
    m_host.window.setVisible(QStringLiteral("picAvgBottom"), true);
    m_host.window.setVisible(QStringLiteral("picShowBottom"), true);
}

void SpsFile::showLoading(const QString& path) {
    if (m_movie.MovieMode()) {
        m_movie.showStarting();
    } else {
        m_host.log.setStatus(path + QStringLiteral(" Loading... Please Wait"));
    }
    m_host.window.setVisible(QStringLiteral("cmdXsave"), false);
}

void SpsFile::takeHeaderAndNotes(const FileLayout& layout) {
    CorrectionArrays& corr = m_host.run.correction();
    m_data.FileHeader = layout.header;
    m_loaded.dataStart = layout.dataStart;
    const int channels = layout.header.NumChannels;
    corr.CorrectionFreqs = QVector<int32_t>(channels + 1, 0);
    corr.CorrectionArray = QVector<double>(channels + 1, 0.0);
    corr.CorrectionArray2 = QVector<double>(channels + 1, 0.0);
    m_data.TempNotesString = StripNotes(layout.notes);
}

void SpsFile::showLoaded(const QString& path) {
    m_host.window.setWindowCaption(m_shell.MainCaption + QStringLiteral("    File: ") +
                                   common::StripPath(path) + QStringLiteral("   ") +
                                   state::fieldText(m_data.FileHeader.Observatory));
    if (m_movie.MovieMode()) {
        m_host.window.setEnabled(QStringLiteral("cmdConnect"), true);
    } else {
        if (m_data.NumSweeps > 1) {
            m_host.window.setVisible(QStringLiteral("FrameView"), true);
            m_host.window.setChecked(QStringLiteral("mnuChartNavigation"), true);
        }
        m_host.log.setStatus(path + QStringLiteral(" Loaded"));
        m_host.log.AddtoLog(path + QStringLiteral(" Loaded"));
        m_host.window.setEnabled(QStringLiteral("mnuChartNavigation"), true);
        m_loaded.name = path;
    }
    showOnChart();
}

// The calibration and annotation files beside the data file, and the first redraw.
void SpsFile::loadCompanionFiles(const QString& path) {
    const QString base = path.left(path.size() - 4);
    const QString calFile = base + QStringLiteral("-Cal.csv");
    const bool calibration = QFileInfo(calFile).isFile();
    if (calibration)
        m_host.run.LoadCalibrationFile(calFile);
    m_host.annotations.clearAnnotations();
    m_host.annotations.LoadAnnotationFile(base + QStringLiteral("-Annotations.csv"));
    if (!m_host.window.combineWindowOpen()) {
        m_host.annotations.updateAnnotationList();
        m_host.window.focusMainWindow();
    }
    m_host.charts.DrawScrn();
    if (calibration)
        m_host.log.setStatus(QStringLiteral("Calibration File Loaded: ") + common::StripPath(calFile));
}

void SpsFile::LoadDataFile() {
    const QString lastDir = m_settings.value(kApp, kSettings, QStringLiteral("LastLoadDir"),
                                             m_shell.DataDirectory + QStringLiteral("/"));
    QString path = m_prompts.openFileName(
        QStringLiteral("Load Data File"), lastDir,
        QStringLiteral("Zidizedaduve data (*.sps);;Zidizedaduve Recovery file (*.spt);;Any (*)"));
    if (path.isEmpty())
        return;
    m_settings.setValue(kApp, kSettings, QStringLiteral("LastLoadDir"), common::StripFileName(path));
    m_run.EscPressed = false;
    LoadData(path);
}

void SpsFile::mnuLoadDataFile_Click() {
    if (m_run.OpMode != static_cast<int32_t>(state::OperatingMode::StandAlone)) {
        m_prompts.message(QStringLiteral("Enter Stand Alone Mode to load data."),
                          QStringLiteral("Zidizedaduve"));
        return;
    }
    m_movie.setMovieMode(false);
    LoadDataFile();
}

void SpsFile::mnuLoadMovie_Click() {
    m_movie.setMovieMode(true);
    m_host.window.setEnabled(QStringLiteral("cmdStart"), false);
    LoadDataFile();
    m_host.window.setEnabled(QStringLiteral("cmdStart"), true);
    m_movie.setMovieMode(false);
}

// ---------------------------------------------------------------------------------------------
// Screenfuls and replay

void SpsFile::LoadChunk(int64_t firstSweep) {
    if (!m_loaded.isOpen())
        return;
    buildChunk(std::max<int64_t>(firstSweep, 0), firstSweep == 0);
    if (!m_movie.MovieMode())
        m_host.charts.showChunk(m_chunk);
}

void SpsFile::buildChunk(int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    RecordReader reader(*m_loaded.device, m_loaded.length);
    m_chunk = Chunk{};
    if (m_chart.SweepsPerColumn < 1.0)
        m_chart.SweepsPerColumn = 1.0;
    const double perColumn = m_chart.SweepsPerColumn;
    const int chartWidth = m_chart.ChartWidth;
    if (m_movie.MovieMode())
        m_movie.showSpeed();
    else
        m_host.log.setStatus(QStringLiteral("Loading Data ...."));
    m_host.window.setBusyPointer(true);

    auto fits = [this](int64_t pos) { return recordFits(pos); };

    const auto first = firstRecordAt(reader, start, searchSync);
    if (!first) {
        m_host.window.setBusyPointer(false);
        m_prompts.message(QStringLiteral("error loading file...bad file structure."));
        return;
    }
    int64_t p = *first;
    const int64_t base = p;

    std::vector<double> sums(static_cast<size_t>(values));
    QByteArray record(sweepBytes, '\0');
    double total = 0;
    int32_t lastColumn = 0;
    int32_t pixelColumn = 0;
    bool atEnd = false;
    for (int64_t column = 1;; ++column) {
        total += perColumn;
        const int64_t columnEnd = base + static_cast<int64_t>(std::floor(total)) * sweepBytes;
        const ColumnRead read = sumColumn(reader, p, columnEnd, start, sums);
        const int64_t count = read.count;
        const uint8_t sync0 = read.sync0;
        const uint8_t sync1 = read.sync1;
        if (read.failed)
            atEnd = true;
        if (!fits(p))
            atEnd = true;
        if (count == 0)
            break;

        QVector<double> averages(values);
        averageRecord(sums, count, sync0, sync1, record, averages);
        if (!m_movie.MovieMode() && pixelColumn < chartWidth) {
            ++pixelColumn;
            m_chunk.averages.append(averages);
        }
        if (sync0 != state::SweepGeometry::kSyncByte || sync1 != state::SweepGeometry::kSyncByte)
            break;
        if (!m_movie.MovieMode()) {
            ++lastColumn;
            m_chunk.columns.append(record);
            if (lastColumn % 5 == 0) {
                m_host.log.setStatus(QStringLiteral("Loading Sweep ") +
                                     str(std::floor(lastColumn * perColumn)) + QStringLiteral(" of ") +
                                     str(std::floor(chartWidth * perColumn)) +
                                     QStringLiteral("  Please wait.."));
            }
            // Columns fill the screen buffer from its first entry, so a file shorter than the
            // chart ends with its last sweep in column NumSweeps.
            if (lastColumn == m_data.NumSweeps || lastColumn == chartWidth || atEnd)
                break;
        } else if (!m_movie.playSweep(record) || atEnd || m_run.Quitting) {
            break;
        }
    }
    m_chunk.LastColumn = lastColumn;
    m_host.window.setBusyPointer(false);
}

// Sums the synced records from p up to columnEnd, stepping byte by byte over broken ones; p
// ends after the last record read.
SpsFile::ColumnRead SpsFile::sumColumn(RecordReader& reader, int64_t& p, int64_t columnEnd, int64_t start,
                                       std::vector<double>& sums) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    ColumnRead out;
    std::fill(sums.begin(), sums.end(), 0.0);
    // The values are whole numbers: summed exactly in 32 bits, up to 65536 records at a time,
    // then into the sums, which hold them exactly too (far below 2^53), so the result is the
    // same as adding each value to the sums directly.
    const int summed = std::min(values, static_cast<int>(sums.size()));
    m_columnTotals.assign(static_cast<size_t>(std::max(summed, 0)), 0);
    std::uint32_t* totals = m_columnTotals.data();
    int inTotals = 0;
    const auto flushTotals = [&] {
        for (int v = 0; v < summed; ++v) {
            sums[static_cast<size_t>(v)] += totals[v];
            totals[v] = 0;
        }
        inTotals = 0;
    };
    do {
        const char* rec = reader.at(p, sweepBytes);
        if (!rec) {
            out.failed = true;
            if (recordFits(p)) {
                m_prompts.message(QStringLiteral("An error occurred while loading data chunk  ") +
                                      str(start) + kCrLf + m_loaded.device->errorString() + kCrLf +
                                      QStringLiteral("Line:") + str(7),
                                  QString(), platform::MsgButtons::OkCancel);
            }
            break;
        }
        out.sync0 = static_cast<uint8_t>(rec[g.SyncPos]);
        out.sync1 = static_cast<uint8_t>(rec[g.SweepUBound]);
        if (recordSynced(rec)) {
            const auto* u = reinterpret_cast<const uint8_t*>(rec);
            for (int v = 0; v < summed; ++v)
                totals[v] += static_cast<std::uint32_t>(u[2 * v]) << 8 | u[2 * v + 1];
            if (++inTotals == 65536)
                flushTotals();
            ++out.count;
            p += sweepBytes;
        } else {
            ++p;
        }
    } while (p < columnEnd);
    flushTotals();
    return out;
}

// The first record of a screenful at sweep start; the file's first one may lie a few bytes
// later than its header says, and is searched for by its sync bytes. Empty when there is none.
std::optional<int64_t> SpsFile::firstRecordAt(RecordReader& reader, int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    auto synced = [this](const char* rec) { return recordSynced(rec); };
    auto fits = [this](int64_t pos) { return recordFits(pos); };
    int64_t p = start * sweepBytes + m_loaded.dataStart;
    if (!fits(p))
        return std::nullopt;
    if (!searchSync)
        return p;
    const char* rec = reader.at(p, sweepBytes);
    int tries = 0;
    while (rec && !synced(rec) && tries < 2 * sweepBytes && fits(p + 1)) {
        ++p;
        ++tries;
        rec = reader.at(p, sweepBytes);
    }
    if (!rec || !synced(rec))
        return std::nullopt;
    if (p != m_loaded.dataStart) {
        m_loaded.dataStart = p;
        // Whole records from the true start only: a save of the file never reads past its end.
        if (!m_movie.MovieMode())
            m_data.NumSweeps =
                static_cast<int32_t>(std::min<int64_t>(m_data.NumSweeps, (m_loaded.length - p) / sweepBytes));
    }
    return p;
}

// One column's record: the average of each value over its sweeps, big-endian, with the sync
// bytes of its last sweep.
void SpsFile::averageRecord(const std::vector<double>& sums, int64_t count, uint8_t sync0, uint8_t sync1,
                            QByteArray& record, QVector<double>& averages) const {
    const state::SweepGeometry& g = m_run.geometry;
    for (int v = 0; v < g.NumSteps; ++v) {
        const double avg = sums[static_cast<size_t>(v)] / static_cast<double>(count);
        averages[v] = avg;
        const int high = static_cast<int>(std::floor(avg / 256.0));
        const int low = static_cast<int>(std::floor(avg)) - 256 * high;
        record[2 * v] = static_cast<char>(high);
        record[2 * v + 1] = static_cast<char>(low);
    }
    record[g.SyncPos] = static_cast<char>(sync0);
    record[g.SweepUBound] = static_cast<char>(sync1);
}

bool SpsFile::recordSynced(const char* record) const {
    const state::SweepGeometry& g = m_run.geometry;
    return static_cast<uint8_t>(record[g.SyncPos]) == state::SweepGeometry::kSyncByte &&
           static_cast<uint8_t>(record[g.SweepUBound]) == state::SweepGeometry::kSyncByte;
}

bool SpsFile::recordFits(int64_t pos) const {
    return pos >= 0 && pos <= m_loaded.length - m_run.geometry.SweepBytes;
}

}  // namespace spectrograph::datafiles
