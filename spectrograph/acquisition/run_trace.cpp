/*
 * Keeps raw sweep records in memory while trace mode is on and writes them out as one file. The
 * mode must be on when beginRun is called, since that creates the store record appends to. The
 * file headers are added only in write, so m_entries holds the bare records.
 */
#include "spectrograph/acquisition/run_trace.h"

#include "common/date_value.h"
#include "platform/files/atomic_file.h"

#include <QDir>

namespace spectrograph::acquisition {

namespace {

void putLe16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putLe32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

QString RunTrace::mnuStartTrace_Click() {
    m_traceMode = !m_traceMode;
    return m_traceMode ? QStringLiteral("Trace Mode turned ON!") : QStringLiteral("Trace Mode turned OFF.");
}

void RunTrace::beginRun() {
    if (!m_traceMode)
        return;
    m_entries.clear();
    m_entries.reserve(1024);
    m_storeExists = true;
}

// Records are dropped until beginRun has created the store, and again once kMaxEntries is reached.
void RunTrace::record(QByteArrayView sweepRecord) {
    if (!m_traceMode || !m_storeExists || TraceCount() >= kMaxEntries)
        return;
    // This constructor copies the bytes, so the caller may reuse its buffer afterwards.
    m_entries.emplace_back(sweepRecord.data(), sweepRecord.size());
}

// The fields add up to kEntryHeaderBytes: 2 + 2 + 4 + 4 = 12. A 402-byte record gets the count
// bytes 92 01 00 00 and makes an entry of 414 bytes.
QByteArray RunTrace::encodeEntry(QByteArrayView sweepRecord) {
    QByteArray out;
    out.reserve(kEntryHeaderBytes + sweepRecord.size());
    putLe16(out, 0x2011);
    putLe16(out, 1);
    putLe32(out, static_cast<uint32_t>(sweepRecord.size()));
    putLe32(out, 0);
    out.append(sweepRecord.data(), sweepRecord.size());
    return out;
}

// An empty folder gives a bare relative name, and a trailing slash is not doubled. In the pattern
// "nn" is the minutes, as "mm" is the month.
QString RunTrace::fileName(const QString& dataDirectory, double utDateValue) {
    QString dir = dataDirectory;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("Trace") + common::formatDate(utDateValue, u"yyyymmddhhnn") +
           QStringLiteral(".dat");
}

// A short write counts as failure, and the path is returned only after the commit succeeds.
common::Result<QString> RunTrace::write(const QString& path) const {
    platform::AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return common::Result<QString>::failure(file.errorString());
    for (const QByteArray& entry : m_entries) {
        const QByteArray bytes = encodeEntry(entry);
        if (file.write(bytes) != bytes.size()) {
            return common::Result<QString>::failure(file.errorString());
        }
    }
    if (!file.commit())
        return common::Result<QString>::failure(file.errorString());
    return path;
}

}  // namespace spectrograph::acquisition
