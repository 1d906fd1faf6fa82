/*
 * Holds the header editor's texts and turns them into header fields and back. Opening copies the
 * shared working header into a private one and fills the boxes; typing, rate entry and templates
 * then change only the boxes and private members, and OK checks the times before writing
 * everything to the shared state in one go. Times are kept twice, as rounded text and as the exact
 * value behind it, so an untouched row loses nothing. Channel count, sweep count and dual flag can
 * change only during a recovery, since for loaded data they describe what is already there.
 */
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/state/folder_settings.h"

#include "common/text_1252.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/lat_lng.h"
#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/data_file_settings.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/datafiles/sps_reader.h"

#include <QFile>

#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Receiver {
    const char* name;
    int32_t code;
};
// The order is the one the list shows, not that of the codes. Both lookups search the table, so an
// entry can move without changing its code, but each name and each code must stay unique.
constexpr Receiver kReceivers[] = {
    {"FS200", 0}, {"FSX - 10 bit", 1}, {"FSX - 12 bit", 6},      {"FSX - 12 bit switching", 8},
    {"SDR14", 2}, {"Ondrel / TCP", 7}, {"RTL Wide Spectrum", 9}, {"SDRPlay", 10},
    {"DPS", 5},
};

QString shown(const QByteArray& field) {
    // Works on a copy, so the header's own bytes keep their NULs; each NUL becomes one blank and
    // the text keeps its length.
    QByteArray text = field;
    text.replace('\0', ' ');
    return QString::fromLatin1(text);
}

QByteArray stored(const QString& text, int width) {
    return state::blankPadded(text.toLatin1(), width);
}

QString rateText(double rate) {
    return QString::number(rate, 'f', 6);
}

// A span of days as hours, minutes and seconds; spans of more than a day keep their hours.
QString spanText(double days) {
    // Rounding once to whole milliseconds, before the split, lets every carry come out right: 1.5
    // days is 129600000 ms and shows as 36:00:00.000. The sign is dropped, so only the size of the
    // span is shown.
    const auto ms = static_cast<int64_t>(std::llround(std::abs(days) * 86'400'000.0));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

int32_t roundedInt(double value) {
    // A value that cannot be converted counts as 0, so callers need no error path.
    return common::toInt32(value).valueOr(0);
}

const char* const kDefaultAntennas[] = {"Dipole", "Dual Dipole", "TFD2", "TFD4", "TFD8", "LWA2", "LWA4"};

}  // namespace

QByteArray defaultAntennaListBytes() {
    QByteArray lines;
    for (const char* name : kDefaultAntennas)
        lines += QByteArray(name) + "\r\n";
    return lines;
}

const QStringList& receiverNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Receiver& r : kReceivers)
            out << QString::fromLatin1(r.name);
        return out;
    }();
    return names;
}

QString DisplayRcvr(int32_t code) {
    for (const Receiver& r : kReceivers)
        if (r.code == code)
            return QString::fromLatin1(r.name);
    return QStringLiteral("unknown");
}

int32_t ReadRcvr(const QString& name) {
    for (const Receiver& r : kReceivers)
        if (name == QLatin1String(r.name))
            return r.code;
    // Names must match exactly, case included; any other text gives -1, a code that no table entry
    // uses.
    return -1;
}

DateBoxes dateBoxesOf(double dateValue) {
    // Rounding happens on the whole date value, before it is split, so the fields agree with each
    // other. The zero padding matters too: rowTime compares these texts, and a typed 5 does not
    // equal a shown 05.
    const common::DateFields f = common::fieldsFromDate(dateValue, common::TimeRounding::Second);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return {QStringLiteral("%1").arg(f.year, 4, 10, QLatin1Char('0')),
            two(f.month),
            two(f.day),
            two(f.hour),
            two(f.minute),
            two(f.second)};
}

