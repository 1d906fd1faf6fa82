/*
 * Plans and writes one data file joined from several. planCombine trims overlaps, checks that
 * neighbouring files match, counts the sweeps and the null sweeps for gaps, and builds the new
 * header and notes, all before any output exists. CombineWriter then carries the plan out on a
 * temporary file: open first, then for each entry openSource, copyBlock until it returns true and
 * writeNulls for the gap that follows, and commit last. The entries must be in time order, since
 * every check and gap looks only at a file and the one before or after it.
 */
#include "spectrograph/datafiles/combine_writer.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "spectrograph/datafiles/fd_write.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/file_header.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Limits how much is read into memory on the strength of a length taken from a file header.
constexpr int32_t kMaxTemplateNotes = 16 * 1024 * 1024;

QString str(double value) {
    return common::strText(value);
}

}  // namespace

// Entries start after "*[[*" or a byte 255.
QByteArray notesWithSweepCount(QByteArray notes, int64_t sweeps) {
    // Searching starts behind the block start, so the free notes in front of it are never changed,
    // and the looks back at at - 1 and at - 4 below stay inside the array. Notes without a block
    // come back as they were.
    const qsizetype block = notes.indexOf(kBlockStart);
    if (block < 0)
        return notes;
    const QByteArray key = keyText(NoteKey::SWEEPS);
    qsizetype at = block + qsizetype(sizeof(kBlockStart)) - 1;
    while ((at = notes.indexOf(key, at)) >= 0) {
        const char before = notes.at(at - 1);
        // The key may also occur inside another entry's text. It counts only directly behind the
        // block start or an entry end; otherwise the search moves on past it.
        if (before == kEntryEnd || notes.mid(at - 4, 4) == kBlockStart) {
            const qsizetype valueStart = at + key.size();
            const qsizetype valueEnd = notes.indexOf(kEntryEnd, valueStart);
            // An entry with no closing byte has no known end, so the notes are left untouched.
            if (valueEnd < 0)
                return notes;
            return notes.replace(valueStart, valueEnd - valueStart, QByteArray::number(qlonglong(sweeps)));
        }
        at += key.size();
    }
    return notes;
}

// The result stays in the first file's folder, and only the name changes: "day 1.sps" gives
// "day_1-Combined.sss". The match on ".sps" is case-sensitive, so "A.SPS" gives
// "A.SPS-Combined.sss".
QString combinedOutputPath(const QString& firstPath) {
    QString name = fileNameOf(firstPath);
    if (name.contains(QLatin1String(".sps")))
        name.replace(QLatin1String(".sps"), QLatin1String("-Combined.sss"));
    else
        name += QLatin1String("-Combined.sss");
    name.replace(u' ', u'_');
    return folderOf(firstPath) + name;
}

