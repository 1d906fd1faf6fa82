#include "spectrograph/datafiles/combine_headers.h"

#include "common/number_text.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/shell/state/file_header.h"
#include "spectrograph/shell/state/sweep_geometry.h"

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
    double sweeps = 0;
    double lowF = 0;
    double hiF = 0;
    bool dual = false;
    int32_t receiverCode = -1;
};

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
    if (out.receiverCode == -1)
        out.receiverCode = adcRes == 4095 ? 6 : 1;
    return out;
}

bool isDualCode(int32_t code) {
    return code == 5 || code == 8;
}

int32_t dualAwareCode(const QByteArray& version, const CombineNotes& values) {
    return common::val(version) <= 202019 && values.dual ? 5 : values.receiverCode;
}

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

QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString folderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(cut + 1);
}

int32_t combineRecordLength(const QByteArray& version, int16_t numChannels, const QByteArray& notes) {
    const CombineNotes values = readCombineNotes(notes);
    return recordLengthFor(numChannels, dualAwareCode(version, values), values.dual);
}

QString renamedPath(const QString& path, const QString& extension) {
    return path.left(path.size() - 3) + extension;
}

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
    if (h.NumChannels < state::SweepGeometry::kMinChannels ||
        h.NumChannels > state::SweepGeometry::kMaxChannels || notesLength < 0 ||
        notesLength > kMaxNotesBytes || !timesGood) {
        return refused(HeaderOutcome::Corrupted,
                       QStringLiteral("The file: ") + path + kCrLf +
                           QStringLiteral("Is corrupted or not a valid data file."));
    }
    const double minutes = (h.EndObTime - h.StartObTime) * 1440.0;
    if (minutes < minDurationMinutes) {
        return refused(HeaderOutcome::TooShort,
                       QStringLiteral("The file: ") + path +
                           QStringLiteral("  does not meet the minimum duration for combining."));
    }
    const QByteArray notes = file.read(notesLength);
    const bool endsInNotes = notes.size() != notesLength;
    const CombineNotes values = readCombineNotes(notes);
    const int32_t code = dualAwareCode(h.Version, values);
    if (values.sweeps == 0)
        return refused(HeaderOutcome::NoSweepsEntry, QStringLiteral("No sweeps recorded for ") + path);

    // The record size follows the loader, so a combined file loads with the layout of its sources.
    const int32_t recordLength = recordLengthFor(h.NumChannels, code, values.dual);
    const int64_t firstSweepPos = state::SpsHeader::kBytes + notesLength;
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
    e.ReceiverCode = static_cast<int16_t>(std::clamp<int32_t>(code, INT16_MIN, INT16_MAX));
    e.FileDuration = e.FileEnd - e.FileStart;
    e.SweepPeriod = e.FileDuration / static_cast<double>(sweeps);
    e.HighFreq = values.hiF;
    e.LowFreq = values.lowF;
    e.FirstSweepPos = firstSweepPos;
    e.DataBytes = sweeps * recordLength;
    e.FilePath = path;
    return c;
}

QString tableConflict(const HeaderEntry& entry, const QList<HeaderEntry>& table) {
    for (const HeaderEntry& other : table) {
        if (entry.FileStart == other.FileStart && entry.FileEnd == other.FileEnd) {
            return QStringLiteral("Duplicate times: ") + fileNameOf(entry.FilePath) + QStringLiteral(" -> ") +
                   fileNameOf(other.FilePath);
        }
        if (std::abs(entry.FileStart - other.FileStart) >= 1.0 &&
            folderOf(entry.FilePath) == folderOf(other.FilePath)) {
            return QStringLiteral("Different days found in same directory: ") + kCrLf +
                   fileNameOf(entry.FilePath) + QStringLiteral(" -> ") + fileNameOf(other.FilePath);
        }
    }
    return {};
}

QStringList HeaderTable::add(const HeaderEntry& entry) {
    // The table holds no snippet, so only the new entry can be one or hold some.
    for (const HeaderEntry& other : std::as_const(m_entries))
        if (liesInside(entry, other))
            return {entry.FilePath};
    QStringList rejected;
    m_entries.removeIf([&](const HeaderEntry& other) {
        if (!liesInside(other, entry))
            return false;
        rejected << other.FilePath;
        return true;
    });
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.FileStart,
                                     [](double start, const HeaderEntry& e) { return start < e.FileStart; });
    m_entries.insert(at, entry);
    return rejected;
}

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
                inside = otherEnd > e.FileEnd || (j > i && otherEnd == e.FileEnd);
            }
            snippet[order[i]] = inside;
        }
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