double dateValueOf(const DateBoxes& row) {
    auto whole = [&](int i) {
        return roundedInt(common::roundHalfEven(common::ValPoint(row[static_cast<size_t>(i)])));
    };
    const double day = common::dateSerial(whole(0), whole(1), whole(2));
    // Hours and minutes need no range check, because they are summed as seconds: 0 h 90 min and 1
    // h 30 min both give 5400 s, or 0.0625 day. Only the seconds box is read without rounding.
    const double time = (whole(3) * 3600.0 + whole(4) * 60.0 + common::ValPoint(row[5])) / 86400.0;
    return day + time;
}

QStringList readAntennaList(const QByteArray& bytes) {
    QStringList out;
    QString field;
    bool quoted = false;
    auto endField = [&] {
        if (!field.isEmpty())
            out << field;
        field.clear();
        // Forgetting the quote state here confines an unclosed quote to its own line, since a line
        // end closes a field even inside quotes. A line holding "North, long",TFD2 gives the two
        // names North, long and TFD2.
        quoted = false;
    };
    for (const QChar c : common::fromWindows1252(bytes)) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\n' || (c == u',' && !quoted)) {
            endField();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // The last name may have no line end after it and would be lost without this call; after a
    // final line end the field is empty and nothing is added.
    endField();
    // A field is read without the blanks around it, as a list input reads it.
    QStringList trimmed;
    for (const QString& f : std::as_const(out))
        if (!f.trimmed().isEmpty())
            trimmed << f.trimmed();
    return trimmed;
}

HeaderEditor::HeaderEditor(HeaderEditTargets targets, platform::SettingsStore& settings,
                           platform::UserPrompts& prompts, const state::ShellState& shell)
    : m_t(targets), m_settings(settings), m_prompts(prompts), m_shell(shell) {}

void HeaderEditor::loadAntennaList() {
    m_antennas.clear();
    const QString& path = m_shell.AntennaListPath;
    QFile file(path);
    if (!file.exists()) {
        m_prompts.message(QStringLiteral("Could not find file ") + path + kCrLf +
                          QStringLiteral("Creating one..."));
        // If the file cannot be created the list stays empty and the editor still opens. Otherwise
        // the new file is read back below like any other, so the default names take the same path
        // as a station's own.
        if (!platform::writeFileAtomically(path, defaultAntennaListBytes()).ok())
            return;
    }
    // At most 1048576 bytes are read, which bounds the memory an unexpectedly large file can take.
    if (file.open(QIODevice::ReadOnly))
        m_antennas = readAntennaList(file.read(1 << 20));
}