namespace {

// A later file that starts before the earlier one ends loses its overlapping sweeps.
void trimOverlaps(QList<HeaderEntry>& entries) {
    for (qsizetype i = 1; i < entries.size(); ++i) {
        HeaderEntry& e = entries[i];
        // A file starting exactly at the earlier end has an overlap of 0 and loses nothing.
        const double overlap =
            e.FileStart <= entries[i - 1].FileEnd ? entries[i - 1].FileEnd - e.FileStart : 0.0;
        e.FileStart += overlap;
        e.FileDuration = e.FileEnd - e.FileStart;
        // The overlap is turned into whole sweeps, with halves going to the even number: 2.5
        // periods skip 2 sweeps and 3.5 skip 4. The clamp keeps a file lying wholly inside the
        // earlier one at zero sweeps instead of a negative count.
        const int64_t skip =
            overlap > 0
                ? std::clamp<int64_t>(static_cast<int64_t>(common::roundHalfEven(overlap / e.SweepPeriod)), 0,
                                      e.SweepCount)
                : 0;
        e.SweepCount -= skip;
        // The skipped sweeps are cut from the front by moving the read position. Skipping 10
        // sweeps of 400 bytes moves it 4000 bytes on, and openSource later seeks there.
        e.FirstSweepPos += skip * e.RecordLength;
        e.DataBytes = e.SweepCount * e.RecordLength;
    }
}

// Why two neighbouring files cannot be joined; empty when they can.
QString mismatchBetween(const HeaderEntry& a, const HeaderEntry& b) {
    if (a.HighFreq != b.HighFreq || a.LowFreq != b.LowFreq) {
        return QStringLiteral("Frequencies do not match!") + kCrLf + a.FilePath + kCrLf + str(a.LowFreq) +
               QStringLiteral(" - ") + str(a.HighFreq) + kCrLf + b.FilePath + kCrLf + str(b.LowFreq) +
               QStringLiteral(" - ") + str(b.HighFreq);
    }
    if (a.ReceiverCode != b.ReceiverCode)
        return QStringLiteral("Receivers do not match between ") + fileNameOf(a.FilePath) +
               QStringLiteral(" and  ") + fileNameOf(b.FilePath);
    // Sweeps are copied as raw bytes under a single header, so records of different sizes could
    // not be told apart in the combined file.
    if (a.RecordLength != b.RecordLength)
        return QStringLiteral("Sweep sizes do not match between ") + fileNameOf(a.FilePath) +
               QStringLiteral(" and  ") + fileNameOf(b.FilePath);
    if (a.ChannelCount != b.ChannelCount)
        return QStringLiteral("Number of Channels do not match.");
    if (b.FileStart - a.FileStart > 1.0)
        return QStringLiteral("Observations occurred on different days.");
    return {};
}

// The sweeps of the files and of the gaps between them.
void countSweeps(const QList<HeaderEntry>& entries, CombinePlan& plan) {
    // The first file's sweep period fills every gap, so the combined file keeps one rate.
    const double period = entries.first().SweepPeriod;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        plan.totalSweeps += entries[i].SweepCount;
        if (i + 1 < entries.size()) {
            // gapSweeps gets one number per pair of neighbours, so entry i holds the gap after
            // file i and the list is one shorter than the entries. A gap of 3.4 periods becomes 3
            // null sweeps. Trimmed files start where the earlier one ends and give 0.
            const double gap = (entries[i + 1].FileStart - entries[i].FileEnd) / period;
            const int64_t nulls = gap > 0 ? static_cast<int64_t>(common::roundHalfEven(gap)) : 0;
            plan.gapSweeps << nulls;
            plan.totalSweeps += nulls;
        }
    }
}

}  // namespace

