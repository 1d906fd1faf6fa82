#include "spectrograph/datafiles/sps_file.h"

#include <QBuffer>

#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/chunk_reader.h"

#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAborted = QStringLiteral("File Load Aborted");

// A banner in the notes: the characters written as bytes 0xFE and 0xFF, which end entries and
// sweep records, become "?".
QString bannerNoteText(QString text) {
    for (QChar& c : text) {
        if (c.unicode() == 0xFE || c.unicode() == 0xFF)
            c = u'?';
    }
    return text;
}

bool isDualKind(int32_t kind) {
    return kind == 5 || kind == 8;
}

QString str(double value) {
    return common::strText(value);
}

QString speedText(int movieSpeed) {
    return QStringLiteral("Speed ") + str(10 - movieSpeed) +
           QStringLiteral("     Left Slow     Right Fast      P Pause     Esc Quit");
}

}  // namespace

struct SpsFile::NotesTargets {
    state::RunState& run;
    state::CurrentData& data;
    QStringList& clockMsgs;
    DataFileHost& host;
    const SpsFile* file;
};

SpsFile::SpsFile(state::RunState& run, state::ShellState& shell, state::DisplayState& chart,
                 state::CurrentData& data, state::SaveState& save, platform::SettingsStore& settings,
                 platform::UserPrompts& prompts, DataFileHost& host)
    : m_run(run),
      m_shell(shell),
      m_chart(chart),
      m_data(data),
      m_save(save),
      m_settings(settings),
      m_prompts(prompts),
      m_host(host) {}

SpsFile::~SpsFile() = default;

// ---------------------------------------------------------------------------------------------
// Notes

QByteArray SpsFile::GetModifiedNotes() {
    if (isDualKind(m_run.RCVR) || m_run.NetworkRcvrIsDual)
        m_run.DualSpecFile = true;
    if (m_run.isClientMode()) {
        m_data.TempNotesString.prepend(
            "Data received in client mode. May not be suitable for archiving.\r\n\r\n");
    }
    const DisplayValues display = m_host.displayValues();
    const CorrectionArrays& corr = m_host.correction();
    NotesSnapshot s;
    s.freeNotes = m_data.TempNotesString;
    s.sweeps = m_save.SaveView ? m_save.EndSave - m_save.StartSave + 1 : m_data.NumSweeps;
    s.lowF = m_run.LowF;
    s.hiF = m_run.HiF;
    s.numChannels = m_run.geometry.NumChannels;
    s.dual = m_run.DualSpecFile;
    s.adcRes = m_run.ADCres;
    s.banner0 = bannerNoteText(display.BannerInUse0);
    s.banner1 = bannerNoteText(display.BannerInUse1);
    s.antennaType = m_data.AntennaType;
    s.antennaAzimuth = m_data.AntennaAzimuth;
    s.antennaElevation = m_data.AntennaElevation;
    s.antennaPolarization0 = m_data.AntennaPolarization0;
    s.antennaPolarization1 = m_data.AntennaPolarization1;
    s.rcvr = m_run.RCVR;
    s.colorFileName = common::StripPath(display.ColorFileName);
    s.fixedColorOffset = display.FixedColorOffset;
    s.fixedColorOffset2 = display.FixedColorOffset2;
    s.colorGain = display.ColorGain;
    s.colorGain2 = display.ColorGain2;
    s.correctionLoaded = corr.CorrectionLoaded;
    s.correctionFileName = m_run.isClientMode() ? QStringLiteral("Not Local") : corr.CorrectionFileName;
    s.correctionFreqs = corr.CorrectionFreqs;
    s.correctionArray = corr.CorrectionArray;
    s.correctionArray2 = corr.CorrectionArray2;
    s.writeCorrection2 = isDualKind(m_run.RCVR) || m_run.NetworkRcvrIsDual;
    s.clockMsgs = m_shell.ClockMsgs;
    return buildNotes(s);
}

QByteArray SpsFile::StripNotes(const QByteArray& notes) {
    m_shell.LastNamedRoutine = QStringLiteral("StripNotes");
    const SplitNotes split = splitNotes(notes);
    if (!split.hasBlock)
        return split.freeNotes;
    m_run.RCVR = -1;
    NotesTargets t{m_run, m_data, m_shell.ClockMsgs, m_host, this};
    for (const QByteArray& raw : split.entries) {
        if (const auto e = matchEntry(raw, mainWindowKeys()))
            applyEntry(*e, t);
    }
    return split.freeNotes;
}