void HeaderEditor::open(HeaderEditMode mode, bool inhibitEdits, const QString& fileLabel, int32_t sweeps) {
    m_mode = mode;
    m_sweeps = sweeps;
    m_inhibitEdits = inhibitEdits;
    m_editing = false;
    // A value left from a template in an earlier session of the editor must not reach the run
    // state with this session's OK.
    m_templateAdcRes.reset();
    m_boxes = HeaderBoxes{};
    m_boxes.FileLabel = fileLabel;
    loadAntennaList();

    // LoadBoxes
    m_headerChanged = false;
    // All edits go to this private copy; the shared WorkHeader is not touched until OK, which is
    // what lets Cancel do almost nothing.
    m_work = m_t.data.WorkHeader;
    m_boxes.start = dateBoxesOf(m_work.StartObTime);
    // The boxes show whole seconds only, so the exact value is remembered beside them for rowTime.
    m_startShown = m_work.StartObTime;
    m_finishShown.reset();
    // Without an end after the start, the finish row stays blank. That blank year is what later
    // makes a template estimate a finish and makes OK refuse to close.
    if (m_work.EndObTime > m_work.StartObTime) {
        m_boxes.finish = dateBoxesOf(m_work.EndObTime);
        m_finishShown = m_work.EndObTime;
    }
    m_boxes.Lat = common::strText(m_work.Latitude);
    m_boxes.Lng = common::strText(m_work.Longitude);
    m_boxes.Author = shown(m_work.Author);
    m_boxes.Location = shown(m_work.Location);
    m_boxes.Observatory = shown(m_work.Observatory);
    m_boxes.Version = shown(m_work.Version);
    m_boxes.Steps = QString::number(m_t.run.geometry.NumChannels);
    m_boxes.NumSweeps = common::strText(m_sweeps);
    m_boxes.HiF = common::strText(m_t.run.HiF / 1'000'000.0);
    m_boxes.LowF = common::strText(m_t.run.LowF / 1'000'000.0);
    m_boxes.Notes = QString::fromLatin1(m_t.data.TempNotesString);
    m_isDual = m_t.run.DualSpecFile;
    m_boxes.Dual = m_isDual ? QStringLiteral("Dual") : QStringLiteral("Single");
    m_spanDays = m_work.EndObTime - m_work.StartObTime;
    double rate = 0;
    if (m_spanDays > 0) {
        // Sweeps per second: 3600 sweeps over 1/24 day, which is 3600 s, give a rate of 1. The
        // test above keeps a zero or negative span out of the division.
        rate = m_sweeps / (m_spanDays * 86400.0);
        m_boxes.Rate = rateText(rate);
        m_boxes.Duration = spanText(m_spanDays);
    }
    m_boxes.Rcvr = DisplayRcvr(m_t.run.RCVR);
    m_boxes.Az = common::strText(m_t.data.AntennaAzimuth);
    m_boxes.El = common::strText(m_t.data.AntennaElevation);
    m_boxes.Antenna = m_t.data.AntennaType;
    m_boxes.Pol0 = m_t.data.AntennaPolarization0;
    m_boxes.Pol1 = m_t.data.AntennaPolarization1;
    m_boxes.Banner0 = m_t.banners[0];
    m_boxes.Banner1 = m_t.banners[1];
    if (rate > 0) {
        m_boxes.Duration = QStringLiteral("Duration: ") + spanText(m_spanDays);
    } else {
        m_prompts.message(QStringLiteral("The end time of the observation is unknown.") + kCrLf +
                          QStringLiteral("The number of sweeps (spectra) is calculated ") +
                          m_boxes.NumSweeps + kCrLf +
                          QStringLiteral("If the sweep period is known an end time can be calculated."));
    }
}

void HeaderEditor::cmdEdit_Click() {
    if (!m_inhibitEdits)
        m_editing = true;
}

void HeaderEditor::typed(QString HeaderBoxes::*field, const QString& text) {
    if (!m_editing)
        return;
    // Steps and sweep count need more than edit mode, namely a recovery, so they are checked apart
    // from the other boxes.
    const bool count = field == &HeaderBoxes::Steps || field == &HeaderBoxes::NumSweeps;
    if (count && !countsEditable())
        return;
    m_boxes.*field = text;
    // The rate is only a means to work out the finish time and OK does not store it, so typing it
    // alone does not mark the header as changed.
    if (field != &HeaderBoxes::Rate)
        m_headerChanged = true;
}

void HeaderEditor::typedDate(bool finish, int index, const QString& text) {
    // The index comes from the form and addresses a six-element row, so anything outside 0 to 5 is
    // ignored.
    if (!m_editing || index < 0 || index > 5)
        return;
    (finish ? m_boxes.finish : m_boxes.start)[static_cast<size_t>(index)] = text;
    m_headerChanged = true;
}

void HeaderEditor::chosen(QString HeaderBoxes::*field, const QString& text) {
    if (m_editing)
        m_boxes.*field = text;
}

double HeaderEditor::rowTime(bool finish) const {
    const DateBoxes& row = finish ? m_boxes.finish : m_boxes.start;
    const std::optional<double>& shown = finish ? m_finishShown : m_startShown;
    // Reading the row back would lose part of a second. A start of 10:00:00.4 shows as 10:00:00,
    // and as long as the boxes still say so the .4 is returned; once any box differs, the typed
    // texts count instead.
    if (shown && row == dateBoxesOf(*shown))
        return *shown;
    return dateValueOf(row);
}