common::Result<CombinePlan> planCombine(QList<HeaderEntry> entries) {
    using R = common::Result<CombinePlan>;
    if (entries.size() < 2)
        return R::failure(QStringLiteral("You need to add more files to combine."));
    // Trimming must come before the checks and the count, since both use the moved start times and
    // the reduced sweep counts. The list is taken by value, so the caller's entries keep their
    // original numbers.
    trimOverlaps(entries);
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        if (const QString why = mismatchBetween(entries[i], entries[i + 1]); !why.isEmpty())
            return R::failure(why);
    }
    CombinePlan plan;
    plan.recordLength = entries.first().RecordLength;
    countSweeps(entries, plan);

    const QString output = combinedOutputPath(entries.first().FilePath);
    // commit renames over whatever has the output name, so a source with that name would be lost.
    // This happens when "a.sps" is combined with "a-Combined.sss" from the same folder.
    for (const HeaderEntry& e : std::as_const(entries))
        if (QFileInfo(e.FilePath).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
            return R::failure(
                output + kCrLf + QStringLiteral("The combined file would replace one of its sources."),
                kCombineIoFailure);
    QFile first(entries.first().FilePath);
    if (!first.open(QIODevice::ReadOnly))
        return R::failure(first.fileName() + kCrLf + first.errorString(), kCombineIoFailure);
    auto header = state::SpsHeader::decode(first.read(state::SpsHeader::kBytes));
    if (!header.ok())
        return R::failure(first.fileName() + kCrLf + header.errorText(), kCombineIoFailure);
    const QByteArray templateNotes = header->NotesLength >= 0 && header->NotesLength <= kMaxTemplateNotes
                                         ? first.read(header->NotesLength)
                                         : QByteArray();
    // A negative or too large length leaves the notes empty and so fails here, as does a file that
    // ends inside its notes. A length of 0 passes.
    if (templateNotes.size() != header->NotesLength)
        return R::failure(first.fileName() + kCrLf + first.errorString(), kCombineIoFailure);

    // combinedSourceNames is declared to get the source names back from this list, so its wording
    // and line layout are a format to keep.
    QByteArray list = "The following " + common::toWindows1252(str(double(entries.size()))) +
                      " files were combined to produce this file:\r\n";
    for (const HeaderEntry& e : std::as_const(entries))
        list += common::toWindows1252(fileNameOf(e.FilePath)) + "   \r\n";
    plan.logText = common::fromWindows1252(list + splitNotes(templateNotes).freeNotes);
    // The first file's notes follow whole, its free notes included, so they stand once.
    plan.notes = list + notesWithSweepCount(templateNotes, plan.totalSweeps);
    header->EndObTime = entries.last().FileEnd;
    // The length has to be set before encode, because the sweeps begin directly behind the notes
    // and a reader finds them through it.
    header->NotesLength = static_cast<int32_t>(plan.notes.size());
    plan.header = header->encode();
    plan.totalBytes = plan.header.size() + plan.notes.size() + plan.totalSweeps * plan.recordLength;
    plan.outputPath = output;
    plan.finalPath =
        folderOf(plan.outputPath) +
        fileNameOf(plan.outputPath).replace(QLatin1String("-Combined.sss"), QLatin1String(".sps"));
    plan.entries = std::move(entries);
    return plan;
}

CombineWriter::CombineWriter(const CombinePlan& plan) : m_plan(plan) {
    // The temporary file lies in the output's own folder so that the rename in commit stays within
    // one file system.
    m_tempPath = folderOf(plan.outputPath) + u'.' + fileNameOf(plan.outputPath) + QStringLiteral(".part");
}

CombineWriter::~CombineWriter() {
    m_source.reset();
    closeOutput();
    // A run that stops or fails at any point before commit has finished leaves no partial file
    // behind.
    if (!m_committed)
        QFile::remove(m_tempPath);
}

void CombineWriter::closeOutput() {
    if (m_out >= 0)
        ::close(m_out);
    m_out = -1;
}

common::Status CombineWriter::fail(const QString& what, const QString& why) {
    return common::Status::failure(what + kCrLf + why);
}

// Reads errno at the time of the call, so it must directly follow the call that failed.
common::Status CombineWriter::failErrno(const QString& what) {
    return fail(what, QString::fromLocal8Bit(std::strerror(errno)));
}

common::Status CombineWriter::open() {
    const QStorageInfo volume(folderOf(m_plan.outputPath));
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < m_plan.totalBytes)
        return fail(m_plan.outputPath, QStringLiteral("Not enough free disk space."));
    // A leftover from an earlier run is cleared first, because O_EXCL makes the open fail on an
    // existing file.
    QFile::remove(m_tempPath);
    m_out = ::open(QFile::encodeName(m_tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_out < 0)
        return failErrno(m_tempPath);
    if (!writeAll(m_out, m_plan.header.constData(), m_plan.header.size()) ||
        !writeAll(m_out, m_plan.notes.constData(), m_plan.notes.size()))
        return failErrno(m_tempPath);
    return {};
}

common::Status CombineWriter::openSource(int index) {
    const HeaderEntry& e = m_plan.entries.at(index);
    m_source = std::make_unique<QFile>(e.FilePath);
    if (!m_source->open(QIODevice::ReadOnly) || !m_source->seek(e.FirstSweepPos))
        return fail(e.FilePath, m_source->errorString());
    m_sourceOffset = e.FirstSweepPos;
    m_sourceLeft = e.SweepCount * e.RecordLength;
    return {};
}