void SpsFile::ApplyNoteEntry(const QByteArray& entry) {
    QByteArray e = entry;
    if (e.endsWith(kEntryEnd))
        e.chop(1);
    if (e.isEmpty() || e == QByteArray(1, kEntryEnd))
        return;
    NotesTargets t{m_run, m_data, m_shell.ClockMsgs, m_host, this};
    if (const auto m = matchEntry(e, mainWindowKeys()))
        applyEntry(*m, t);
}

QString SpsFile::colorFilePath(const QByteArray& name) const {
    // A name inside the colour-table folder, never a path out of it.
    const QString file = common::fromWindows1252(name);
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') || file == u"." || file == u"..")
        return {};
    QString dir = m_shell.ColorFilesDir;
    if (dir.isEmpty())
        dir = m_shell.SupportDir + QStringLiteral("/Color Files/");
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + file;
}

void SpsFile::applyEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    auto wholeNumber = [](double x) { return common::toInt32(x); };
    switch (entry.key) {
        case NoteKey::LoggedUsingUT:
        case NoteKey::STEPS:
        case NoteKey::CORRECTIONFILENAME:
            break;
        case NoteKey::SWEEPS:
            if (const auto n = wholeNumber(noteNumber(v)); n.ok())
                t.data.NumSweeps = *n;
            break;
        case NoteKey::LOWF:
            if (const auto n = wholeNumber(noteFrequency(v)); n.ok()) {
                t.run.LowF = *n;
                t.host.setCaption(QStringLiteral("txtLowF"), str(t.run.LowF / 1e6));
            }
            break;
        case NoteKey::HIF:
            if (const auto n = wholeNumber(noteFrequency(v)); n.ok()) {
                t.run.HiF = *n;
                t.host.setCaption(QStringLiteral("txtHiF"), str(t.run.HiF / 1e6));
            }
            break;
        case NoteKey::DUALSPECFILE:
            t.run.DualSpecFile = v.trimmed().toUpper() == "TRUE";
            break;
        case NoteKey::ADCRES:
            if (const auto n = wholeNumber(noteNumber(v)); n.ok()) {
                t.run.ADCres = *n;
                t.host.setCaption(QStringLiteral("LBLADCres"),
                                  QStringLiteral("ADC resolution: ") + str(t.run.ADCres));
                t.run.ADCresOverRide = true;
            }
            break;
        case NoteKey::BANNER0:
            t.host.setBanner(0, common::fromWindows1252(v));
            break;
        case NoteKey::BANNER1:
            t.host.setBanner(1, common::fromWindows1252(v));
            break;
        case NoteKey::ANTENNAPOLARIZATION0:
            t.data.AntennaPolarization0 = common::fromWindows1252(v);
            break;
        case NoteKey::ANTENNAPOLARIZATION1:
            t.data.AntennaPolarization1 = common::fromWindows1252(v);
            break;
        case NoteKey::ANTENNAAZIMUTH:
            t.data.AntennaAzimuth = noteNumber(v);
            break;
        case NoteKey::ANTENNAELEVATION:
            t.data.AntennaElevation = noteNumber(v);
            break;
        case NoteKey::ANTENNATYPE:
            t.data.AntennaType = common::fromWindows1252(v);
            break;
        case NoteKey::CLOCKMSG:
            t.clockMsgs.append(common::fromWindows1252(clockMessage(v)));
            break;
        case NoteKey::RCVR:
            applyReceiverEntry(v, t);
            break;
        case NoteKey::COLORFILE: {
            const QString path = t.file->colorFilePath(v);
            if (!path.isEmpty() && QFileInfo(path).isFile())
                t.host.LoadColorFile(path);
            break;
        }
        case NoteKey::COLOROFFSET0:
        case NoteKey::COLOROFFSET1:
        case NoteKey::COLORGAIN0:
        case NoteKey::COLORGAIN1:
            applyColourEntry(entry, t);
            break;
        case NoteKey::CAXF:
        case NoteKey::CAX1:
        case NoteKey::CAX2:
            applyCorrectionEntry(entry, t);
            break;
    }
}