void HeaderEditor::showFinish(double value) {
    m_boxes.finish = dateBoxesOf(value);
    // Remembered so that rowTime returns the calculated finish exactly, not the one rounded to the
    // second for display.
    m_finishShown = value;
    if (m_editing)
        m_headerChanged = true;
}

void HeaderEditor::CalcPeriod() {
    m_work.StartObTime = rowTime(false);
    m_work.EndObTime = rowTime(true);
    m_spanDays = m_work.EndObTime - m_work.StartObTime;
    // Equal times would mean a division by zero. The rate and duration texts then stay as they
    // were, though m_work has already taken both times.
    if (m_spanDays == 0)
        return;
    const double rate = common::ValPoint(m_boxes.NumSweeps) / (m_spanDays * 86400.0);
    m_boxes.Rate = rateText(rate);
    m_boxes.Duration = QStringLiteral("Duration: ") + spanText(m_spanDays);
}

void HeaderEditor::rateEntry() {
    // An empty box asks for the rate to be worked out from the times first; the result then runs
    // through the same steps as a typed rate.
    if (m_boxes.Rate.trimmed().isEmpty())
        CalcPeriod();
    const double rate = common::ValPoint(m_boxes.Rate);
    // Written as a negated comparison so that NaN is refused along with zero and negative rates,
    // none of which gives a usable span.
    if (!(rate > 0))
        return;
    // Count over rate is seconds, then days: 7200 sweeps at 2 a second last 3600 s, or 1/24 day.
    m_spanDays = (common::ValPoint(m_boxes.NumSweeps) / rate) / 86400.0;
    // RateChange
    m_work.EndObTime = m_work.StartObTime + m_spanDays;
    showFinish(m_work.EndObTime);
}

void HeaderEditor::LBLDual_Click() {
    if (!countsEditable())
        return;
    // A dual sweep holds two values per channel, so the same data make twice as many single
    // sweeps: 500 dual become 1000 single. Going back halves the count, and an odd one leaves a
    // fraction that OK rounds to a whole number.
    const double sweeps = common::ValPoint(m_boxes.NumSweeps);
    if (m_isDual) {
        m_isDual = false;
        m_boxes.Dual = QStringLiteral("Single");
        m_boxes.NumSweeps = common::strText(sweeps * 2);
    } else {
        m_isDual = true;
        m_boxes.Dual = QStringLiteral("DUAL");
        m_boxes.NumSweeps = common::strText(sweeps / 2);
    }
    m_headerChanged = true;
}

void HeaderEditor::cmdTemplate_Click() {
    const QString lastDir = state::lastLoadDir(m_settings, m_shell.DataDirectory + u'/');
    const QString chosenPath = m_prompts.openFileName(
        QStringLiteral("Load Data File to extract header fields."), lastDir,
        QStringLiteral("Zidizedaduve data (*.sps);;Zidizedaduve Recovery file (*.spt);;Any (*)"));
    if (chosenPath.isEmpty())
        return;
    state::storeLastLoadDir(m_settings, common::StripFileName(chosenPath));

    state::SpsHeader header;
    const QByteArray notes = readTemplate(chosenPath, header);
    const SplitNotes split = splitNotes(notes);
    setTemplateBox(&HeaderBoxes::Notes, QString::fromLatin1(split.freeNotes));
    for (const QByteArray& raw : split.entries) {
        if (const auto entry = matchEntry(raw, headerEditorKeys()))
            applyTemplateEntry(entry->key, entry->value);
    }
    // Must follow the loop above, because the estimate needs the sweep count that the template's
    // SWEEPS entry supplies. A finish already present is left alone.
    if (m_boxes.finish[0].trimmed().isEmpty())
        estimateFinish(header);
}

