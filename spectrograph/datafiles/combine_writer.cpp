#include "spectrograph/datafiles/combine_writer.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/shell/state/file_header.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int32_t kMaxTemplateNotes = 16 * 1024 * 1024;

QString str(double value) {
    return common::strText(value);
}

}  // namespace

// Entries start after "*[[*" or a byte 255.
QByteArray notesWithSweepCount(QByteArray notes, int64_t sweeps) {
    const qsizetype block = notes.indexOf(kBlockStart);
    if (block < 0)
        return notes;
    const QByteArray key = keyText(NoteKey::SWEEPS);
    qsizetype at = block + qsizetype(sizeof(kBlockStart)) - 1;
    while ((at = notes.indexOf(key, at)) >= 0) {
        const char before = notes.at(at - 1);
        if (before == kEntryEnd || notes.mid(at - 4, 4) == kBlockStart) {
            const qsizetype valueStart = at + key.size();
            const qsizetype valueEnd = notes.indexOf(kEntryEnd, valueStart);
            if (valueEnd < 0)
                return notes;
            return notes.replace(valueStart, valueEnd - valueStart, QByteArray::number(qlonglong(sweeps)));
        }
        at += key.size();
    }
    return notes;
}

QString combinedOutputPath(const QString& firstPath) {
    QString name = fileNameOf(firstPath);
    if (name.contains(QLatin1String(".sps")))
        name.replace(QLatin1String(".sps"), QLatin1String("-Combined.sss"));
    else
        name += QLatin1String("-Combined.sss");
    name.replace(u' ', u'_');
    return folderOf(firstPath) + name;
}

common::Result<CombinePlan> planCombine(QList<HeaderEntry> entries) {
    using R = common::Result<CombinePlan>;
    if (entries.size() < 2)
        return R::failure(QStringLiteral("You need to add more files to combine."));
    for (qsizetype i = 1; i < entries.size(); ++i) {
        HeaderEntry& e = entries[i];
        const double overlap =
            e.FileStart <= entries[i - 1].FileEnd ? entries[i - 1].FileEnd - e.FileStart : 0.0;
        e.FileStart += overlap;
        e.FileDuration = e.FileEnd - e.FileStart;
        const int64_t skip =
            overlap > 0
                ? std::clamp<int64_t>(static_cast<int64_t>(common::roundHalfEven(overlap / e.SweepPeriod)), 0,
                                      e.SweepCount)
                : 0;
        e.SweepCount -= skip;
        e.FirstSweepPos += skip * e.RecordLength;
        e.DataBytes = e.SweepCount * e.RecordLength;
    }
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        const HeaderEntry& a = entries[i];
        const HeaderEntry& b = entries[i + 1];
        if (a.HighFreq != b.HighFreq || a.LowFreq != b.LowFreq) {
            return R::failure(QStringLiteral("Frequencies do not match!") + kCrLf + a.FilePath + kCrLf +
                              str(a.LowFreq) + QStringLiteral(" - ") + str(a.HighFreq) + kCrLf + b.FilePath +
                              kCrLf + str(b.LowFreq) + QStringLiteral(" - ") + str(b.HighFreq));
        }
        if (a.ReceiverCode != b.ReceiverCode) {
            return R::failure(QStringLiteral("Receivers do not match between ") + fileNameOf(a.FilePath) +
                              QStringLiteral(" and  ") + fileNameOf(b.FilePath));
        }
        if (a.RecordLength != b.RecordLength) {
            return R::failure(QStringLiteral("Sweep sizes do not match between ") + fileNameOf(a.FilePath) +
                              QStringLiteral(" and  ") + fileNameOf(b.FilePath));
        }
        if (a.ChannelCount != b.ChannelCount)
            return R::failure(QStringLiteral("Number of Channels do not match."));
        if (b.FileStart - a.FileStart > 1.0)
            return R::failure(QStringLiteral("Observations occurred on different days."));
    }

    CombinePlan plan;
    plan.recordLength = entries.first().RecordLength;
    // The first file's sweep period fills every gap, so the combined file keeps one rate.
    const double period = entries.first().SweepPeriod;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        plan.totalSweeps += entries[i].SweepCount;
        if (i + 1 < entries.size()) {
            const double gap = (entries[i + 1].FileStart - entries[i].FileEnd) / period;
            const int64_t nulls = gap > 0 ? static_cast<int64_t>(common::roundHalfEven(gap)) : 0;
            plan.gapSweeps << nulls;
            plan.totalSweeps += nulls;
        }
    }

    const QString output = combinedOutputPath(entries.first().FilePath);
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
    if (templateNotes.size() != header->NotesLength)
        return R::failure(first.fileName() + kCrLf + first.errorString(), kCombineIoFailure);

    QByteArray list = "The following " + common::toWindows1252(str(double(entries.size()))) +
                      " files were combined to produce this file:\r\n";
    for (const HeaderEntry& e : std::as_const(entries))
        list += common::toWindows1252(fileNameOf(e.FilePath)) + "   \r\n";
    plan.logText = common::fromWindows1252(list + splitNotes(templateNotes).freeNotes);
    // The first file's notes follow whole, its free notes included, so they stand once.
    plan.notes = list + notesWithSweepCount(templateNotes, plan.totalSweeps);
    header->EndObTime = entries.last().FileEnd;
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
    m_tempPath = folderOf(plan.outputPath) + u'.' + fileNameOf(plan.outputPath) + QStringLiteral(".part");
}

