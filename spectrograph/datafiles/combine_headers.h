#pragma once
// The combine window's table of data files: how one file is read and checked before it is taken
// (HeaderEntry), and the table that stays sorted by start time and free of files lying inside
// other files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace spectrograph::datafiles {

struct HeaderEntry {
    double FileStart = 0;  // date value, UT; moved later when the file overlaps its predecessor
    double FileEnd = 0;
    int16_t ChannelCount = 0;
    int64_t SweepCount = 0;  // whole records to copy
    int32_t RecordLength = 0;
    int16_t ReceiverCode = 0;
    double SweepPeriod = 0;  // days
    double HighFreq = 0;     // Hz
    double LowFreq = 0;      // Hz
    int64_t FirstSweepPos = 0;
    int64_t DataBytes = 0;  // whole records from FirstSweepPos on
    QString FilePath;
    double FileDuration = 0;  // days
    QByteArray AuthorText;    // as stored, all 20 bytes
    QByteArray LocationText;  // as stored, all 40 bytes
};

// Why a file was not taken; Accepted when it was.
enum class HeaderOutcome {
    Accepted,
    Missing,        // message box
    TooSmall,       // silent, renamed
    Corrupted,      // logged, renamed
    TooShort,       // status line, renamed
    NoSweepsEntry,  // message box
    TooFewSweeps,   // message box
    ReadError,      // message box
};

struct HeaderCheck {
    HeaderOutcome outcome = HeaderOutcome::ReadError;
    HeaderEntry entry;  // filled when accepted
    QString message;    // the text to show, empty for a silent refusal
    // Refusals after which the file may be renamed away from the data-file extension.
    bool renameable() const {
        return outcome == HeaderOutcome::TooSmall || outcome == HeaderOutcome::Corrupted ||
               outcome == HeaderOutcome::TooShort;
    }
};

// Smallest data file the tool takes: a header, notes and some sweeps.
inline constexpr int64_t kMinCombineFileBytes = 17156;

// Reads and checks one file; symbolic links are refused as missing.
HeaderCheck readHeaderEntry(const QString& path, double minDurationMinutes);

// Bytes per sweep record of a file with this header version, channel count and notes: two
// receivers' values when the notes say so, as the loader reads them.
int32_t combineRecordLength(const QByteArray& version, int16_t numChannels, const QByteArray& notes);

// "x.sps" with extension "scc" becomes "x.scc": the last three characters of the name replaced.
QString renamedPath(const QString& path, const QString& extension);
// The part of a path after its last separator ("/" or "\").
QString fileNameOf(const QString& path);
// The folder of a path up to and including its last separator.
QString folderOf(const QString& path);

// a lies inside b: starts no earlier and ends no later.
inline bool liesInside(const HeaderEntry& a, const HeaderEntry& b) {
    return a.FileStart >= b.FileStart && a.FileEnd <= b.FileEnd;
}

// The accepted files, sorted by start time (equal starts keep the order of adding), none lying
// inside another.
class HeaderTable {
public:
    const QList<HeaderEntry>& entries() const { return m_entries; }
    QList<HeaderEntry>& entries() { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    void clear() { m_entries.clear(); }

    // The status text refusing a file that clashes with a taken one (same times, or a day apart
    // in the same folder); empty when it does not.
    QString conflict(const HeaderEntry& entry) const;
    // Adds an entry in start-time order; returns the paths of the entries rejected as snippets
    // (the new one or older ones it holds).
    QStringList add(const HeaderEntry& entry);
    // Drops snippets and sorts by start time, stably; returns the rejected paths in table order.
    QStringList sortHeaders();

private:
    QList<HeaderEntry> m_entries;
};

}  // namespace spectrograph::datafiles

Q_DECLARE_TYPEINFO(spectrograph::datafiles::HeaderEntry, Q_RELOCATABLE_TYPE);