QByteArray HeaderEditor::readTemplate(const QString& path, state::SpsHeader& header) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto decoded = state::SpsHeader::decode(file.read(state::SpsHeader::kBytes));
    // On this failure, as when the file cannot be opened, the caller's header keeps its initial
    // values and the notes come back empty.
    if (!decoded.ok())
        return {};
    header = *decoded;
    // The notes never run past the end of the file (a recovery file has no header at all).
    const int64_t room = std::max<int64_t>(file.size() - state::SpsHeader::kBytes, 0);
    // The smallest of three limits wins: a NotesLength of 5000 with 1200 bytes left in the file
    // reads 1200, and a negative one reads nothing.
    const int64_t length = std::min<int64_t>(
        {std::max<int32_t>(header.NotesLength, 0), room, static_cast<int64_t>(kMaxSpsNotesBytes)});
    return file.read(length);
}

void HeaderEditor::setTemplateBox(QString HeaderBoxes::*field, const QString& text) {
    m_boxes.*field = text;
    if (m_editing)
        m_headerChanged = true;
}

void HeaderEditor::applyTemplateEntry(NoteKey key, const QByteArray& value) {
    // A template describes another file, so its channel count and dual flag are taken only in a
    // recovery, where this file's own may be unknown.
    const bool counts = m_mode == HeaderEditMode::Recovery;
    const QString text = QString::fromLatin1(value);
    switch (key) {
        case NoteKey::SWEEPS:
            // Kept apart from the NumSweeps box: it is the template's count, used only to work out
            // the template's sweep rate.
            m_templateSweeps = static_cast<int64_t>(noteNumber(value));
            break;
        case NoteKey::LOWF:
            setTemplateBox(&HeaderBoxes::LowF, common::strText(noteFrequency(value) / 1'000'000.0));
            break;
        case NoteKey::HIF:
            setTemplateBox(&HeaderBoxes::HiF, common::strText(noteFrequency(value) / 1'000'000.0));
            break;
        case NoteKey::STEPS:
            if (counts)
                setTemplateBox(&HeaderBoxes::Steps, common::strText(noteNumber(value)));
            break;
        case NoteKey::DUALSPECFILE:
            if (counts) {
                m_isDual = text.trimmed().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
                m_boxes.Dual = m_isDual ? QStringLiteral("Dual") : QStringLiteral("Single");
            }
            break;
        case NoteKey::ADCRES:
            // There is no box for this value, so it waits here until OK stores it or Cancel drops
            // it.
            m_templateAdcRes = roundedInt(noteNumber(value));
            break;
        case NoteKey::BANNER0:
            setTemplateBox(&HeaderBoxes::Banner0, text);
            break;
        case NoteKey::BANNER1:
            setTemplateBox(&HeaderBoxes::Banner1, text);
            break;
        case NoteKey::ANTENNAPOLARIZATION0:
            setTemplateBox(&HeaderBoxes::Pol0, text);
            break;
        case NoteKey::ANTENNAPOLARIZATION1:
            setTemplateBox(&HeaderBoxes::Pol1, text);
            break;
        case NoteKey::ANTENNAAZIMUTH:
            setTemplateBox(&HeaderBoxes::Az, text);
            break;
        case NoteKey::ANTENNAELEVATION:
            setTemplateBox(&HeaderBoxes::El, text);
            break;
        case NoteKey::ANTENNATYPE:
            setTemplateBox(&HeaderBoxes::Antenna, text);
            break;
        default:
            break;
    }
}

// No finish time given: one from the template's sweep rate and this file's sweep count.
void HeaderEditor::estimateFinish(const state::SpsHeader& templateHeader) {
    const double spanSeconds = (templateHeader.EndObTime - templateHeader.StartObTime) * 86400.0;
    // For example, a template with 3600 sweeps in 1800 s has a rate of 2 and a period of 0.5 s, so
    // a file of 1200 sweeps is given 600 s. The zero tests keep both divisions defined.
    const double rate = spanSeconds != 0 ? m_templateSweeps / spanSeconds : 0.0;
    const double period = rate != 0 ? 1.0 / rate : 0.0;
    m_boxes.Rate = QString::number(rate, 'f', 3);
    m_work.EndObTime = m_work.StartObTime + period * common::ValPoint(m_boxes.NumSweeps) / 86400.0;
    m_boxes.finish = dateBoxesOf(m_work.EndObTime);
    // Has to be set before CalcPeriod below, which reads the finish through rowTime and would
    // otherwise get a time rounded to the second.
    m_finishShown = m_work.EndObTime;
    m_headerChanged = true;
    CalcPeriod();
    m_prompts.message(QStringLiteral("A stop time has been calculated based on a sample rate of ") +
                      m_boxes.Rate + QStringLiteral("sweeps per second."));
}

