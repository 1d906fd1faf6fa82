#pragma once
// The live recording of a run: the header file (.sph: the 156-byte header, then NotesLength
// bytes of notes) and the sweep file (.spt: sweep records only), both beside the .sps they
// become. Every appended record is handed to the system before the append returns (a killed
// program loses nothing appended), and a small syncer thread forces both files to the disk at
// most once a second and at close (a power failure loses at most the last second). The header's
// start and end times follow the sweeps.

#include "common/result.h"
#include "spectrograph/state/file_header.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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
    // Appends one record without waiting for the disk; a failed append leaves the file at its
    // last whole record. A failed background sync is reported by the next append.
    common::Status append(QByteArrayView record);
    // Rewrites the header's start and end times in place.
    common::Status setTimes(double startObTime, double endObTime);
    // Syncs both files to the disk and closes them; why the last sync failed, else empty.
    QString close();

    bool isOpen() const { return m_sweepFd >= 0; }
    // The sweep file's descriptor, -1 when closed.
    int handle() const { return m_sweepFd; }
    const QString& sweepPath() const { return m_sweepPath; }
    const QString& headerPath() const { return m_headerPath; }
    int64_t bytesWritten() const { return m_bytes; }
    // Off: the files are never synced (benchmarks). Takes effect at create().
    void setDurable(bool on) { m_durable = on; }

    static constexpr std::chrono::milliseconds kSyncInterval{1000};

private:
    void startSyncer();
    void stopSyncer();
    void syncLoop();
    // errno of a failed sync, 0 when both files reached the disk.
    int syncBoth() const;

    std::thread m_syncer;
    std::mutex m_syncMutex;
    std::condition_variable m_syncWake;
    bool m_syncWanted = false;
    bool m_syncStop = false;
    std::atomic<int> m_syncError{0};
    std::chrono::steady_clock::time_point m_lastSyncRequest;

    int m_sweepFd = -1;
    int m_headerFd = -1;
    int64_t m_bytes = 0;
    bool m_durable = true;
    state::SpsHeader m_header;
    QString m_sweepPath;
    QString m_headerPath;
};

}  // namespace spectrograph::datafiles
