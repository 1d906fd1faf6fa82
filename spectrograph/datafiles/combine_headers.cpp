/*
 * Turns a data file into a checked HeaderEntry and keeps accepted entries in a table ordered by
 * start time. readHeaderEntry() decodes the header, then the notes, derives the record length from
 * both and counts the sweeps from the file size. The entry then goes through
 * HeaderTable::conflict() and add(), which find their place by binary search and so rely on the
 * table's order. sortHeaders() does not need that order and sets it up again.
 */
#include "spectrograph/datafiles/combine_headers.h"

#include "common/number_text.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/sweep_geometry.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Notes longer than this are refused, as the loader does.
constexpr int64_t kMaxNotesBytes = 16 * 1024 * 1024;

// What the tool takes from a file's notes block.
struct CombineNotes {
    // Compared with zero and nothing more; the sweep count in use is worked out from the file
    // size.
    double sweeps = 0;
    double lowF = 0;
    double hiF = 0;
    bool dual = false;
    // -1 stands for no usable RCVR entry and is replaced before readCombineNotes() returns.
    int32_t receiverCode = -1;
};

// Entries are taken in the order of the notes, and that order matters: an empty RCVR entry looks
// at the DUALSPECFILE and ADCRES values met so far, so they count for it only when they stand
// earlier. A number that does not fit an int32 leaves the value read before it in place.
CombineNotes readCombineNotes(const QByteArray& notes) {
    CombineNotes out;
    int32_t adcRes = 0;
    for (const QByteArray& raw : splitNotes(notes).entries) {
        const auto e = matchEntry(raw, combineToolKeys());
        if (!e)
            continue;
        switch (e->key) {
            case NoteKey::SWEEPS:
                out.sweeps = noteNumber(e->value);
                break;
            case NoteKey::LOWF:
                out.lowF = noteFrequency(e->value);
                break;
            case NoteKey::HIF:
                out.hiF = noteFrequency(e->value);
                break;
            case NoteKey::DUALSPECFILE:
                out.dual = e->value.trimmed().toUpper() == "TRUE";
                break;
            case NoteKey::ADCRES:
                if (const auto n = common::toInt32(noteNumber(e->value)); n.ok())
                    adcRes = *n;
                break;
            case NoteKey::RCVR:
                // An empty entry is read the way the main window's reader reads it.
                if (e->value.isEmpty()) {
                    if (out.dual)
                        out.receiverCode = 5;
                    else if (adcRes == 1024)
                        out.receiverCode = 0;
                    else if (adcRes == 4095)
                        out.receiverCode = 6;
                } else if (const auto n = common::toInt32(noteNumber(e->value)); n.ok()) {
                    out.receiverCode = *n;
                }
                break;
            default:
                break;
        }
    }
    // With no code found, the last ADCRES value decides, wherever it stood in the notes: 4095
    // gives 6, anything else gives 1.
    if (out.receiverCode == -1)
        out.receiverCode = adcRes == 4095 ? 6 : 1;
    return out;
}

bool isDualCode(int32_t code) {
    return code == 5 || code == 8;
}

// For versions up to 202019 the dual flag overrides the receiver code with 5; later versions keep
// the code from the notes.
int32_t dualAwareCode(const QByteArray& version, const CombineNotes& values) {
    return common::val(version) <= 202019 && values.dual ? 5 : values.receiverCode;
}

// Two bytes per channel and receiver, plus two more bytes per record: 300 channels give 602 bytes
// with one receiver and 1202 with two. Either a dual code or the dual flag is enough to double the
// values.
int32_t recordLengthFor(int16_t numChannels, int32_t code, bool dual) {
    return 2 * numChannels * (isDualCode(code) || dual ? 2 : 1) + 2;
}

HeaderCheck refused(HeaderOutcome outcome, const QString& message) {
    HeaderCheck c;
    c.outcome = outcome;
    c.message = message;
    return c;
}

HeaderCheck readError(const QString& path, const QString& why, int step) {
    return refused(HeaderOutcome::ReadError, QStringLiteral("There was an error loading ") + path + kCrLf +
                                                 why + kCrLf + QStringLiteral("Line: ") +
                                                 common::strText(step));
}

}  // namespace

// With no separator both searches give -1, so the cut is at 0 and the whole path comes back.
QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// Empty for a bare name. "/a/b.sps" gives "/a/", so a file name can be appended directly.
QString folderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(cut + 1);
}

int32_t combineRecordLength(const QByteArray& version, int16_t numChannels, const QByteArray& notes) {
    const CombineNotes values = readCombineNotes(notes);
    return recordLengthFor(numChannels, dualAwareCode(version, values), values.dual);
}

// Counts on a three-character extension: "x.jpeg" with "scc" becomes "x.jscc".
QString renamedPath(const QString& path, const QString& extension) {
    return path.left(path.size() - 3) + extension;
}