bool HeaderEditor::cmdOK_Click() {
    // With edits inhibited the window may close, but nothing is written, not even unchanged
    // values.
    if (m_inhibitEdits)
        return true;
    const double start = rowTime(false);
    const double finish = rowTime(true);
    // Checked before the first assignment, so a refused OK leaves the shared state and m_work as
    // they were and the user can go on editing.
    if (m_boxes.finish[0].trimmed().isEmpty() || !(finish > start)) {
        m_prompts.message(QStringLiteral("The finish time must be after the start time."));
        return false;
    }
    m_work.StartObTime = start;
    m_work.EndObTime = finish;
    m_work.Location = stored(m_boxes.Location, state::SpsHeader::kLocationWidth);
    m_work.Observatory = stored(m_boxes.Observatory, state::SpsHeader::kObservatoryWidth);
    m_work.Version = stored(m_boxes.Version, state::SpsHeader::kVersionWidth);
    m_work.Author = stored(m_boxes.Author, state::SpsHeader::kAuthorWidth);
    m_work.Latitude = common::ValPoint(m_boxes.Lat);
    m_work.Longitude = common::ValPoint(m_boxes.Lng);
    m_t.run.RCVR = ReadRcvr(m_boxes.Rcvr);
    // The box holds MHz. Rounding to whole hertz removes the tiny error that a decimal such as
    // 20.1 can pick up when multiplied in binary.
    m_t.run.HiF = std::round(common::ValPoint(m_boxes.HiF) * 1'000'000.0);
    m_t.run.LowF = std::round(common::ValPoint(m_boxes.LowF) * 1'000'000.0);
    if (m_mode == HeaderEditMode::Recovery) {
        m_sweeps = roundedInt(common::roundHalfEven(common::ValPoint(m_boxes.NumSweeps)));
        // NumChannels is a 16-bit field, so the count is limited before the cast: 40000 becomes
        // 32767 instead of wrapping to a negative number.
        m_work.NumChannels = static_cast<int16_t>(
            std::clamp(roundedInt(common::roundHalfEven(common::ValPoint(m_boxes.Steps))), 0, 32767));
        m_t.run.DualSpecFile = m_isDual;
    }
    m_t.data.TempNotesString = m_boxes.Notes.toLatin1();
    m_t.data.AntennaAzimuth = common::ValPoint(m_boxes.Az);
    m_t.data.AntennaElevation = common::ValPoint(m_boxes.El);
    m_t.data.AntennaType = m_boxes.Antenna;
    m_t.data.AntennaPolarization0 = m_boxes.Pol0;
    m_t.data.AntennaPolarization1 = m_boxes.Pol1;
    m_t.banners[0] = m_boxes.Banner0;
    m_t.banners[1] = m_boxes.Banner1;
    if (m_templateAdcRes)
        m_t.run.ADCres = *m_templateAdcRes;
    // Only ever set here, never cleared, so an OK without changes does not hide an earlier change
    // that is still marked.
    if (m_headerChanged)
        m_t.save.LoadedHeaderChanged = true;
    m_t.data.WorkHeader = m_work;
    return true;
}

void HeaderEditor::cmdCancel_Click() {
    // The boxes and m_work need no undoing: nothing shared was written, and the next open fills
    // them afresh.
    m_templateAdcRes.reset();
}

}  // namespace spectrograph::datafiles