// An empty receiver entry falls back on the dual mark and the ADC resolution read before it.
void SpsFile::applyReceiverEntry(const QByteArray& v, NotesTargets& t) {
    if (v.isEmpty()) {
        if (t.run.DualSpecFile) {
            t.run.RCVR = 5;
        } else if (t.run.ADCres == 1024) {
            t.host.setCaption(QStringLiteral("LBLADCres"),
                              QStringLiteral("ADC resolution: ") + str(t.run.ADCres));
            t.run.RCVR = 0;
        } else if (t.run.ADCres == 4095) {
            t.run.RCVR = 6;
        }
    } else if (const auto n = common::toInt32(noteNumber(v)); n.ok()) {
        t.run.RCVR = *n;
    }
    t.host.SelectSpecMenu(t.run.RCVR);
}

void SpsFile::applyColourEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    if (entry.key == NoteKey::COLOROFFSET0 || entry.key == NoteKey::COLOROFFSET1) {
        QByteArray text = v;
        while (text.startsWith(' '))
            text.remove(0, 1);
        const auto remote = common::toInt16(noteNumber(text));
        if (!remote.ok())
            return;
        const int which = entry.key == NoteKey::COLOROFFSET0 ? 1 : 2;
        t.host.applyFileColorOffset(which, common::fromWindows1252(text), *remote);
        if (which == 1)
            t.host.setVisible(QStringLiteral("mnuResetColortoRemote"), true);
        return;
    }
    const double g = noteNumber(v);
    if (!std::isfinite(g) || std::fabs(g) > 3.4e38)
        return;
    t.host.applyFileColorGain(entry.key == NoteKey::COLORGAIN0 ? 1 : 2, static_cast<float>(g));
}

void SpsFile::applyCorrectionEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    CorrectionArrays& corr = t.host.correction();
    if (entry.key == NoteKey::CAX1) {
        corr.CorrectionLoaded = true;
        t.host.setVisible(QStringLiteral("LBLCorrectionArray"), true);
    }
    const auto pair = indexPair(v);
    if (!pair)
        return;
    const auto index = common::toInt32(pair->index);
    if (!index.ok() || *index < 0)
        return;
    const int i = *index;
    if (entry.key == NoteKey::CAXF) {
        const auto f = common::toInt32(pair->value);
        if (f.ok() && i < corr.CorrectionFreqs.size())
            corr.CorrectionFreqs[i] = *f;
    } else if (entry.key == NoteKey::CAX1) {
        if (i < corr.CorrectionArray.size())
            corr.CorrectionArray[i] = pair->value;
    } else if (i < corr.CorrectionArray2.size()) {
        corr.CorrectionArray2[i] = pair->value;
    }
}

void SpsFile::getBlankHeaderInfo() {
    m_data.FileHeader = state::blankHeaderFrom(m_data.FileHeader);
    m_data.TempNotesString = state::kNoAvailableInfo;
    m_data.AntennaType = QStringLiteral("unspecified");
    m_data.AntennaPolarization0 = QStringLiteral("unspecified");
    m_data.AntennaPolarization1 = QStringLiteral("unspecified");
    m_data.AntennaAzimuth = 0;
    m_data.AntennaElevation = 0;
}

// ---------------------------------------------------------------------------------------------
// Sweep times

