/*
 * Gathers the program's settings into the notes block of a data file and, in the other direction,
 * applies the entries of such a block to the program. Writing fills a NotesSnapshot that
 * buildNotes turns into bytes. Reading splits the block, matches each raw entry to a key and sends
 * it through applyEntry to a handler for its group, which updates the run, data, chart or
 * controls. Entries are applied in block order, and that order matters: an empty receiver entry is
 * resolved from the dual mark and ADC resolution already applied.
 */
#include "spectrograph/datafiles/sps_notes.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"

#include <QFileInfo>

#include <cmath>

namespace spectrograph::datafiles {

namespace {

// A banner in the notes: the characters written as bytes 0xFE and 0xFF, which end entries and
// sweep records, become "?".
QString bannerNoteText(QString text) {
    for (QChar& c : text) {
        if (c.unicode() == 0xFE || c.unicode() == 0xFF)
            c = u'?';
    }
    return text;
}

QString str(double value) {
    return common::strText(value);
}

}  // namespace

// Everything an entry may change, bundled as references so that the static handlers need no object
// of their own. It is built for one call and must not outlive the SpsNotes it points into.
struct SpsNotes::NotesTargets {
    state::RunState& run;
    state::CurrentData& data;
    state::RunTimes& times;
    QStringList& clockMsgs;
    state::ControlSurface& controls;
    state::RunCommands& commands;
    state::DisplayState& chart;
    state::ChartColours& colours;
    SpsNotes& notes;
};

SpsNotes::SpsNotes(state::RunState& run, state::ShellState& shell, state::ShellOptions& options,
                   state::DisplayState& chart, state::CurrentData& data, state::RunTimes& times,
                   state::SaveState& save, state::ControlSurface& controls, state::RunCommands& commands,
                   state::ChartBanners& banners, state::ChartColours& colours)
    : m_run(run),
      m_shell(shell),
      m_options(options),
      m_chart(chart),
      m_data(data),
      m_times(times),
      m_save(save),
      m_controls(controls),
      m_commands(commands),
      m_banners(banners),
      m_colours(colours) {}

void SpsNotes::setBanner(int which, const QString& text) {
    // Any value other than 1 is stored as the top banner, so the index cannot leave the two slots.
    m_options.BannerInUse[which == 1 ? 1 : 0] = text;
    m_banners.DrawBanner(which);
}

QByteArray SpsNotes::GetModifiedNotes(int64_t sweeps) {
    // This changes the run state itself, not just the snapshot, and must come before the snapshot
    // copies the mark below.
    if (m_run.liveTwoReceivers())
        m_run.DualSpecFile = true;
    // Every build of the notes (live header, export, saved file) passes here: the notice is put
    // ahead of the notes once.
    static const QByteArray kClientNotice =
        "Data received in client mode. May not be suitable for archiving.\r\n\r\n";
    // The notice goes into the stored notes, so later builds find it at the front and leave it
    // alone.
    if (m_run.isClientMode() && !m_data.TempNotesString.startsWith(kClientNotice))
        m_data.TempNotesString.prepend(kClientNotice);
    const state::CorrectionState& corr = m_run.correction;
    NotesSnapshot s;
    s.freeNotes = m_data.TempNotesString;
    // Both ends of a view save are included: sweeps 10 to 19 give 19 - 10 + 1 = 10, and the
    // argument is ignored.
    s.sweeps = m_save.SaveView ? m_save.EndSave - m_save.StartSave + 1 : sweeps;
    s.lowF = m_run.LowF;
    s.hiF = m_run.HiF;
    s.numChannels = m_run.geometry.NumChannels;
    s.dual = m_run.DualSpecFile;
    s.adcRes = m_run.ADCres;
    s.banner0 = bannerNoteText(m_options.BannerInUse[0]);
    s.banner1 = bannerNoteText(m_options.BannerInUse[1]);
    s.antennaType = m_data.AntennaType;
    s.antennaAzimuth = m_data.AntennaAzimuth;
    s.antennaElevation = m_data.AntennaElevation;
    s.antennaPolarization0 = m_data.AntennaPolarization0;
    s.antennaPolarization1 = m_data.AntennaPolarization1;
    s.rcvr = m_run.RCVR;
    // Only a bare name is of use in the notes, because colorFilePath refuses one with a folder
    // separator when the entry is read back.
    s.colorFileName = common::StripPath(m_chart.ColorFileName);
    s.fixedColorOffset = m_chart.FixedColorOffset;
    s.fixedColorOffset2 = m_chart.FixedColorOffset2;
    s.colorGain = m_chart.ColorGain;
    s.colorGain2 = m_chart.ColorGain2;
    s.correctionLoaded = corr.CorrectionLoaded;
    // In client mode the correction file's name is replaced by a fixed text, while the loaded flag
    // and the arrays are still copied.
    s.correctionFileName = m_run.isClientMode() ? QStringLiteral("Not Local") : corr.CorrectionFileName;
    s.correctionFreqs = QVector<int32_t>(corr.CorrectionFreqs.begin(), corr.CorrectionFreqs.end());
    s.correctionArray = QVector<double>(corr.CorrectionArray.begin(), corr.CorrectionArray.end());
    s.correctionArray2 = QVector<double>(corr.CorrectionArray2.begin(), corr.CorrectionArray2.end());
    s.writeCorrection2 = m_run.liveTwoReceivers();
    s.clockMsgs = m_shell.ClockMsgs;
    return buildNotes(s);
}

QByteArray SpsNotes::StripNotes(const QByteArray& notes) {
    m_shell.LastNamedRoutine = QStringLiteral("StripNotes");
    const SplitNotes split = splitNotes(notes);
    // Notes without a block leave the receiver, the settings and the controls as they were.
    if (!split.hasBlock)
        return split.freeNotes;
    // The receiver of earlier data must not carry over: without a usable RCVR entry the value
    // stays at -1.
    m_run.RCVR = -1;
    NotesTargets t{m_run,   m_data,    m_times, m_shell.ClockMsgs, m_controls, m_commands,
                   m_chart, m_colours, *this};
    for (const QByteArray& raw : split.entries) {
        // An entry that matches no known key is skipped, and the rest of the block is still
        // applied.
        if (const auto e = matchEntry(raw, mainWindowKeys()))
            applyEntry(*e, t);
    }
    return split.freeNotes;
}

// Applies one entry outside a whole block. Unlike StripNotes it does not reset the receiver first,
// so an empty RCVR entry is resolved against the dual mark and ADC resolution now in force.
void SpsNotes::ApplyNoteEntry(const QByteArray& entry) {
    QByteArray e = entry;
    if (e.endsWith(kEntryEnd))
        e.chop(1);
    // An entry of two end marks still holds one after the chop, and it counts as empty as well.
    if (e.isEmpty() || e == QByteArray(1, kEntryEnd))
        return;
    NotesTargets t{m_run,   m_data,    m_times, m_shell.ClockMsgs, m_controls, m_commands,
                   m_chart, m_colours, *this};
    if (const auto m = matchEntry(e, mainWindowKeys()))
        applyEntry(*m, t);
}

QString SpsNotes::colorFilePath(const QByteArray& name) const {
    // A name inside the colour-table folder, never a path out of it.
    const QString file = common::fromWindows1252(name);
    // The name comes from the file's notes, so both kinds of separator and the two dot names are
    // refused. The empty result tells applyEntry to load nothing.
    if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') || file == u"." || file == u"..")
        return {};
    QString dir = m_shell.ColorFilesDir;
    if (dir.isEmpty())
        dir = m_shell.SupportDir + QStringLiteral("/Color Files/");
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + file;
}

void SpsNotes::applyEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    switch (entry.key) {
        // These keys are recognised but change nothing when a file is read.
        case NoteKey::LoggedUsingUT:
        case NoteKey::STEPS:
        case NoteKey::CORRECTIONFILENAME:
            break;
        case NoteKey::SWEEPS:
        case NoteKey::LOWF:
        case NoteKey::HIF:
        case NoteKey::DUALSPECFILE:
        case NoteKey::ADCRES:
            applyRunEntry(entry, t);
            break;
        case NoteKey::BANNER0:
            t.notes.setBanner(0, common::fromWindows1252(v));
            break;
        case NoteKey::BANNER1:
            t.notes.setBanner(1, common::fromWindows1252(v));
            break;
        case NoteKey::ANTENNAPOLARIZATION0:
        case NoteKey::ANTENNAPOLARIZATION1:
        case NoteKey::ANTENNAAZIMUTH:
        case NoteKey::ANTENNAELEVATION:
        case NoteKey::ANTENNATYPE:
            applyAntennaEntry(entry, t);
            break;
        case NoteKey::CLOCKMSG:
            t.clockMsgs.append(common::fromWindows1252(clockMessage(v)));
            break;
        case NoteKey::RCVR:
            applyReceiverEntry(v, t);
            break;
        case NoteKey::COLORFILE: {
            QString path = t.notes.colorFilePath(v);
            // A colour file named in the notes may not exist on this machine; the colours in use
            // then stay.
            if (!path.isEmpty() && QFileInfo(path).isFile())
                t.colours.LoadColorFile(path);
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

// The sweep count, the band, the dual mark and the ADC resolution.
void SpsNotes::applyRunEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    // Converts to a 32-bit integer with a status. Each case below tests it, so a value that does
    // not convert leaves the old setting and its caption alone.
    auto wholeNumber = [](double x) { return common::toInt32(x); };
    switch (entry.key) {
        case NoteKey::SWEEPS:
            if (const auto n = wholeNumber(noteNumber(v)); n.ok())
                t.times.sweeps = *n;
            break;
        case NoteKey::LOWF:
            if (const auto n = wholeNumber(noteFrequency(v)); n.ok()) {
                t.run.LowF = *n;
                // The band limits are kept as whole numbers and shown divided by a million:
                // 18000000 appears as 18.
                t.controls.setCaption(ControlId::txtLowF, str(t.run.LowF / 1e6));
            }
            break;
        case NoteKey::HIF:
            if (const auto n = wholeNumber(noteFrequency(v)); n.ok()) {
                t.run.HiF = *n;
                t.controls.setCaption(ControlId::txtHiF, str(t.run.HiF / 1e6));
            }
            break;
        case NoteKey::DUALSPECFILE:
            // Any text other than TRUE, in whatever letter case, clears the mark, including an
            // empty value.
            t.run.DualSpecFile = v.trimmed().toUpper() == "TRUE";
            break;
        case NoteKey::ADCRES:
            if (const auto n = wholeNumber(noteNumber(v)); n.ok()) {
                t.run.ADCres = *n;
                t.controls.setCaption(ControlId::LBLADCres,
                                      QStringLiteral("ADC resolution: ") + str(t.run.ADCres));
                t.run.ADCresOverRide = true;
            }
            break;
        default:
            break;
    }
}

void SpsNotes::applyAntennaEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    switch (entry.key) {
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
        default:
            break;
    }
}

// An empty receiver entry falls back on the dual mark and the ADC resolution read before it.
void SpsNotes::applyReceiverEntry(const QByteArray& v, NotesTargets& t) {
    if (v.isEmpty()) {
        // The dual mark wins over the ADC resolution. With neither the mark nor a resolution of
        // 1024 or 4095, the receiver stays as it was, which is -1 during StripNotes unless an
        // earlier entry set it.
        if (t.run.DualSpecFile) {
            t.run.setDataKind(state::ReceiverKind::DPS);
        } else if (t.run.ADCres == 1024) {
            t.controls.setCaption(ControlId::LBLADCres,
                                  QStringLiteral("ADC resolution: ") + str(t.run.ADCres));
            t.run.setDataKind(state::ReceiverKind::FS200);
        } else if (t.run.ADCres == 4095) {
            t.run.setDataKind(state::ReceiverKind::FSX12);
        }
    } else if (const auto n = common::toInt32(noteNumber(v)); n.ok()) {
        t.run.RCVR = *n;
    }
    // The menu follows the receiver on every path, also when the entry gave no usable number.
    t.commands.SelectSpecMenu(t.run.RCVR);
}

void SpsNotes::applyColourEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    if (entry.key == NoteKey::COLOROFFSET0 || entry.key == NoteKey::COLOROFFSET1) {
        QByteArray text = v;
        while (text.startsWith(' '))
            text.remove(0, 1);
        const auto remote = common::toInt16(noteNumber(text));
        // An offset that does not fit 16 bits is dropped here, before the offset in use or the
        // remote copy changes, so the two stay in step.
        if (!remote.ok())
            return;
        // The entry keys count from 0 but the colour calls count from 1: COLOROFFSET0 is offset 1
        // and COLOROFFSET1 is offset 2.
        const int which = entry.key == NoteKey::COLOROFFSET0 ? 1 : 2;
        // The offset slider, box and setting, and the remote copy for "Reset Color to Remote
        // Server or File".
        t.colours.SetColorOffset(common::val(QStringView(common::fromWindows1252(text))), which);
        (which == 2 ? t.chart.RemoteColorOffset2 : t.chart.RemoteColorOffset) = *remote;
        if (which == 1)
            t.controls.setVisible(ControlId::mnuResetColortoRemote, true);
        return;
    }
    const double g = noteNumber(v);
    // The limit lies just under the largest float, about 3.4028e38. A double beyond the float
    // range has no defined conversion, and a NaN would pass the size test alone, hence the
    // separate finite test.
    if (!std::isfinite(g) || std::fabs(g) > 3.4e38)
        return;
    // A gain is a single-precision number.
    const float gain = static_cast<float>(g);
    if (entry.key == NoteKey::COLORGAIN0)
        t.colours.SetColorGain(gain);
    else
        t.colours.SetColorGain2(gain);
}