// Copies at most kBlockBytes per call, so a caller can do other work in between. False means the
// source has more to give; true means it is finished, or that none is open. An entry trimmed to
// zero sweeps returns true at once.
common::Result<bool> CombineWriter::copyBlock() {
    using R = common::Result<bool>;
    if (!m_source)
        return true;
    int64_t n = std::min(m_sourceLeft, kBlockBytes);
    // The kernel moves the bytes between the files where it can; a short copy means the source
    // shrank since it was checked, and nothing partial is kept.
    while (n > 0 && m_kernelCopy) {
        // The explicit offset leaves the QFile's own position alone, while the output is written
        // at its current position and so grows in order.
        loff_t from = m_sourceOffset;
        const ssize_t copied =
            ::copy_file_range(m_source->handle(), &from, m_out, nullptr, static_cast<size_t>(n), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            // Kernel copying stays off for the rest of this writer. Whatever remains of n goes
            // through the buffer below, starting at the offset already reached.
            m_kernelCopy = false;
            break;
        }
        if (copied < 0)
            return R::failure(m_tempPath + kCrLf + QString::fromLocal8Bit(std::strerror(errno)));
        if (copied == 0)
            return R::failure(m_source->fileName() + kCrLf + QStringLiteral("The file ended early."));
        m_sourceOffset += copied;
        m_sourceLeft -= copied;
        n -= copied;
    }
    if (n > 0) {
        m_buffer.resize(n);
        // The seek is needed because the kernel copy does not move the QFile's position.
        if (!m_source->seek(m_sourceOffset) || m_source->read(m_buffer.data(), n) != n) {
            return R::failure(m_source->fileName() + kCrLf +
                              (m_source->error() != QFile::NoError
                                   ? m_source->errorString()
                                   : QStringLiteral("The file ended early.")));
        }
        if (!writeAll(m_out, m_buffer.constData(), n))
            return R::failure(m_tempPath + kCrLf + QString::fromLocal8Bit(std::strerror(errno)));
        m_sourceOffset += n;
        m_sourceLeft -= n;
    }
    // Start writing the block out now, so the flush before the rename has little left to do.
    ::sync_file_range(m_out, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (m_sourceLeft > 0)
        return false;
    m_source.reset();
    return true;
}

// Fills a gap with records that are zero except for two closing 0xFE bytes, so the record length
// must be at least 2. One batch is built on first use and reused: for a batch of B sweeps, a count
// of 2B + 5 writes B, B and 5.
common::Status CombineWriter::writeNulls(int64_t count) {
    if (m_nulls.isEmpty()) {
        QByteArray record(m_plan.recordLength, '\0');
        record[m_plan.recordLength - 2] = '\xFE';
        record[m_plan.recordLength - 1] = '\xFE';
        m_nulls = record.repeated(kNullBatch);
    }
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(left, kNullBatch);
        if (!writeAll(m_out, m_nulls.constData(), n * m_plan.recordLength))
            return failErrno(m_tempPath);
        left -= n;
    }
    return {};
}

common::Status CombineWriter::commit() {
    // The data is flushed and closed before the rename, so the output name never stands for a file
    // whose contents have not reached the disk.
    if (::fsync(m_out) != 0)
        return failErrno(m_tempPath);
    const int closed = ::close(m_out);
    // Cleared even when close reports an error, so that the destructor does not close the same
    // descriptor number again.
    m_out = -1;
    if (closed != 0)
        return failErrno(m_tempPath);
    if (std::rename(QFile::encodeName(m_tempPath).constData(),
                    QFile::encodeName(m_plan.outputPath).constData()) != 0)
        return failErrno(m_plan.outputPath);
    // Set only after the rename has succeeded; until then the destructor removes the temporary
    // file.
    m_committed = true;
    return {};
}

}  // namespace spectrograph::datafiles