// The first check that fails decides the outcome, and with it whether the file may be renamed. The
// checks run from cheap to costly: existence and size before opening, header fields before the
// notes they describe, and the sweep count last because it needs the record length from the notes.
HeaderCheck readHeaderEntry(const QString& path, double minDurationMinutes) {
    const QFileInfo info(path);
    if (!info.exists())
        return refused(HeaderOutcome::Missing, QStringLiteral("Can't Find:") + kCrLf + path);
    const int64_t length = info.size();
    if (length < kMinCombineFileBytes)
        return refused(HeaderOutcome::TooSmall, QString());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readError(path, file.errorString(), 3);
    const auto header = state::SpsHeader::decode(file.read(state::SpsHeader::kBytes));
    if (!header.ok())
        return readError(path, file.errorString(), 3);
    const state::SpsHeader& h = *header;
    const int64_t notesLength = h.NotesLength;
    // The loader's checks of the header, and times that give a sweep period at all.
    const bool timesGood =
        std::isfinite(h.StartObTime) && std::isfinite(h.EndObTime) && h.EndObTime > h.StartObTime;
    // The notes length is bounded here, before it is used as a read size, and the times must rise
    // because the sweep period is later derived from their difference.
    if (h.NumChannels < state::SweepGeometry::kMinChannels ||
        h.NumChannels > state::SweepGeometry::kMaxChannels || notesLength < 0 ||
        notesLength > kMaxNotesBytes || !timesGood) {
        return refused(HeaderOutcome::Corrupted,
                       QStringLiteral("The file: ") + path + kCrLf +
                           QStringLiteral("Is corrupted or not a valid data file."));
    }
    // Times are in days, so 1440 turns them into minutes: 0.25 day is 360 minutes.
    const double minutes = (h.EndObTime - h.StartObTime) * 1440.0;
    if (minutes < minDurationMinutes) {
        return refused(HeaderOutcome::TooShort,
                       QStringLiteral("The file: ") + path +
                           QStringLiteral("  does not meet the minimum duration for combining."));
    }
    const QByteArray notes = file.read(notesLength);
    // A short read means the file stops inside its notes. No sweep data can follow, so the count
    // below becomes 0 and the file is refused.
    const bool endsInNotes = notes.size() != notesLength;
    const CombineNotes values = readCombineNotes(notes);
    const int32_t code = dualAwareCode(h.Version, values);
    if (values.sweeps == 0)
        return refused(HeaderOutcome::NoSweepsEntry, QStringLiteral("No sweeps recorded for ") + path);

    // The record size follows the loader, so a combined file loads with the layout of its sources.
    const int32_t recordLength = recordLengthFor(h.NumChannels, code, values.dual);
    const int64_t firstSweepPos = state::SpsHeader::kBytes + notesLength;
    // The integer division drops an incomplete last record: 1500 data bytes at 602 bytes per
    // record give 2 sweeps, and the remaining 296 bytes are not counted in DataBytes.
    const int64_t sweeps = endsInNotes ? 0 : (length - firstSweepPos) / recordLength;
    if (sweeps < 2) {
        return refused(HeaderOutcome::TooFewSweeps,
                       QStringLiteral("There are less than two sweeps of spectral data") + kCrLf +
                           QStringLiteral("in this file:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
                           QStringLiteral("Load is Aborted."));
    }

    HeaderCheck c;
    c.outcome = HeaderOutcome::Accepted;
    HeaderEntry& e = c.entry;
    e.FileStart = h.StartObTime;
    e.FileEnd = h.EndObTime;
    e.ChannelCount = h.NumChannels;
    e.AuthorText = h.Author;
    e.LocationText = h.Location;
    e.SweepCount = sweeps;
    e.RecordLength = recordLength;
    // The code comes from free text as an int32, so it is limited to the field's range instead of
    // wrapping.
    e.ReceiverCode = static_cast<int16_t>(std::clamp<int32_t>(code, INT16_MIN, INT16_MAX));
    e.FileDuration = e.FileEnd - e.FileStart;
    // The period follows from the records counted, of which there are at least two here, so the
    // division is never by zero.
    e.SweepPeriod = e.FileDuration / static_cast<double>(sweeps);
    e.HighFreq = values.hiF;
    e.LowFreq = values.lowF;
    e.FirstSweepPos = firstSweepPos;
    e.DataBytes = sweeps * recordLength;
    e.FilePath = path;
    return c;
}

// Looks for two clashes: an entry with exactly the same start and end in whatever folder, and an
// entry of the same folder whose start is at least 1.0 day away. The distance is measured between
// starts and not by calendar date, so 45000.96 and 45001.04 do not clash although midnight lies
// between them.
QString HeaderTable::conflict(const HeaderEntry& entry) const {
    // The table is sorted by start: a file of the same times sits among the equal starts, files a
    // day or more away at either end. The first clash in table order is reported.
    const double s = entry.FileStart;
    const auto lessStart = [](const HeaderEntry& e, double start) { return e.FileStart < start; };
    qsizetype duplicate = -1;
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), s, lessStart);
         it != m_entries.end() && it->FileStart == s; ++it) {
        if (it->FileEnd == entry.FileEnd) {
            duplicate = it - m_entries.begin();
            break;
        }
    }
    qsizetype otherDay = -1;
    const QString folder = folderOf(entry.FilePath);
    // Entries a full day or more earlier form the front of the table, so their end can be found by
    // bisection; the loop then takes the first one from the same folder.
    const auto dayBefore = std::partition_point(
        m_entries.begin(), m_entries.end(),
        [&](const HeaderEntry& e) { return std::abs(e.FileStart - s) >= 1.0 && e.FileStart < s; });
    for (auto it = m_entries.begin(); it != dayBefore && otherDay < 0; ++it)
        if (folderOf(it->FilePath) == folder)
            otherDay = it - m_entries.begin();
    const auto dayAfter = std::partition_point(m_entries.begin(), m_entries.end(), [&](const HeaderEntry& e) {
        return e.FileStart < s || std::abs(e.FileStart - s) < 1.0;
    });
    for (auto it = dayAfter; it != m_entries.end() && otherDay < 0; ++it)
        if (folderOf(it->FilePath) == folder)
            otherDay = it - m_entries.begin();
    // Both hits are table positions, and the lower one is reported. The day clash is kept as the
    // answer when it stands first.
    if (duplicate >= 0 && (otherDay < 0 || duplicate < otherDay)) {
        return QStringLiteral("Duplicate times: ") + fileNameOf(entry.FilePath) + QStringLiteral(" -> ") +
               fileNameOf(m_entries[duplicate].FilePath);
    }
    if (otherDay >= 0) {
        return QStringLiteral("Different days found in same directory: ") + kCrLf +
               fileNameOf(entry.FilePath) + QStringLiteral(" -> ") + fileNameOf(m_entries[otherDay].FilePath);
    }
    return {};
}