void SpsNotes::applyCorrectionEntry(const NoteEntry& entry, NotesTargets& t) {
    const QByteArray& v = entry.value;
    state::CorrectionState& corr = t.run.correction;
    // A CAX1 entry by itself marks the correction as loaded and shows its label; CAXF and CAX2
    // entries only fill in values.
    if (entry.key == NoteKey::CAX1) {
        corr.CorrectionLoaded = true;
        t.controls.setVisible(ControlId::LBLCorrectionArray, true);
    }
    const auto pair = indexPair(v);
    if (!pair)
        return;
    const auto index = common::toInt32(pair->index);
    // The sign is tested here because the bounds checks below cast to size_t, where a negative
    // index would become a huge one.
    if (!index.ok() || *index < 0)
        return;
    const int i = *index;
    if (entry.key == NoteKey::CAXF) {
        const auto f = common::toInt32(pair->value);
        // The arrays are never grown from the notes: an index at or past the end is ignored, so
        // with 300 places index 299 is stored and 300 is not.
        if (f.ok() && static_cast<size_t>(i) < corr.CorrectionFreqs.size())
            corr.CorrectionFreqs[i] = *f;
    } else if (entry.key == NoteKey::CAX1) {
        if (static_cast<size_t>(i) < corr.CorrectionArray.size())
            corr.CorrectionArray[i] = pair->value;
    } else if (static_cast<size_t>(i) < corr.CorrectionArray2.size()) {
        corr.CorrectionArray2[i] = pair->value;
    }
}

void SpsNotes::getBlankHeaderInfo() {
    m_data.takeBlankHeader();
}

}  // namespace spectrograph::datafiles