CombineWriter::~CombineWriter() {
    m_source.reset();
    if (!m_committed) {
        m_out.close();
        QFile::remove(m_tempPath);
    }
}

common::Status CombineWriter::fail(const QString& what, const QString& why) {
    return common::Status::failure(what + kCrLf + why);
}

common::Status CombineWriter::open() {
    const QStorageInfo volume(folderOf(m_plan.outputPath));
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < m_plan.totalBytes)
        return fail(m_plan.outputPath, QStringLiteral("Not enough free disk space."));
    QFile::remove(m_tempPath);
    m_out.setFileName(m_tempPath);
    if (!m_out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(m_tempPath, m_out.errorString());
    if (m_out.write(m_plan.header) != m_plan.header.size() ||
        m_out.write(m_plan.notes) != m_plan.notes.size())
        return fail(m_tempPath, m_out.errorString());
    return {};
}

common::Status CombineWriter::openSource(int index) {
    const HeaderEntry& e = m_plan.entries.at(index);
    m_source = std::make_unique<QFile>(e.FilePath);
    if (!m_source->open(QIODevice::ReadOnly) || !m_source->seek(e.FirstSweepPos))
        return fail(e.FilePath, m_source->errorString());
    m_sourceLeft = e.SweepCount * e.RecordLength;
    return {};
}

common::Result<bool> CombineWriter::copyBlock() {
    using R = common::Result<bool>;
    if (!m_source)
        return true;
    const int64_t n = std::min(m_sourceLeft, kBlockBytes);
    if (n > 0) {
        m_buffer.resize(n);
        if (m_source->read(m_buffer.data(), n) != n) {
            // The source became shorter since it was checked: nothing partial is kept.
            return R::failure(m_source->fileName() + kCrLf +
                              (m_source->error() != QFile::NoError
                                   ? m_source->errorString()
                                   : QStringLiteral("The file ended early.")));
        }
        if (m_out.write(m_buffer.constData(), n) != n)
            return R::failure(m_tempPath + kCrLf + m_out.errorString());
        m_sourceLeft -= n;
    }
    if (m_sourceLeft > 0)
        return false;
    m_source.reset();
    return true;
}

common::Status CombineWriter::writeNulls(int64_t count) {
    if (m_nulls.isEmpty()) {
        QByteArray record(m_plan.recordLength, '\0');
        record[m_plan.recordLength - 2] = '\xFE';
        record[m_plan.recordLength - 1] = '\xFE';
        m_nulls = record.repeated(kNullBatch);
    }
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(left, kNullBatch);
        const int64_t bytes = n * m_plan.recordLength;
        if (m_out.write(m_nulls.constData(), bytes) != bytes)
            return fail(m_tempPath, m_out.errorString());
        left -= n;
    }
    return {};
}

common::Status CombineWriter::commit() {
    if (!m_out.flush() || ::fsync(m_out.handle()) != 0)
        return fail(m_tempPath, m_out.errorString());
    m_out.close();
    if (m_out.error() != QFile::NoError)
        return fail(m_tempPath, m_out.errorString());
    if (std::rename(QFile::encodeName(m_tempPath).constData(),
                    QFile::encodeName(m_plan.outputPath).constData()) != 0)
        return fail(m_plan.outputPath, QString::fromLocal8Bit(std::strerror(errno)));
    m_committed = true;
    return {};
}

}  // namespace spectrograph::datafiles