// For a table holding 10.1-10.2 and 10.3-10.4, adding 10.1-10.35 removes the first entry, which
// lies inside it, stops at the second, which ends later, and inserts the new one in the first's
// place. An entry with the same times as a stored one is itself rejected, which is why callers ask
// conflict() first to report it as a duplicate.
QStringList HeaderTable::add(const HeaderEntry& entry) {
    // No entry of the table lies inside another, so with starts rising the ends rise too: the
    // entry starting last at or before the new one is the only one that can hold it, and the
    // entries it holds follow one another from its start on.
    const auto from =
        std::lower_bound(m_entries.begin(), m_entries.end(), entry.FileStart,
                         [](const HeaderEntry& e, double start) { return e.FileStart < start; });
    const auto after =
        std::upper_bound(from, m_entries.end(), entry.FileStart,
                         [](double start, const HeaderEntry& e) { return start < e.FileStart; });
    if (after != m_entries.begin() && liesInside(entry, *(after - 1)))
        return {entry.FilePath};
    auto to = from;
    QStringList rejected;
    while (to != m_entries.end() && liesInside(*to, entry))
        rejected << (to++)->FilePath;
    // The position is kept as an index because erase() may invalidate the iterators.
    const qsizetype at = from - m_entries.begin();
    m_entries.erase(from, to);
    m_entries.insert(at, entry);
    return rejected;
}

// Sorts an index list and not the entries, so the rejected paths can be reported in the old table
// order while the kept entries are rebuilt in start order.
QStringList HeaderTable::sortHeaders() {
    if (m_entries.size() < 2)
        return {};
    QList<int> order(m_entries.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_entries[a].FileStart < m_entries[b].FileStart; });
    // In start order, an entry is a snippet when an entry starting no later ends no earlier.
    // Entries of equal start are weighed against each other as a group.
    QList<bool> snippet(m_entries.size(), false);
    // With 1.0-2.0 followed by 1.5-1.8, reach is 2.0 when the second is looked at, and 2.0 >= 1.8
    // makes it a snippet.
    double reach = -INFINITY;  // latest end of the groups before
    for (qsizetype g = 0; g < order.size();) {
        qsizetype end = g;
        while (end < order.size() && m_entries[order[end]].FileStart == m_entries[order[g]].FileStart)
            ++end;
        for (qsizetype i = g; i < end; ++i) {
            const HeaderEntry& e = m_entries[order[i]];
            bool inside = reach >= e.FileEnd;
            // Of entries with the very same times the last one added stays.
            for (qsizetype j = g; j < end && !inside; ++j) {
                const double otherEnd = m_entries[order[j]].FileEnd;
                // A longer entry in the group beats this one. On equal ends only a later position
                // does, so exactly one of several identical entries survives.
                inside = otherEnd > e.FileEnd || (j > i && otherEnd == e.FileEnd);
            }
            snippet[order[i]] = inside;
        }
        // Raised only after the whole group is judged; otherwise an entry's own end would count as
        // holding it.
        for (qsizetype i = g; i < end; ++i)
            reach = std::max(reach, m_entries[order[i]].FileEnd);
        g = end;
    }
    QStringList rejected;
    QList<HeaderEntry> kept;
    for (int i = 0; i < m_entries.size(); ++i)
        if (snippet[i])
            rejected << m_entries[i].FilePath;
    for (int i : std::as_const(order))
        if (!snippet[i])
            kept << m_entries[i];
    m_entries = std::move(kept);
    return rejected;
}

}  // namespace spectrograph::datafiles
