#pragma once
// The run trace: a copy of every raw sweep record received during a run, kept in memory and
// written to "Trace" + "YYYYMMDDHHmm" + ".dat" in the data folder when the run is stopped
// through the Start/Stop button.

#include "common/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace spectrograph::acquisition {

class RunTrace {
public:
    // Entries kept per run; records beyond are not kept.
    static constexpr int32_t kMaxEntries = 100000;
    // Bytes before each record in the file: type, dimensions, count, lower bound.
    static constexpr int kEntryHeaderBytes = 12;

    bool TraceMode() const { return m_traceMode; }
    void setTraceMode(bool on) { m_traceMode = on; }
    // Menu "Start Trace File": toggles the mode; returns the status text to show and log.
    QString mnuStartTrace_Click();

    // Run start: in trace mode the store is created anew, empty.
    void beginRun();
    bool storeExists() const { return m_storeExists; }
    int32_t TraceCount() const { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<QByteArray>& entries() const { return m_entries; }

    // Receive paths: keeps a copy while trace mode is on and the store has room.
    void record(QByteArrayView sweepRecord);

    // One entry as written: 0x2011, 1, n, 0 (little-endian) and the record.
    static QByteArray encodeEntry(QByteArrayView sweepRecord);
    // dataDirectory + "/Trace" + "YYYYMMDDHHmm" of the UT moment + ".dat".
    static QString fileName(const QString& dataDirectory, double utDateValue);
    // Writes every entry to path (replacing an older file); the path on success.
    common::Result<QString> write(const QString& path) const;

private:
    bool m_traceMode = false;
    bool m_storeExists = false;
    std::vector<QByteArray> m_entries;
};

}  // namespace spectrograph::acquisition