double SpsFile::CalcRate() const {
    if (m_data.NumSweeps <= 9)
        return m_host.HOME() == u"TOVRA" ? 1.168e-6 : 1.075e-6;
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
// Saving

namespace {

enum class KernelCopy { Done, Refused, Failed };

// From a file into the new data file the kernel copies the bytes without a trip through this
// process (on file systems that can, by sharing the blocks). Refused when the kernel cannot copy
// between these files; then the caller copies through a buffer.
KernelCopy copyInKernel(QIODevice& source, int64_t length, QIODevice& out, int64_t& copied, QString& error) {
    auto* from = qobject_cast<QFileDevice*>(&source);
    auto* to = dynamic_cast<platform::AtomicFile*>(&out);
    if (!from || !to || from->handle() < 0)
        return KernelCopy::Refused;
    const qint64 start = source.pos();
    const qint64 n = to->appendCopyOf(from->handle(), start, length);
    if (n < 0)
        return KernelCopy::Refused;
    copied = n;
    // The source goes on from where the copy left it.
    source.seek(start + n);
    if (n == length)
        return KernelCopy::Done;
    if (to->errorNumber() != 0)
        error = to->errorString();
    return KernelCopy::Failed;
}

}  // namespace

bool SpsFile::copyFileInChunks(QIODevice& source, int64_t length, QIODevice& out, QString& error) {
    int64_t copied = 0;
    switch (copyInKernel(source, length, out, copied, error)) {
        case KernelCopy::Done:
            return true;
        case KernelCopy::Failed:
            if (error.isEmpty())
                error = QStringLiteral("The source ended %1 bytes early.").arg(length - copied);
            m_host.AddtoLog(QStringLiteral("Error in CopyFileInChunks routine.") + kCrLf + error + kCrLf +
                            QStringLiteral("LN = ") + str(copied));
            return false;
        case KernelCopy::Refused:
            break;
    }
    QByteArray buffer;
    int64_t left = length;
    while (left > 0) {
        const int64_t piece = std::min(left, kCopyChunkBytes);
        buffer.resize(static_cast<qsizetype>(piece));
        int64_t got = 0;
        while (got < piece) {
            const qint64 r = source.read(buffer.data() + got, piece - got);
            if (r <= 0)
                break;
            got += r;
        }
        if (got < piece || out.write(buffer.constData(), piece) != piece) {
            error = got < piece ? source.errorString() : out.errorString();
            if (error.isEmpty() || got < piece)
                error = QStringLiteral("The source ended %1 bytes early.").arg(left - got);
            m_host.AddtoLog(QStringLiteral("Error in CopyFileInChunks routine.") + kCrLf + error + kCrLf +
                            QStringLiteral("LN = ") + str(length - left));
            return false;
        }
        left -= piece;
    }
    return true;
}

bool SpsFile::copyRecords(QIODevice& out, int64_t firstRecord, int64_t count, QString& error) {
    const int64_t bytes = m_run.geometry.SweepBytes;
    if (!m_loaded || !m_loaded->isOpen()) {
        error = QStringLiteral("No data file is loaded.");
        return false;
    }
    const int64_t available = (m_loadedFileLength - m_dataStart) / bytes;
    if (firstRecord < 0 || count < 0 || firstRecord + count > available) {
        error = QStringLiteral("Sweeps %1 to %2 are not in the loaded file.")
                    .arg(firstRecord)
                    .arg(firstRecord + count - 1);
        return false;
    }
    if (!m_loaded->seek(m_dataStart + firstRecord * bytes)) {
        error = m_loaded->errorString();
        return false;
    }
    return copyFileInChunks(*m_loaded, count * bytes, out, error);
}

void SpsFile::SaveDataFile(const QString& path) {
    if (m_save.SaveInProgress) {
        m_host.AddtoLog(QStringLiteral("Save Data was called while a data save was in progress."));
        return;
    }
    m_host.AddtoLog(QStringLiteral("Saving: ") + path);
    m_save.SaveInProgress = true;
    if (m_save.EndSave == 0)
        m_save.EndSave = m_data.NumSweeps;
    if (m_data.NumSweeps <= 1) {
        m_host.setStatus(QStringLiteral("No sweeps to save."));
        m_host.AddtoLog(QStringLiteral("No sweeps to save."));
        m_save.StartSave = 0;
        m_save.EndSave = 0;
        m_save.SaveInProgress = false;
        return;
    }
    m_host.setBusyPointer(true);
    m_host.setStatus(QStringLiteral(" Saving ") + path);
    const QByteArray notes = GetModifiedNotes();
    const state::SpsHeader header = headerForSave(static_cast<int32_t>(notes.size()));

    // The new file is written beside the old one and replaces it only when it is complete.
    platform::AtomicFile out(path);
    int step = 6;
    QString error;
    bool written = false;
    bool liveMissing = false;
    if (!out.open(QIODevice::WriteOnly) || out.write(header.encode()) != state::SpsHeader::kBytes ||
        out.write(notes) != notes.size()) {
        error = out.errorString();
    } else {
        m_host.setStatus(QStringLiteral("Saving...."));
        step = 7;
        const bool ok = writeRecords(out, path, error, liveMissing);
        if (ok) {
            step = 8;
            if (out.commit())
                written = true;
            else
                error = out.errorString();
        }
    }
    if (!written)
        out.cancel();
    reportSave(path, written, liveMissing, out.errorNumber(), error, step);

    // Clean-up
    m_save.RemoteSaveRequest = false;
    m_save.SaveRequested = false;
    m_save.OutOfSync = false;
    m_save.StartSave = 0;
    m_save.EndSave = 0;
    m_save.LoadedHeaderChanged = false;
    m_host.closeLiveSaveFile();
    removeRecoveryFiles(path, written, header.NotesLength);
    m_save.SaveInProgress = false;
    m_host.setBusyPointer(false);
}

state::SpsHeader SpsFile::headerForSave(int32_t notesLength) const {
    state::SpsHeader header;
    header.NotesLength = notesLength;
    header.NumChannels = static_cast<int16_t>(m_run.geometry.NumChannels);
    header.StartObTime = GetSweepTime(m_save.StartSave);
    header.EndObTime = GetSweepTime(m_save.EndSave);
    header.Version = m_data.FileHeader.Version;
    header.Latitude = m_data.FileHeader.Latitude;
    header.Longitude = m_data.FileHeader.Longitude;
    header.Author = m_data.FileHeader.Author;
    header.Observatory = m_data.FileHeader.Observatory;
    header.Location = m_data.FileHeader.Location;

    return header;
}

// The records of the save: a view, the whole loaded file, the live sweep file or the loaded file
// under a new header; false with error when they could not all be copied.
bool SpsFile::writeRecords(QIODevice& out, const QString& path, QString& error, bool& liveMissing) {
    const bool loadedSource = m_loaded && m_loaded->isOpen();
    bool ok = false;
    if (m_save.SaveView) {
        ok = copyRecords(out, m_save.StartSave, m_save.EndSave - m_save.StartSave + 1, error);
    } else if (m_save.SaveWholeFile) {
        ok = copyRecords(out, 0, m_data.NumSweeps, error);
    } else if (!m_save.LiveSaveFile.isEmpty() && QFileInfo(m_save.LiveSaveFile).isFile()) {
        QFile live(m_save.LiveSaveFile);
        if (!live.open(QIODevice::ReadOnly))
            error = live.errorString();
        else
            ok = copyFileInChunks(live, live.size(), out, error);
    } else if (loadedSource && QFileInfo(path) == QFileInfo(m_loadedFileName)) {
        // New header and notes for the loaded file itself: its records follow them.
        ok = copyRecords(out, 0, m_data.NumSweeps, error);
    } else {
        m_host.AddtoLog(QStringLiteral("Could not find Live Save file: ") + m_save.LiveSaveFile);
        liveMissing = true;
        ok = true;
    }
    return ok;
}

void SpsFile::reportSave(const QString& path, bool written, bool liveMissing, int errorCode,
                         const QString& error, int step) {
    if (written && !liveMissing) {
        m_save.DataSaved = true;
        m_host.AddtoLog(QStringLiteral(" Saved ") + path + kCrLf);
        if (m_save.OutOfSync)
            m_host.AddtoLog(QStringLiteral(" Save due to Out of Sync error.") + kCrLf);
        m_settings.setValue(kApp, kSettings, QStringLiteral("LastLoadDir"), common::StripFileName(path));
        m_host.LogSavedFile(path);
        m_host.setStatus(QStringLiteral(" Saved ") + common::StripPath(path));
        m_host.AddtoLog(QStringLiteral("Saved: ") + path);
        if (m_run.OpMode == static_cast<int32_t>(state::OperatingMode::Server))
            m_host.SendTextToClients(QStringLiteral("Server saved file."));
    } else if (!written) {
        m_save.DataSaved = false;
        m_host.AddtoLog(QStringLiteral(" Error ") + str(errorCode) + QStringLiteral(" Saving ") + path +
                        kCrLf + kCrLf + error + kCrLf + QStringLiteral("Last Named Routine: ") +
                        m_shell.LastNamedRoutine + kCrLf + QStringLiteral("Line ") + str(step));
        m_host.setStatus(QStringLiteral(" Save failed: ") + common::StripPath(path) +
                         QStringLiteral("  (the old file is unchanged)"));
    }
}

// The recovery files go only when the new file holds more than they do.
void SpsFile::removeRecoveryFiles(const QString& path, bool written, int32_t notesLength) {
    if (!m_save.LiveSaveFile.isEmpty()) {
        const QFileInfo live(m_save.LiveSaveFile);
        const QFileInfo saved(path);
        if (written && live.isFile() && saved.isFile() && saved.size() > live.size() &&
            saved.size() > int64_t(notesLength) + 166) {
            if (QFile::remove(m_save.LiveSaveFile))
                m_host.AddtoLog(QStringLiteral("Deleted: ") + m_save.LiveSaveFile);
            m_save.LiveSaveFile.clear();
            if (!m_save.LiveHeaderFile.isEmpty() && QFileInfo(m_save.LiveHeaderFile).isFile()) {
                if (QFile::remove(m_save.LiveHeaderFile))
                    m_host.AddtoLog(QStringLiteral("Deleted: ") + m_save.LiveHeaderFile);
            }
            m_save.LiveHeaderFile.clear();
        }
    }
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
    m_host.setWindowCaption(m_shell.MainCaption);
}

void SpsFile::closeLoadedFile() {
    m_loaded.reset();
    m_loadedFileName.clear();
    m_loadedFileLength = 0;
}

void SpsFile::showOnChart() {
    m_chart.NumSweeps = m_data.NumSweeps;
    m_chart.StartObTime = m_data.FileHeader.StartObTime;
    m_chart.EndObTime = m_data.FileHeader.EndObTime;
    m_chart.ChartHasData = true;
}

void SpsFile::closingSteps() {
    m_host.setBusyPointer(false);
    m_run.LoadingFile = false;
    m_save.LoadedHeaderChanged = false;
    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.setCaption(QStringLiteral("txtSFactor"), common::formatNumber(1.0, u"####.##"));
    if (m_movieMode) {
        m_host.setStatus(QStringLiteral("Movie Ended"));
        m_movieMode = false;
        m_chart.ChartHasData = false;
        m_host.setEnabled(QStringLiteral("mnuFile"), true);
        m_host.setEnabled(QStringLiteral("mnuOptions"), true);
        m_host.setEnabled(QStringLiteral("cmdConnect"), true);
    }
}

bool SpsFile::LoadData(QString& path) {
    m_shell.LastNamedRoutine = QStringLiteral("LoadData");
    if (!common::FileExists(path)) {
        m_prompts.message(QStringLiteral("Can't Find:") + kCrLf + path);
        return false;
    }
    if (path.right(3).toUpper() == u"SPT" && !m_host.recoverLiveFile(path))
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
    m_loaded = std::move(device);
    m_loadedFileName.clear();
    resetForLoad();
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    m_loadedFileLength = layout->fileLength;
    m_shell.ClockMsgs = QStringList{QString()};
    showLoading(path);
    takeHeaderAndNotes(*layout);

    const bool oldVersion = common::val(m_data.FileHeader.Version) <= 202019;
    if (oldVersion && m_run.DualSpecFile)
        m_run.RCVR = 5;
    m_host.SetNumChannels(m_run, layout->header.NumChannels);
    if (!m_movieMode)
        m_host.setBusyPointer(true);
    if (m_run.Quitting) {
        closingSteps();
        return false;
    }
    if (m_run.RCVR == -1)
        m_run.RCVR = m_run.ADCres == 4095 ? 6 : 1;
    if (oldVersion && m_run.DualSpecFile)
        m_run.RCVR = 5;

    const DisplayValues colours = m_host.displayValues();
    if (colours.FixedColorOffset != colours.FixedColorOffset2 || colours.ColorGain != colours.ColorGain2)
        m_host.setChecked(QStringLiteral("chkLinkControls"), false);
    m_host.setVisible(QStringLiteral("LBLCorrectionArray"), m_host.correction().CorrectionLoaded);
    m_host.SelectSpecMenu(m_run.RCVR);
    m_host.ClearScreenBuffer();

    const int64_t sweepBytes = m_run.geometry.SweepBytes;
    m_data.NumSweeps = static_cast<int32_t>((m_loadedFileLength - m_dataStart) / sweepBytes);
    if (m_data.NumSweeps < 2) {
        m_prompts.message(QStringLiteral("There are less than two sweeps of spectral data") + kCrLf +
                          QStringLiteral("in this file:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
                          QStringLiteral("Load is Aborted."));
        closingSteps();
        return false;
    }
    m_chart.LoadedSweepPeriod =
        (m_data.FileHeader.EndObTime - m_data.FileHeader.StartObTime) / m_data.NumSweeps;
    if (m_movieMode)
        m_data.NumSweeps = 0;

    m_chart.LeftSweep = 0;
    m_chart.SweepsPerColumn = 1.0;
    m_host.setCaption(QStringLiteral("txtSFactor"), QStringLiteral("1"));
    LoadChunk(0);
    showLoaded(path);
    loadCompanionFiles(path);
    closingSteps();
    return true;
}

// What a previous file or run left is cleared before the new file's values come in.
void SpsFile::resetForLoad() {
    m_run.NetworkRcvrIsDual = false;
    m_host.unloadDateEntryCharts();
    m_run.LoadingFile = true;
    getBlankHeaderInfo();

    m_host.resetRemoteColors();
    CorrectionArrays& corr = m_host.correction();
    corr.CorrectionLoaded = false;
    m_host.setVisible(QStringLiteral("LBLCorrectionArray"), false);
    m_data.TempNotesString.clear();
    m_run.DualSpecFile = false;
    m_host.setVisible(QStringLiteral("chkAvg"), false);
    m_host.setBanner(0, QString());
    m_host.setBanner(1, QString());
    m_run.ADCresOverRide = false;
    m_host.setVisible(QStringLiteral("picAvgBottom"), true);
    m_host.setVisible(QStringLiteral("picShowBottom"), true);
}

void SpsFile::showLoading(const QString& path) {
    if (m_movieMode) {
        m_host.setVisible(QStringLiteral("FrameView"), false);
        m_host.setStatus(QStringLiteral("Movie Mode... P to Pause   Escape to Quit"));
        m_shell.MoviePaused = false;
        m_host.setEnabled(QStringLiteral("mnuFile"), false);
        m_host.setEnabled(QStringLiteral("mnuOptions"), false);
        m_host.setEnabled(QStringLiteral("cmdConnect"), false);
        m_host.setEnabled(QStringLiteral("mnuChartNavigation"), false);
        m_host.setChecked(QStringLiteral("mnuChartNavigation"), false);
        m_host.setStatus(speedText(m_shell.MovieSpeed));
    } else {
        m_host.setStatus(path + QStringLiteral(" Loading... Please Wait"));
    }
    m_host.setVisible(QStringLiteral("cmdXsave"), false);
}

void SpsFile::takeHeaderAndNotes(const FileLayout& layout) {
    CorrectionArrays& corr = m_host.correction();
    m_data.FileHeader = layout.header;
    m_dataStart = layout.dataStart;
    const int channels = layout.header.NumChannels;
    corr.CorrectionFreqs = QVector<int32_t>(channels + 1, 0);
    corr.CorrectionArray = QVector<double>(channels + 1, 0.0);
    corr.CorrectionArray2 = QVector<double>(channels + 1, 0.0);
    m_data.TempNotesString = StripNotes(layout.notes);
}

void SpsFile::showLoaded(const QString& path) {
    m_host.setWindowCaption(m_shell.MainCaption + QStringLiteral("    File: ") + common::StripPath(path) +
                            QStringLiteral("   ") + state::fieldText(m_data.FileHeader.Observatory));
    if (m_movieMode) {
        m_host.setEnabled(QStringLiteral("cmdConnect"), true);
    } else {
        if (m_data.NumSweeps > 1) {
            m_host.setVisible(QStringLiteral("FrameView"), true);
            m_host.setChecked(QStringLiteral("mnuChartNavigation"), true);
        }
        m_host.setStatus(path + QStringLiteral(" Loaded"));
        m_host.AddtoLog(path + QStringLiteral(" Loaded"));
        m_host.setEnabled(QStringLiteral("mnuChartNavigation"), true);
        m_loadedFileName = path;
    }
    showOnChart();
}

// The calibration and annotation files beside the data file, and the first redraw.
void SpsFile::loadCompanionFiles(const QString& path) {
    const QString base = path.left(path.size() - 4);
    const QString calFile = base + QStringLiteral("-Cal.csv");
    const bool calibration = QFileInfo(calFile).isFile();
    if (calibration)
        m_host.LoadCalibrationFile(calFile);
    m_host.clearAnnotations();
    m_host.LoadAnnotationFile(base + QStringLiteral("-Annotations.csv"));
    if (!m_host.combineWindowOpen()) {
        m_host.updateAnnotationList();
        m_host.focusMainWindow();
    }
    m_host.DrawScrn();
    if (calibration)
        m_host.setStatus(QStringLiteral("Calibration File Loaded: ") + common::StripPath(calFile));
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
    m_movieMode = false;
    LoadDataFile();
}

void SpsFile::mnuLoadMovie_Click() {
    m_movieMode = true;
    m_host.setEnabled(QStringLiteral("cmdStart"), false);
    LoadDataFile();
    m_host.setEnabled(QStringLiteral("cmdStart"), true);
    m_movieMode = false;
}

// ---------------------------------------------------------------------------------------------
// Screenfuls and replay

void SpsFile::LoadChunk(int64_t firstSweep) {
    if (!m_loaded || !m_loaded->isOpen())
        return;
    buildChunk(std::max<int64_t>(firstSweep, 0), firstSweep == 0);
    if (!m_movieMode)
        m_host.showChunk(m_chunk);
}

void SpsFile::buildChunk(int64_t start, bool searchSync) {
    const state::SweepGeometry& g = m_run.geometry;
    const int sweepBytes = g.SweepBytes;
    const int values = g.NumSteps;
    RecordReader reader(*m_loaded, m_loadedFileLength);
    m_chunk = Chunk{};
    if (m_chart.SweepsPerColumn < 1.0)
        m_chart.SweepsPerColumn = 1.0;
    const double perColumn = m_chart.SweepsPerColumn;
    const int chartWidth = m_chart.ChartWidth;
    if (m_movieMode)
        m_host.setStatus(speedText(m_shell.MovieSpeed));
    else
        m_host.setStatus(QStringLiteral("Loading Data ...."));
    m_host.setBusyPointer(true);

    auto fits = [this](int64_t pos) { return recordFits(pos); };

    const auto first = firstRecordAt(reader, start, searchSync);
    if (!first) {
        m_host.setBusyPointer(false);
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
        if (!m_movieMode && pixelColumn < chartWidth) {
            ++pixelColumn;
            m_chunk.averages.append(averages);
        }
        if (sync0 != state::SweepGeometry::kSyncByte || sync1 != state::SweepGeometry::kSyncByte)
            break;
        if (!m_movieMode) {
            ++lastColumn;
            m_chunk.columns.append(record);
            if (lastColumn % 5 == 0) {
                m_host.setStatus(QStringLiteral("Loading Sweep ") + str(std::floor(lastColumn * perColumn)) +
                                 QStringLiteral(" of ") + str(std::floor(chartWidth * perColumn)) +
                                 QStringLiteral("  Please wait.."));
            }
            // Columns fill the screen buffer from its first entry, so a file shorter than the
            // chart ends with its last sweep in column NumSweeps.
            if (lastColumn == m_data.NumSweeps || lastColumn == chartWidth || atEnd)
                break;
        } else {
            if (m_run.EscPressed)
                break;
            while (m_shell.MoviePaused && !m_run.EscPressed && !m_run.Quitting)
                m_host.waitMs(10);
            m_host.replaySweep(record);
            ++m_data.NumSweeps;
            m_host.waitMs(m_shell.MovieSpeed * 10);
            if (atEnd || m_run.Quitting)
                break;
        }
    }
    m_chunk.LastColumn = lastColumn;
    m_host.setBusyPointer(false);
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
                                      str(start) + kCrLf + m_loaded->errorString() + kCrLf +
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
    int64_t p = start * sweepBytes + m_dataStart;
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
    if (p != m_dataStart) {
        m_dataStart = p;
        // Whole records from the true start only: a save of the file never reads past its end.
        if (!m_movieMode)
            m_data.NumSweeps = static_cast<int32_t>(
                std::min<int64_t>(m_data.NumSweeps, (m_loadedFileLength - p) / sweepBytes));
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
    return pos >= 0 && pos <= m_loadedFileLength - m_run.geometry.SweepBytes;
}

bool SpsFile::movieKeyUp(MovieKey key) {
    if (!m_movieMode)
        return false;
    if (m_shell.MoviePaused && !m_run.EscPressed)
        m_shell.MoviePaused = false;
    if (key == MovieKey::P) {
        if (!m_run.EscPressed)
            m_shell.MoviePaused = true;
    } else if (key == MovieKey::Left || key == MovieKey::Right) {
        m_shell.MovieSpeed = std::clamp(m_shell.MovieSpeed + (key == MovieKey::Left ? 1 : -1), 0, 9);
        m_host.setStatus(speedText(m_shell.MovieSpeed));
    }
    return true;
}

}  // namespace spectrograph::datafiles
