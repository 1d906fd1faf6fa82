/*
 * Keeps three kinds of per-channel tables for the charts: correction arrays, normalisation offsets
 * and calibration means. The tables live in the shared run, display and statistics state, while
 * only the step temperatures, the calibration file name and its loaded flag belong to the object.
 * Correction values come from a file, from a server one by one, or from a seed whose sums are
 * divided by SeedCount once collection ends. The normalisation and correction switches call each
 * other, so each sets its own flag before it calls on. A calibration run turns CalSums into means
 * in place, and the same table then gives the temperature of a raw value.
 */
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/state/session_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/correction_settings.h"
#include "spectrograph/acquisition/sweep_statistics.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/channel_grid.h"

namespace spectrograph::acquisition {

namespace {

constexpr ControlId kNormalize = ControlId::mnuNormalize;
constexpr ControlId kNormalizeLabel = ControlId::LBLnormalize;
constexpr ControlId kUseCorrection = ControlId::mnuUseCorrectionFile;
constexpr ControlId kCorrectionLabel = ControlId::LBLCorrectionArray;
constexpr ControlId kLoadCorrection = ControlId::mnuLoadCorrectionFile;
constexpr std::uint32_t kGreen = 0x00FF00;
// Files larger than this are no correction or calibration files.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
// In days, the unit of correctedNow(). Added to or taken from now, it puts a seed's end time
// clearly in the future or clearly in the past.
constexpr double kFiveDays = 5.0;

QString str(double value) {
    return common::strText(value);
}

// Gives nullopt with error filled when the file can't be opened or is over the limit. An empty
// file gives an empty array, which is left to the parser to judge.
std::optional<QByteArray> readSmallFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is never brought into memory. A file of exactly
    // 64 MiB still passes.
    if (file.size() > kMaxFileBytes) {
        error = QStringLiteral("File too large.");
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

CorrectionControls::CorrectionControls(CorrectionServices services) : m_s(services) {
    fillCalTemps(m_calTemp, m_s.options.CalibrationPoint);
}

// ---- correction arrays ------------------------------------------------------------------------

void CorrectionControls::showCorrectionLabel() {
    // The label has three states: hidden when nothing is loaded, plain when a correction is loaded
    // but off, green when it is loaded and applied.
    const auto& c = m_s.run.correction;
    m_s.controls.setVisible(kCorrectionLabel, c.CorrectionLoaded);
    m_s.controls.setBackground(kCorrectionLabel,
                               c.ApplyCorrection ? std::optional<std::uint32_t>(kGreen) : std::nullopt);
}

void CorrectionControls::hideCorrectionLabel() {
    m_s.controls.setVisible(kCorrectionLabel, false);
}

// An empty path unloads the correction and returns false. True means that the arrays, label,
// caption and stored setting all belong to the new file.
bool CorrectionControls::LoadCorrectionArray(const QString& path) {
    auto& c = m_s.run.correction;
    if (path.isEmpty()) {
        c.ApplyCorrection = false;
        c.CorrectionArray.clear();
        c.CorrectionArray2.clear();
        c.CorrectionLoaded = false;
        hideCorrectionLabel();
        return false;
    }
    // Tested before the loaded flag is cleared, so a missing file leaves the present correction in
    // use.
    if (!QFileInfo::exists(path)) {
        m_s.log.AddtoLog(QStringLiteral("Correction File: ") + path + QStringLiteral(" not found."));
        return false;
    }
    // Cleared ahead of the read, so neither a read nor a parse failure leaves a correction marked
    // as loaded.
    c.CorrectionLoaded = false;
    hideCorrectionLabel();
    QString error;
    const std::optional<QByteArray> bytes = readSmallFile(path, error);
    // A read failure is wrapped in the parser's result type, so one branch reports both kinds of
    // error.
    common::Result<CorrectionFileData> read =
        bytes ? readCorrectionFile(*bytes) : common::Result<CorrectionFileData>::failure(error);
    if (!read.ok()) {
        const QString text = QStringLiteral("Err Loading Correction File: ") + path + QStringLiteral("\r\n") +
                             read.errorText();
        m_s.prompts.message(text);
        m_s.log.AddtoLog(text);
        return false;
    }
    // Moved in only after the whole file has parsed, so a bad file can't leave the three arrays
    // partly replaced.
    c.CorrectionFreqs = std::move(read->freqs);
    c.CorrectionArray = std::move(read->values);
    c.CorrectionArray2 = std::move(read->values2);
    c.CorrectionLoaded = true;
    showCorrectionLabel();
    c.CorrectionFile = path;
    c.CorrectionFileName = common::StripPath(path);
    m_s.controls.setCaption(kLoadCorrection, QStringLiteral("Correction File: ") + c.CorrectionFileName);
    m_s.log.AddtoLog(QStringLiteral("Loaded Correction File: ") + path);
    storeCorrectionFile(m_s.settings, path);
    return true;
}

// Tests a correction that is loaded and applied against the present channel grid. A wrong channel
// count unloads it, while a wrong frequency range only switches it off and leaves it loaded. While
// LoadingFile is set, the same happens without a message or log entry.
void CorrectionControls::checkCorrection() {
    auto& c = m_s.run.correction;
    const int n = m_s.run.geometry.NumChannels;
    if (c.ApplyCorrection && c.CorrectionLoaded) {
        // The width of one channel, used as the tolerance below. Without channels it is 0 rather
        // than a division by zero.
        const double step = n > 0 ? (m_s.run.HiF - m_s.run.LowF) / n : 0.0;
        // The array has one entry more than there are channels, so 200 channels need 201 entries.
        // Two frequencies are the least that the access to entry 1 below allows.
        if (static_cast<size_t>(n) + 1 != c.CorrectionArray.size() || c.CorrectionFreqs.size() < 2) {
            if (!m_s.run.LoadingFile)
                m_s.log.AddtoLog(QStringLiteral("Num Channels not equal to Correction Array size."));
            c.CorrectionLoaded = false;
            hideCorrectionLabel();
            c.ApplyCorrection = false;
            m_s.controls.setChecked(kUseCorrection, false);
        } else {
            // The file's frequencies run from high to low: the last is the lowest, and entry 1 is
            // taken as the highest.
            const double fileLow = c.CorrectionFreqs.back();
            const double fileHigh = c.CorrectionFreqs[1];
            const double lowF = m_s.run.LowF;
            // Within a step of the frequencies the file's first and last lines are written with.
            const state::ChannelGrid grid = state::ChannelGrid::of(m_s.run);
            const double firstF = grid.frequencyOfPosition(0);
            const double lastF = grid.frequencyOfPosition(n - 1);
            // Each end may differ by one channel. From 16 to 32 MHz with 200 channels the step is
            // 80 kHz, so an end that is 50 kHz off passes and one that is 100 kHz off switches the
            // correction off.
            if (fileLow > lastF + step || fileLow < lastF - step || fileHigh < firstF - step ||
                fileHigh > firstF + step) {
                if (!m_s.run.LoadingFile) {
                    m_s.prompts.message(
                        QStringLiteral(
                            "Your frequency range does not match the one in your correction file.") +
                        QStringLiteral("\r\nLow F = ") + str(fileLow) + QStringLiteral("\r\n") +
                        str(std::trunc(lowF + step)) + QStringLiteral("\r\nHi F = ") + str(fileHigh));
                }
                c.ApplyCorrection = false;
                m_s.controls.setChecked(kUseCorrection, false);
            }
        }
    }
    // A seed needs arrays of the present channel count, even when a correction is loaded.
    // Otherwise loaded arrays are left as they are.
    if (!c.CorrectionLoaded || m_s.run.CollectingSeed)
        c.resize(n);
}

bool CorrectionControls::SaveCorrectionArray(const QString& path) {
    const auto& c = m_s.run.correction;
    // Decides whether the second receiver's values are written too. One test looks at the chosen
    // receiver kind, the other at the kind of the data in hand.
    const bool dual = m_s.run.chosenKind() == state::ReceiverKind::DPS ||
                      m_s.run.dataKind() == state::ReceiverKind::FSX12Switching;
    const QByteArray bytes =
        correctionFileBytes(c.CorrectionArray, c.CorrectionArray2, dual, state::ChannelGrid::of(m_s.run));
    // The bytes reach the target only with commit, so a failed or short write leaves an existing
    // file at that path as it was.
    platform::AtomicFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        // Read before cancel, so that cancelling can't change the reported reason.
        const QString reason = file.errorString();
        file.cancel();
        m_s.prompts.message(QStringLiteral("Error Saving Cal Array: ") + path + QStringLiteral("\r\n") +
                            reason);
        return false;
    }
    return true;
}

// Resets only the flag, label and caption. The arrays and ApplyCorrection stay as they are.
void CorrectionControls::clearCorrectionFile() {
    auto& c = m_s.run.correction;
    c.CorrectionLoaded = false;
    hideCorrectionLabel();
    m_s.controls.setCaption(kLoadCorrection, QStringLiteral("Load Correction File"));
}

// Part of a sequence: resetCorrectionArrays sizes the arrays, this fills them entry by entry, and
// correctionComplete puts them to use. An index outside the sized array is dropped silently, so
// the sizing has to come first.
void CorrectionControls::setCorrectionValue(int index, double value, std::optional<double> value2) {
    auto& c = m_s.run.correction;
    if (index < 0 || static_cast<size_t>(index) >= c.CorrectionArray.size())
        return;
    c.CorrectionArray[static_cast<size_t>(index)] = value;
    if (value2 && static_cast<size_t>(index) < c.CorrectionArray2.size())
        c.CorrectionArray2[static_cast<size_t>(index)] = *value2;
}

void CorrectionControls::correctionComplete() {
    auto& c = m_s.run.correction;
    // Both flags are set before the label is shown, because the label takes its visibility and
    // colour from them.
    c.CorrectionLoaded = true;
    c.ApplyCorrection = true;
    showCorrectionLabel();
}

void CorrectionControls::setCorrectionFileName(const QString& name) {
    m_s.run.correction.CorrectionFileName = name;
    m_s.controls.setCaption(kLoadCorrection, QStringLiteral("Correction File: ") + name);
}

// ---- normalisation ----------------------------------------------------------------------------

bool CorrectionControls::finishedOrLoadedChart() const {
    // True for a chart that no run is adding to, which is when a redraw has to be asked for here.
    return m_s.display.ChartHasData && !m_s.run.Scanning;
}

bool CorrectionControls::twoReceiverData() const {
    return m_s.run.liveTwoReceivers() || m_s.run.DualSpecFile;
}

void CorrectionControls::redrawIfLoaded() {
    if (finishedOrLoadedChart())
        m_s.waterfall.DrawScrn();
}

bool CorrectionControls::normalizeOn() const {
    return m_s.display.NormalizeOn;
}

// Keeps the flag and the menu tick in step. The label is separate and follows through
// showNormalizeLabel.
void CorrectionControls::markNormalize(bool on) {
    m_s.display.NormalizeOn = on;
    m_s.controls.setChecked(kNormalize, on);
}

void CorrectionControls::showNormalizeLabel() {
    m_s.controls.setVisible(kNormalizeLabel, normalizeOn());
}

void CorrectionControls::normalizeOff() {
    // The offsets are reset and the flag cleared before anything else is called.
    // mnuUseCorrectionFileClick, which may be called below, then finds normalisation off and
    // doesn't call back into this method.
    state::resizeNormalisation(m_s.display, m_s.run.geometry.NumChannels);
    markNormalize(false);
    m_s.controls.setVisible(kNormalizeLabel, false);
    const auto& c = m_s.run.correction;
    if (m_s.run.isClientMode()) {
        m_s.colours.mnuResetColortoRemoteClick();
        // Brings back the correction that switchNormalizeOn turned off in client mode. The call is
        // a toggle, so the test for ApplyCorrection being off is essential: without it a
        // correction in use would be switched off.
        if (c.CorrectionLoaded && !c.ApplyCorrection)
            mnuUseCorrectionFileClick();
    } else if (m_s.run.isStandAlone() && finishedOrLoadedChart()) {
        // Held during the colour reset so that the chart is drawn once, by DrawScrn below.
        m_s.display.NoRedraw = true;
        m_s.colours.mnuResetColortoRemoteClick();
        m_s.display.NoRedraw = false;
        m_s.waterfall.DrawScrn();
    }
    // After the redraw, which reports on the status line itself.
    m_s.log.setStatusText(QStringLiteral("Normalization Off."));
}

// Takes the offsets from one of two places. A run or a replay uses the latest average line, while
// a finished or loaded chart uses offsets picked earlier from its scans and asks for them if there
// are none. Without either kind of chart nothing changes.
void CorrectionControls::switchNormalizeOn() {
    const bool live = m_s.run.Scanning || m_s.display.MovieMode;
    if (!live && !finishedOrLoadedChart())
        return;
    auto& c = m_s.run.correction;
    if (m_s.run.isClientMode()) {
        m_s.colours.SetColorOffset(0, 1);
        if (twoReceiverData())
            m_s.colours.SetColorOffset(0, 2);
        // In client mode normalisation and correction exclude each other. The arrays stay loaded,
        // so normalizeOff can switch the correction on again.
        if (c.ApplyCorrection && c.CorrectionLoaded) {
            c.ApplyCorrection = false;
            m_s.controls.setChecked(kUseCorrection, false);
            showCorrectionLabel();
        }
    }
    const int n = m_s.run.geometry.NumChannels;
    auto& d = m_s.display;
    // Resized only when too short, so that offsets picked earlier from a scan survive for the test
    // further down.
    if (d.NormalizeArray.size() < static_cast<size_t>(n) + 1)
        state::resizeNormalisation(d, n);
    if (live) {
        // LastAverage entry g belongs to position N - 1 - g.
        const auto& last1 = m_s.statistics.AvgLine;
        const auto& last2 = m_s.statistics.AvgLine2;
        const bool two = twoReceiverData();
        for (int p = 0; p < n; ++p) {
            // The average runs the opposite way to the positions: with 200 channels, position 0
            // takes entry 199 and position 199 takes entry 0. Entries the average doesn't have
            // count as 0.
            const auto g = static_cast<size_t>(n - 1 - p);
            d.NormalizeArray[static_cast<size_t>(p)] = g < last1.size() ? last1[g] : std::int16_t{0};
            if (two)
                d.NormalizeArray2[static_cast<size_t>(p)] = g < last2.size() ? last2[g] : std::int16_t{0};
        }
    } else {
        // Looks for a positive offset from entry 1 on, so a value in entry 0 alone doesn't count
        // as a chosen scan.
        const bool any = std::any_of(d.NormalizeArray.begin() + 1, d.NormalizeArray.end(),
                                     [](std::int16_t v) { return v > 0; });
        if (!any) {
            m_s.prompts.message(QStringLiteral("Right click on a scan on the loaded chart\r\nthen select "
                                               "Normalize to this Scan\r\nor Normalize from these 10 Scans."),
                                QStringLiteral("Normalizing Loaded Files."));
            showNormalizeLabel();
            return;
        }
        m_s.waterfall.DrawScrn();
    }
    markNormalize(true);
    m_s.log.setStatusText(QStringLiteral("Normalization On"));
    showNormalizeLabel();
}

void CorrectionControls::mnuNormalizeClick() {
    if (normalizeOn())
        normalizeOff();
    else
        switchNormalizeOn();
    // switchNormalizeOn can decline, so the label is set from the flag as it stands afterwards
    // rather than from the click.
    showNormalizeLabel();
}

// Reads an unsigned 16-bit value, high byte first, so bytes 0x01 and 0x2C give 300. Returns 0 for
// a position outside the record and for receiver 2 in single-receiver data.
int CorrectionControls::recordValue(const QByteArray& record, int position, int receiver) const {
    const bool two = twoReceiverData();
    // With two receivers each position has four bytes, receiver 2 first: position 3 has receiver 2
    // at byte 12 and receiver 1 at byte 14. With one receiver, position 3 is at byte 6.
    const qsizetype at = two ? 4 * position + (receiver == 1 ? 2 : 0) : 2 * position;
    if (position < 0 || at + 1 >= record.size() || (!two && receiver != 1))
        return 0;
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise be negative
    // and spoil the combined value.
    return (static_cast<unsigned char>(record[at]) << 8) | static_cast<unsigned char>(record[at + 1]);
}

// Makes the sweep under one column the offsets. If the column has no sweep or a blank one, the
// offsets stay as they were, but normalisation is still switched on.
void CorrectionControls::mnuOffsetFromSweep_Click(int column) {
    auto& d = m_s.display;
    const int n = m_s.run.geometry.NumChannels;
    if (d.NormalizeArray.size() < static_cast<size_t>(n) + 1)
        state::resizeNormalisation(d, n);
    const int entry = m_s.waterfall.entryForColumn(column);
    if (entry >= 0) {
        const QByteArray& record = m_s.waterfall.screenBufferEntry(entry);
        const bool two = twoReceiverData();
        // The length test comes first, so that end() - 2 stays inside the record. With 200
        // channels at least 402 bytes are needed, and the last two are left out of the search for
        // a non-zero byte.
        const bool hasSweep = record.size() >= 2 * n + 2 &&
                              std::any_of(record.begin(), record.end() - 2, [](char b) { return b != 0; });
        for (int p = 0; hasSweep && p < n; ++p) {
            // Raw values reach 65535 but the offsets are signed 16-bit, so they are capped: 40000
            // becomes 32767 instead of a negative number.
            d.NormalizeArray[static_cast<size_t>(p)] =
                static_cast<std::int16_t>(std::min(recordValue(record, p, 1), 32767));
            if (two)
                d.NormalizeArray2[static_cast<size_t>(p)] =
                    static_cast<std::int16_t>(std::min(recordValue(record, p, 2), 32767));
        }
    }
    d.FixedColorOffset = 0;
    d.FixedColorOffset2 = 0;
    m_s.colours.ResetColorOffset(3);
    // Switched on before the redraw, so that the chart is drawn with the flag set.
    markNormalize(true);
    redrawIfLoaded();
    showNormalizeLabel();
}

void CorrectionControls::mnuNormalizeFrom10Scans_Click(int column) {
    auto& d = m_s.display;
    // Leaves room for the ten columns from four before to five after. In a chart 1000 wide,
    // columns 6 to 993 are accepted, and columns 2 to 998 are read at most. Outside that range the
    // offsets stay and the chart is only redrawn.
    if (column > 5 && column < d.ChartWidth - 6) {
        const int n = m_s.run.geometry.NumChannels;
        if (d.NormalizeArray.size() < static_cast<size_t>(n) + 1)
            state::resizeNormalisation(d, n);
        const bool two = twoReceiverData();
        // Both sums exist even for one receiver, so the loop at the end then writes zeros to the
        // second offsets.
        std::vector<double> sum1(static_cast<size_t>(n), 0.0), sum2(static_cast<size_t>(n), 0.0);
        for (int x = column - 4; x <= column + 5; ++x) {
            const int entry = m_s.waterfall.entryForColumn(x);
            if (entry < 0)
                continue;
            const QByteArray& record = m_s.waterfall.screenBufferEntry(entry);
            for (int p = 0; p < n; ++p) {
                sum1[static_cast<size_t>(p)] += recordValue(record, p, 1);
                if (two)
                    sum2[static_cast<size_t>(p)] += recordValue(record, p, 2);
            }
        }
        // The divisor is ten also for columns without a sweep.
        for (int p = 0; p < n; ++p) {
            // Eight columns at 500 and two without a sweep thus give 4000 / 10 = 400. Halves round
            // to the even number: a sum of 25 gives 2 and a sum of 35 gives 4.
            const auto i = static_cast<size_t>(p);
            d.NormalizeArray[i] =
                static_cast<std::int16_t>(std::min(common::roundHalfEven(sum1[i] / 10), 32767.0));
            d.NormalizeArray2[i] =
                static_cast<std::int16_t>(std::min(common::roundHalfEven(sum2[i] / 10), 32767.0));
        }
        markNormalize(true);
        d.FixedColorOffset = 0;
        d.FixedColorOffset2 = 0;
        m_s.colours.ResetColorOffset(3);
        showNormalizeLabel();
    }
    redrawIfLoaded();
}

// ---- correction controls ----------------------------------------------------------------------

void CorrectionControls::mnuUseCorrectionFileClick() {
    auto& c = m_s.run.correction;
    // Flipped before anything else is called, because normalizeOff tests this flag to decide
    // whether to switch the correction back on.
    c.ApplyCorrection = !c.ApplyCorrection;
    m_s.controls.setChecked(kUseCorrection, c.ApplyCorrection);
    showCorrectionLabel();
    // Applying a correction ends normalisation. In stand-alone mode this waits for a loaded
    // correction; in client mode it doesn't.
    if (c.ApplyCorrection && normalizeOn() &&
        (m_s.run.isClientMode() || (m_s.run.isStandAlone() && c.CorrectionLoaded)))
        normalizeOff();
    storeApplyCorrection(m_s.settings, c.ApplyCorrection);
    // Switching on with nothing loaded leads straight to the file dialog. A client is left out, as
    // its arrays can come from the server.
    if (c.ApplyCorrection && !c.CorrectionLoaded && !m_s.run.isClientMode())
        mnuLoadCorrectionFile_Click();
    if (m_s.run.isStandAlone() && finishedOrLoadedChart())
        m_s.waterfall.DrawScrn();
}

void CorrectionControls::mnuLoadCorrectionFile_Click() {
    const QString path = m_s.prompts.openFileName(
        QStringLiteral("Load Correction File"), m_s.shell.CorrectionFilesDir, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    auto& c = m_s.run.correction;
    if (LoadCorrectionArray(path)) {
        c.CorrectionLoaded = true;
        c.CorrectionFile = path;
    } else {
        // LoadCorrectionArray keeps its flag when the file is missing, so it is cleared here to
        // make every failed choice end with nothing loaded.
        c.CorrectionLoaded = false;
    }
}

void CorrectionControls::mnuCorrectionFileDuration_Click() {
    const std::optional<QString> answer = m_s.prompts.input(
        QStringLiteral("Enter the duration of time you want to sample when creating a correction file. "
                       "( seconds ) "),
        QStringLiteral("Sampling Duration"), common::plainText(m_s.options.CorrectionFileDuration));
    // A cancelled dialog and an empty answer both keep the present duration.
    if (!answer || answer->isEmpty())
        return;
    const double seconds = common::val(QStringView(*answer));
    m_s.options.CorrectionFileDuration = seconds;
    storeCorrectionFileDuration(m_s.settings, seconds);
    m_s.controls.setCaption(
        ControlId::mnuCorrectionFileDuration,
        QStringLiteral("Correction Test Duration: ") + str(seconds) + QStringLiteral(" secs."));
}

// Turns the collected sums into means in place: 12000 over 40 sweeps becomes 300. It must run once
// per collection, since a second call would divide the means again. With no sweeps the arrays are
// left alone.
void CorrectionControls::divideSeed() {
    auto& c = m_s.run.correction;
    const double count = m_s.statistics.SeedCount;
    if (count <= 0)
        return;
    for (double& v : c.CorrectionArray)
        v /= count;
    for (double& v : c.CorrectionArray2)
        v /= count;
}

void CorrectionControls::saveSeed(const QString& suggestedName, const QString& folder) {
    auto& c = m_s.run.correction;
    const QString path =
        m_s.prompts.saveFileName(QStringLiteral("Save Correction Seed File"),
                                 QDir(folder).filePath(suggestedName), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QString file = path;
    // A name typed without an extension gets .csv, while one such as seed.txt is kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    if (SaveCorrectionArray(file))
        m_s.prompts.message(QStringLiteral("Correction Seed File Saved: \r\n") + file);
    // The arrays now hold a seed, which is not treated as a loaded correction, whether or not the
    // save succeeded.
    c.CorrectionLoaded = false;
    hideCorrectionLabel();
}

// Collects a seed from live sweeps, starting a run if none is going, then waits, averages and
// offers the result for saving. The handler stays active for the whole collection while window
// events go on, so shared state can change during the wait.
void CorrectionControls::mnuSaveCalibrationFile_Click() {
    auto& c = m_s.run.correction;
    auto& run = m_s.run;
    // Kept so that the user's choice can be put back on both ways out, after a failed start and
    // after the collection.
    const bool apply = c.ApplyCorrection;
    c.ApplyCorrection = false;
    c.CorrectionLoaded = false;
    hideCorrectionLabel();
    // Set before the start, so that the run begins with the seed already asked for and
    // checkCorrection sizes the arrays for it.
    run.CollectingSeed = true;
    m_s.statistics.SeedCount = 0;
    if (!run.Scanning) {
        m_s.commands.cmdStart_Click();
    } else {
        // Joining a run: the seed covers the sweeps from now on.
        c.resize(run.geometry.NumChannels);
        // The duration is in seconds and the time in days, so 600 seconds add about 0.00694.
        m_s.statistics.SeedEndTime = m_s.ut.correctedNow() + m_s.options.CorrectionFileDuration / 86400.0;
    }
    // Scanning is read again because it is what tells whether the start above succeeded.
    if (!run.Scanning) {
        m_s.prompts.message(QStringLiteral(" Chart failed to start. Correction file not saved. "));
        run.CollectingSeed = false;
        c.ApplyCorrection = apply;
        return;
    }
    waitForSeed();
    // A flag still set means that the run or the program ended first, so the sums are divided
    // here. A flag already cleared is taken as a finished collection and is not divided again.
    if (run.CollectingSeed) {
        run.CollectingSeed = false;
        divideSeed();
    }
    c.ApplyCorrection = apply;
    if (m_s.statistics.SeedCount <= 0) {
        m_s.prompts.message(QStringLiteral("No sweeps were collected. Correction seed file not saved."));
        return;
    }
    const QString name =
        common::formatDate(m_s.ut.correctedNow(), u"yymmddhhnnss") + QStringLiteral("_Correction_Seed.csv");
    saveSeed(name, m_s.shell.SupportDir);
}

void CorrectionControls::waitForSeed() {
    const state::RunState& run = m_s.run;
    auto collecting = [&run] { return run.Scanning && run.CollectingSeed; };
    // Escape does not end a collection: only the run's end or the program's.
    while (collecting()) {
        // A wait can end for other reasons than its condition, so the loop tests again. Quit is
        // the one result that leaves while still collecting.
        if (m_s.uiWait.wait(
                -1, [&] { return !collecting(); }, 10) == platform::WaitEnd::Quit)
            return;
    }
}

// Builds a seed by replaying the sweeps in view as if they were live. It needs a stopped run,
// stand-alone mode and a chart with data, and puts the display settings back before it offers the
// file.
void CorrectionControls::mnuSaveSeedFromView_Click() {
    auto& run = m_s.run;
    auto& d = m_s.display;
    if (run.Scanning) {
        m_s.prompts.message(QStringLiteral("Stop scanning to use this feature."));
        return;
    }
    if (!run.isStandAlone()) {
        m_s.prompts.message(QStringLiteral(
            "Enter Stand Alone Mode and load a data file from which to extract the correct seed file."));
        return;
    }
    if (!d.ChartHasData) {
        m_s.prompts.message(QStringLiteral("Load a data file from which to extract the correct seed file."));
        return;
    }
    auto& c = run.correction;
    const std::int64_t first = std::max<std::int32_t>(d.LeftSweep, 0);
    // The last sweep in view, kept within the file. From sweep 100, with 500 columns of 2 sweeps,
    // it is 100 + 499 * 2 = 1098, or 999 in a file of 1000. The upper limit is raised to first
    // because std::clamp needs its limits in order.
    const std::int64_t last = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::floor(d.LeftSweep + (d.ChartWidth - 1) * d.SweepsPerColumn)), first,
        std::max<std::int64_t>(m_s.times.sweeps - 1, first));
    const bool apply = c.ApplyCorrection;
    const int movieSpeed = m_s.shell.MovieSpeed;
    // The pass replays the view through the pipeline, which leaves the data in hand's times alone.
    const std::int32_t keptLeft = d.LeftSweep;
    d.MovieMode = true;
    m_s.shell.MovieSpeed = 0;
    // The seed holds the means of this view alone.
    c.resize(run.geometry.NumChannels);
    m_s.statistics.SeedCount = 0;
    // Far enough ahead that the clock can't end the collection during the replay. The end is set
    // by the sweep count instead.
    m_s.statistics.SeedEndTime = m_s.ut.correctedNow() + kFiveDays;
    m_s.log.setStatusText(QStringLiteral("Wait .. Processing Seed Array"));
    // Raised only after the arrays, count and end time are ready, so that no sweep meets leftovers
    // of an earlier seed.
    run.CollectingSeed = true;
    const std::int64_t count = last - first + 1;
    std::int64_t done = 0;
    (void)m_s.loadedFile.readLoadedSweeps(first, count, [&](const QByteArray& record) {
        // Moved into the past just before the last sweep is replayed, so that this sweep already
        // finds the end time reached.
        if (++done == count)
            m_s.statistics.SeedEndTime = m_s.ut.correctedNow() - kFiveDays;
        m_s.commands.replaySweep(record);
    });
    // Still set if the replay didn't end the collection, for example when fewer sweeps were read
    // than counted. The sums are then divided here.
    if (run.CollectingSeed)
        divideSeed();
    run.CollectingSeed = false;
    c.ApplyCorrection = apply;
    // Put back before the chunk is loaded and drawn, since LoadChunk is given this value.
    d.LeftSweep = keptLeft;
    m_s.shell.MovieSpeed = movieSpeed;
    d.MovieMode = false;
    // The view the pipeline scrolled is shown again.
    m_s.chunks.LoadChunk(d.LeftSweep);
    m_s.waterfall.DrawScrn();
    if (m_s.statistics.SeedCount <= 0) {
        m_s.log.setStatusText(QStringLiteral("Finished Processing Seed Array"));
        m_s.prompts.message(QStringLiteral("No sweeps were collected. Correction seed file not saved."));
        return;
    }
    const QString name =
        common::formatDate(m_s.ut.correctedNow(), u"yymmddhhnnss") + QStringLiteral("--Correction-Seed.csv");
    saveSeed(name, QDir(m_s.shell.SupportDir).filePath(QStringLiteral("Correction Files")));
    m_s.log.setStatusText(QStringLiteral("Finished Processing Seed Array"));
}

// ---- calibration ------------------------------------------------------------------------------

void CorrectionControls::FillCalTemp(double calibrationPointK) {
    fillCalTemps(m_calTemp, calibrationPointK);
}

// A step outside the table is ignored, just as CalTemp gives 0 for one.
void CorrectionControls::SetCalTemp(int step, double kelvin) {
    if (step >= 0 && step < kCalSteps)
        m_calTemp[static_cast<size_t>(step)] = kelvin;
}

double CorrectionControls::CalTemp(int step) const {
    return step >= 0 && step < kCalSteps ? m_calTemp[static_cast<size_t>(step)] : 0.0;
}

void CorrectionControls::EraseCalArrays() {
    std::fill(m_s.statistics.CalSums.begin(), m_s.statistics.CalSums.end(), 0.0);
    m_s.statistics.CalCounts.fill(0);
}

// Evaluates a calibrator run: checks the sample counts, turns the sums into means, writes the CSV
// and plots the curve. After a success the counts are zero, so a second call fails the count check
// instead of dividing the means again.
common::Result<void> CorrectionControls::ProcessCal() {
    const QString live = m_s.save.LiveSaveFile;
    // The file is named after the live data file.
    if (live.isEmpty())
        return common::Result<void>::failure(QStringLiteral("Calibration not saved: no live data file"));
    auto& stats = m_s.statistics;
    const auto fail = [this](const QString& text) {
        m_s.log.setStatusText(text);
        m_s.log.AddtoLog(text);
        return common::Result<void>::failure(text);
    };
    // Steps 1 to 15 need at least five samples each, while step 0 is tested separately below and
    // needs one.
    for (int k = 1; k <= 15; ++k) {
        if (stats.CalCounts[static_cast<size_t>(k)] < 5) {
            return fail(QStringLiteral("Calibration failed. Not enough data in channel ") + str(0) +
                        QStringLiteral(" step ") + str(k) + QStringLiteral("."));
        }
    }
    // A loss factor of 0 is replaced by 1 in the options themselves, so later temperature
    // calculations use it too.
    if (m_s.options.CalLossFactor == 0)
        m_s.options.CalLossFactor = 1;
    if (stats.CalCounts[0] < 1) {
        stats.CalCounts.fill(0);
        m_s.calibrator.ClearLEDs();
        return fail(QStringLiteral("Calibration failed. Zero samples in channel ") + str(0));
    }
    // The sums become means.
    const int channels = std::clamp(m_s.run.geometry.NumChannels, 0, kCalChannels);
    // The checks above leave every count at 1 or more, so no division is by zero. The channel
    // count is clamped to keep the cells inside the table.
    for (int k = 0; k < 16; ++k) {
        const double count = stats.CalCounts[static_cast<size_t>(k)];
        for (int ch = 0; ch < channels; ++ch)
            calCell(stats.CalSums, k, ch) /= count;
    }
    // Cuts the last four characters, a dot and a three-letter extension: run1.dat becomes
    // run1-Cal.csv.
    const QString path = live.left(live.size() - 4) + QStringLiteral("-Cal.csv");
    m_calFileName = path;
    const QByteArray bytes =
        calibrationCsvBytes(CalibrationCsvInput{stats.CalSums, stats.CalCounts, m_calTemp,
                                                m_s.options.CalLossFactor, state::ChannelGrid::of(m_s.run)});
    platform::AtomicFile file(path);
    if (!(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())) {
        const QString reason = file.errorString();
        file.cancel();
        const QString text =
            QStringLiteral("Error saving calibration file:\r\n") + path + QStringLiteral("\r\n") + reason;
        m_s.prompts.message(text);
        return common::Result<void>::failure(text);
    }
    PlotCal();
    const QString text = QStringLiteral("Saved calibration file: ") + common::StripPath(path);
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(text);
    // CalSums already holds the means, so GetTempKelvin can use the new calibration without
    // reading the file back.
    m_calibrationFileLoaded = true;
    stats.CalCounts.fill(0);
    m_s.calibrator.ClearLEDs();
    return common::Result<void>::success();
}

void CorrectionControls::PlotCal() {
    m_s.calibrator.DrawCal(calibrationCurve(m_s.statistics.CalSums, m_s.run.geometry.NumChannels));
}

// An empty path stands for the calibration file last named here or by ProcessCal, and does nothing
// if there is none. Each failure is reported and leaves the loaded flag as it was.
void CorrectionControls::LoadCalibrationFile(const QString& given) {
    QString path = given;
    if (path.isEmpty() && !m_calFileName.isEmpty()) {
        path = m_calFileName;
        if (!QFileInfo::exists(path)) {
            m_s.prompts.message(path + QStringLiteral(" is missing."));
            return;
        }
    }
    if (path.isEmpty())
        return;
    // QFileInfo gives size 0 for a file that doesn't exist, so a missing path passed in by the
    // caller is reported as too short.
    if (QFileInfo(path).size() < 100) {
        m_s.prompts.message(QStringLiteral("Calibration file:\r\n") + path +
                            QStringLiteral("\r\nis too short."));
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = readSmallFile(path, error);
    const common::Result<int> read = bytes ? readCalibrationFile(*bytes, m_calTemp, m_s.statistics.CalSums)
                                           : common::Result<int>::failure(error);
    if (!read.ok()) {
        m_s.prompts.message(QStringLiteral("Error Loading Calibration file:\r\n") + path +
                            QStringLiteral("\r\n") + read.errorText());
        return;
    }
    // Step 0 is set to 290 kelvin after the read, whatever the table held for it before.
    m_calTemp[0] = 290;
    m_calFileName = path;
    m_calibrationFileLoaded = true;
    storeLastCalibrationFile(m_s.settings, path);
    const QString text = QStringLiteral("Calibration File Loaded ") + common::StripPath(path);
    m_s.log.setStatusText(text);
    m_s.log.AddtoLog(text);
}

int CorrectionControls::popupColumn() const {
    const state::ClickState& c = m_s.display.Click;
    // PopupChart 1 selects the bottom chart's mouse position, and other values the top one's.
    // Positions are rounded down, so 120.7 is column 120.
    return static_cast<int>(std::floor(c.PopupChart == 1 ? c.BottomMouseX : c.TopMouseX));
}

// A result of 0 means that no temperature is available: a run is going on, no calibration is
// loaded, the raw value isn't positive, or the frequency lies outside the channel grid.
double CorrectionControls::GetTempKelvin(double frequencyHz, double rawValue) const {
    if (m_s.run.Scanning || !m_calibrationFileLoaded || rawValue <= 0)
        return 0;
    const std::optional<int> channel = state::ChannelGrid::of(m_s.run).channelAt(frequencyHz);
    if (!channel)
        return 0;
    return tempKelvin(m_s.statistics.CalSums, m_calTemp, m_s.options.CalLossFactor, *channel, rawValue);
}

}  // namespace spectrograph::acquisition
