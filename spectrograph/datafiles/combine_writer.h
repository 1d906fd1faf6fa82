#pragma once
// Combining data files into one: the plan (overlaps trimmed, pair checks, null sweeps between
// files, the notes that list the sources, the header) and the writer that builds the combined
// file under a temporary name, a bounded piece at a time, and puts it in place only when whole.

#include "common/result.h"
#include "spectrograph/datafiles/combine_headers.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace spectrograph::datafiles {

struct CombinePlan {
    QList<HeaderEntry> entries;  // in time order, overlaps trimmed
    QList<int64_t> gapSweeps;    // null sweeps after entry i, one less than the entries
    int64_t totalSweeps = 0;     // records the combined file holds
    int64_t totalBytes = 0;      // size of the combined file
    int32_t recordLength = 0;
    QByteArray header;   // 156 bytes
    QByteArray notes;    // the list of sources, then the first file's notes
    QString logText;     // the list of sources and the first file's free notes
    QString outputPath;  // "-Combined.sss" in the first file's folder
    QString finalPath;   // the ".sps" name the output takes when sources are renamed
};

// Notes with the value of their block's SWEEPS entry replaced by sweeps.
QByteArray notesWithSweepCount(QByteArray notes, int64_t sweeps);

// Failures of reading or writing files (the others are the pair checks).
inline constexpr int kCombineIoFailure = 1;

// The name the combined file is written under: ".sps" becomes "-Combined.sss" and blanks become
// "_", in the file name only.
QString combinedOutputPath(const QString& firstPath);

// Trims overlaps (the table must be sorted), checks neighbours against each other and lays out
// the combined file. The error text is the message to show.
common::Result<CombinePlan> planCombine(QList<HeaderEntry> entries);

// Writes a plan's file. Nothing appears under the output path until commit() succeeds; a writer
// destroyed before that removes its temporary file.
class CombineWriter {
public:
    // Source bytes are moved in blocks of at most this size.
    static constexpr int64_t kBlockBytes = 8 * 1024 * 1024;
    // Null sweeps are written this many to a write.
    static constexpr int64_t kNullBatch = 1000;

    explicit CombineWriter(const CombinePlan& plan);
    ~CombineWriter();
    CombineWriter(const CombineWriter&) = delete;
    CombineWriter& operator=(const CombineWriter&) = delete;

    // Creates the temporary file and writes the header and the notes.
    common::Status open();
    // Opens source i of the plan at its first kept sweep.
    common::Status openSource(int index);
    // Copies up to one block of the open source; true when the source is done.
    common::Result<bool> copyBlock();
    // Appends count null sweeps.
    common::Status writeNulls(int64_t count);
    // Flushes to disk and renames the file to the output path (replacing a file of that name).
    common::Status commit();

    const QString& temporaryPath() const { return m_tempPath; }
    // Bytes of the open source still to copy.
    int64_t sourceBytesLeft() const { return m_sourceLeft; }

private:
    common::Status fail(const QString& what, const QString& why);
    common::Status failErrno(const QString& what);
    void closeOutput();

    const CombinePlan& m_plan;
    QString m_tempPath;
    int m_out = -1;
    std::unique_ptr<QFile> m_source;
    int64_t m_sourceLeft = 0;
    int64_t m_sourceOffset = 0;
    bool m_kernelCopy = true;  // copy_file_range until the file system refuses it
    QByteArray m_buffer;
    QByteArray m_nulls;
    bool m_committed = false;
};

}  // namespace spectrograph::datafiles
