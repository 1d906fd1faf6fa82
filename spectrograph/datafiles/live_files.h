#pragma once
// The live recording of a run: the header file (.sph: the 156-byte header, then NotesLength
// bytes of notes) and the sweep file (.spt: sweep records only), both beside the .sps they
// become. Every appended record reaches the disk before the append returns, and the header's
// start and end times follow the sweeps, so a crash loses at most the sweep being written.

#include "common/result.h"
#include "spectrograph/shell/state/file_header.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace spectrograph::datafiles {

// The live header file's bytes: the header with NotesLength set to the notes' length, then the notes.
QByteArray liveHeaderBytes(state::SpsHeader header, const QByteArray& notes);

struct LiveHeader {
    state::SpsHeader header;
    QByteArray notes;
};
// Reads a live header file's bytes; the notes must be there in full.
common::Result<LiveHeader> parseLiveHeader(QByteArrayView bytes);

// The names of a pair from the .sps name and back: the last character becomes "t", "h" or "s".
QString liveSweepPath(const QString& spsPath);
QString liveHeaderPath(const QString& spsPath);
QString spsPathFor(const QString& livePath);

// Whole records in a sweep file of that length; a partial last record does not count.
int64_t wholeRecords(int64_t lengthBytes, int32_t recordBytes);

// The open pair of one live recording.
class LiveFilePair {
public:
    // Offsets of the two times in the header record.
    static constexpr int kStartTimeOffset = 10;
    static constexpr int kTimesBytes = 16;

    LiveFilePair() = default;
    ~LiveFilePair();
    LiveFilePair(const LiveFilePair&) = delete;
    LiveFilePair& operator=(const LiveFilePair&) = delete;

    // Writes the header file and creates the empty sweep file for spsPath's base name.
    // Refuses when either file already exists.
    common::Status create(const QString& spsPath, const state::SpsHeader& header, const QByteArray& notes);
    // Appends one record and forces it to the disk; a failed append leaves the file at its
    // last whole record.
    common::Status append(QByteArrayView record);
    // Rewrites the header's start and end times in place.
    common::Status setTimes(double startObTime, double endObTime);
    void close();

    bool isOpen() const { return m_sweepFd >= 0; }
    // The sweep file's descriptor, -1 when closed.
    int handle() const { return m_sweepFd; }
    const QString& sweepPath() const { return m_sweepPath; }
    const QString& headerPath() const { return m_headerPath; }
    int64_t bytesWritten() const { return m_bytes; }
    // Off: records are handed to the system without waiting for the disk (benchmarks).
    void setDurable(bool on) { m_durable = on; }

private:
    int m_sweepFd = -1;
    int m_headerFd = -1;
    int64_t m_bytes = 0;
    bool m_durable = true;
    state::SpsHeader m_header;
    QString m_sweepPath;
    QString m_headerPath;
};

}  // namespace spectrograph::datafiles
