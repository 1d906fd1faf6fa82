/*
 * Converts chosen channels of a sweep file into a strip-chart file with a header, notes and one
 * 16-bit value per channel and sweep. The menu commands settle the choice and start a coroutine,
 * which a timer resumes piece by piece so that the event loop runs in between. Each piece is cut
 * into records recognised by their sync bytes, and the picked values are written before the next
 * piece is converted. Errors and Escape both end the loop and meet in one closing step, which
 * alone decides whether the output is kept.
 */
#include "spectrograph/datafiles/hvd_export.h"

#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace spectrograph::datafiles {

namespace {

constexpr char kNoteEnd = '\xFF';

int bigEndianAt(const char* p) {
    // Plain char may be signed, and a byte above 127 would then count as negative. Bytes 01 02
    // give 258.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] * 256 + b[1];
}

void appendLittleEndian16(QByteArray& out, int64_t value) {
    // The field holds the low 16 bits of the value.
    const auto v = static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
    // Low byte first, the reverse of the source's order: 258 is written as 02 01.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

}  // namespace

QString channelFrequencyText(int channel, const state::ChannelGrid& grid) {
    return QString::number(grid.frequencyOfChannel(channel) / 1'000'000.0, 'f', 3);
}

QByteArray GetExportNotes(const std::vector<ExportChannel>& channels, const state::ChannelGrid& grid) {
    QByteArray notes = "Exported from Zidizedaduve Data File";
    // The entries stand between this mark and its closing counterpart, and each ends with the byte
    // 0xFF, so a new entry needs that end byte too.
    notes += "*[[*";
    for (const char* entry : {"Logged Using UT", "No Time Stamps", "Integer Save"})
        notes += QByteArray(entry) + kNoteEnd;
    for (size_t i = 0; i < channels.size(); ++i) {
        // Number and frequency follow each other without a gap: entry 0 at 20100000 Hz reads
        // CHL020.100MHz, while an averaged one reads CHL0 ALL Channels.
        notes += "CHL" + QByteArray::number(static_cast<qulonglong>(i));
        if (channels[i].all)
            notes += " ALL Channels";
        else
            notes += channelFrequencyText(channels[i].channel, grid).toLatin1() + "MHz";
        notes += kNoteEnd;
    }
    notes += "*]]*";
    return notes;
}

HvdValues::HvdValues(std::vector<ExportChannel> channels, int32_t numChannels, bool dual)
    : m_channels(std::move(channels)), m_numChannels(numChannels), m_group(dual ? 4 : 2) {}

void HvdValues::append(const char* record, QByteArray& out) const {
    const int syncPos = m_group * m_numChannels;
    for (const ExportChannel& c : m_channels) {
        // In a group of four bytes the first pair is receiver 1's value, the second receiver 2's.
        const int pair = c.receiver == 2 && m_group == 4 ? 2 : 0;
        if (m_numChannels <= 0) {
            // A value is still written for every chosen channel, because the output has no
            // separators and its columns are told apart by position alone.
            appendLittleEndian16(out, 0);
            continue;
        }
        if (c.all) {
            int64_t sum = 0;
            for (int i = 0; i < m_numChannels; ++i)
                sum += bigEndianAt(record + m_group * i + pair);
            const double mean = m_numChannels > 0 ? static_cast<double>(sum) / m_numChannels : 0.0;
            // The mean is rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4.
            appendLittleEndian16(out, static_cast<int64_t>(common::roundHalfEven(mean)));
            continue;
        }
        const int channel = std::clamp(c.channel, 0, std::max(m_numChannels - 1, 0));
        // Channels are stored from the highest down, so they are counted back from the sync bytes.
        // With 300 channels and one receiver, channel 0 is at byte 598 and channel 299 at byte 0;
        // the clamp above keeps the offset inside the record.
        appendLittleEndian16(out, bigEndianAt(record + syncPos - m_group * (channel + 1) + pair));
    }
}

HvdExport::HvdExport(state::RunState& run, platform::UserPrompts& prompts, ExportChannelWindow& window,
                     state::BusyPointer& busyPointer, state::SessionLog& log,
                     std::function<HvdSource()> source)
    : m_run(run),
      m_prompts(prompts),
      m_window(&window),
      m_busyPointer(busyPointer),
      m_log(log),
      m_source(std::move(source)) {
    // An interval of 0 fires as soon as the event loop has handled its pending events, so the
    // export goes on quickly while the window still responds.
    m_driver.setInterval(0);
    QObject::connect(&m_driver, &QTimer::timeout, [this] { step(); });
}

void HvdExport::mnuExportThisFreq_Click(double chartFrequencyHz) {
    const HvdSource source = m_source();
    // The value measured nearest the pointed frequency; beyond the band its nearer end.
    const state::ChannelGrid grid = source.grid();
    std::optional<int> channel = grid.channelAt(chartFrequencyHz);
    if (!channel)
        channel = chartFrequencyHz < source.lowFHz ? 0 : std::max(source.numChannels - 1, 0);
    m_choice.channels[0] = ExportChannel{1, *channel, false};
    mnuExportToHalvik_Click();
}

void HvdExport::mnuExportToHalvik_Click() {
    if (running())
        return;
    const HvdSource source = m_source();
    if (source.path.isEmpty() || !source.chartHasData) {
        m_prompts.message(QStringLiteral("Load a Zidizedaduve Data File before Exporting."));
        return;
    }
    m_choice.count = 1;
    // Swaps the last three characters, so day.sps is proposed as day.hvd.
    const QString proposed = source.path.left(source.path.size() - 3) + QStringLiteral("hvd");
    if (!m_window->pickExportChannels(m_choice, proposed, source))
        return;
    // write copies this many entries out of the channel array, so the count must stay within it
    // whatever the window returned.
    m_choice.count = std::clamp(m_choice.count, 1, kMaxExportChannels);
    m_log.setStatusText(QStringLiteral("Exporting to Halvik - Please Wait"));
    m_busyPointer.setBusyPointer(true);
    m_sweeps = 0;
    // Escape pressed while idle or during an earlier export does not cut this one short.
    m_run.EscPressed = false;
    // Source and choice are passed by value: the coroutine lives on after this function has
    // returned and needs its own copies.
    m_routine = write(source, m_choice);
    m_driver.start();
}

void HvdExport::step() {
    // Stopped while the routine runs, since a message box shown from inside it can run the event
    // loop, and another tick would resume a coroutine that is already running.
    m_driver.stop();
    if (m_routine.resume()) {
        m_driver.start();
        return;
    }
    m_routine.reset();
    m_run.EscPressed = false;
    m_busyPointer.setBusyPointer(false);
}

// The strip-chart file's header: the source's station and times, the chosen channels' count.
state::SpsHeader HvdExport::exportHeader(const HvdSource& source, int count, qsizetype notesBytes) {
    state::SpsHeader header;
    header.Version = source.header.Version;
    header.StartObTime = source.times.start;
    header.EndObTime = source.times.end;
    header.Latitude = source.header.Latitude;
    header.Longitude = source.header.Longitude;
    header.FullScale = source.adcRes;
    header.SpareValue = 0;
    header.TimeZone = source.header.TimeZone;
    header.Author = state::blankPadded(source.header.Author, state::SpsHeader::kAuthorWidth);
    header.Observatory = state::blankPadded(source.header.Observatory, state::SpsHeader::kObservatoryWidth);
    header.Location = state::blankPadded(source.header.Location, state::SpsHeader::kLocationWidth);
    header.NumChannels = static_cast<int16_t>(count);
    // Must be the exact size of the notes written after the header, as it is what tells a reader
    // where the values begin.
    header.NotesLength = static_cast<int32_t>(notesBytes);
    return header;
}

// An export that ends without a file: logged, on the status line and in a message box.
void HvdExport::report(const QString& text, const QString& message) {
    m_log.AddtoLog(text);
    m_log.setStatusText(text);
    m_prompts.message(message.isEmpty() ? text : message);
}

StepRoutine HvdExport::write(HvdSource source, ExportChoice choice) {
    const std::vector<ExportChannel> channels(choice.channels.begin(),
                                              choice.channels.begin() + choice.count);
    // Built before the header, which records their length.
    const QByteArray notes = GetExportNotes(channels, source.grid());
    const state::SpsHeader header = exportHeader(source, choice.count, notes.size());

    const HvdValues values(channels, source.numChannels, source.dual);
    // Two bytes per channel and receiver plus two sync bytes: 300 channels with two receivers make
    // 1202 bytes, with the sync at 1200.
    const int recordBytes = 2 * source.numChannels * (source.dual ? 2 : 1) + 2;
    const int syncPos = recordBytes - 2;

    QFile in(source.path);
    platform::AtomicFile out(choice.path);
    QString error;
    // A failure is only noted here; the loop is then skipped and finishExport does the cleaning up
    // and reporting.
    if (!in.open(QIODevice::ReadOnly) || !in.seek(source.dataStart))
        error = QStringLiteral("Cannot read ") + source.path + QStringLiteral(": ") + in.errorString();
    else if (!out.open(QIODevice::WriteOnly) || out.write(header.encode()) != state::SpsHeader::kBytes ||
             out.write(notes) != notes.size())
        error = QStringLiteral("Cannot write ") + choice.path + QStringLiteral(": ") + out.errorString();
    co_yield 0;

    QByteArray buffer;
    QByteArray text;
    int64_t at = 0;  // offset in buffer of the record looked at
    bool atEnd = false;
    bool escaped = false;
    while (error.isEmpty()) {
        if (at + recordBytes > buffer.size()) {
            // A tail shorter than one record cannot be a whole sweep and is left out.
            if (atEnd)
                break;
            // The unfinished record at the end moves to the front, so that one split between two
            // pieces is put together again.
            buffer.remove(0, static_cast<qsizetype>(at));
            at = 0;
            // Never asks for less than a whole record, however small the piece size is set.
            const QByteArray more = in.read(std::max<int64_t>(m_pieceBytes, recordBytes));
            // An empty read means an error only if the file is not at its end.
            if (more.isEmpty() && !in.atEnd()) {
                error =
                    QStringLiteral("Cannot read ") + source.path + QStringLiteral(": ") + in.errorString();
                break;
            }
            atEnd = in.atEnd() || more.isEmpty();
            buffer += more;
            if (out.write(text) != text.size()) {
                error =
                    QStringLiteral("Cannot write ") + choice.path + QStringLiteral(": ") + out.errorString();
                break;
            }
            text.clear();
            // Once the last piece is read the rest is converted at once: nothing is left to cancel.
            if (m_run.EscPressed && !atEnd) {
                escaped = true;
                break;
            }
            // The record pointer below is taken afresh after each turn, because changing the
            // buffer can move its bytes.
            co_yield 0;
            continue;
        }
        const char* record = buffer.constData() + at;
        if (static_cast<uint8_t>(record[syncPos]) == 0xFE &&
            static_cast<uint8_t>(record[syncPos + 1]) == 0xFE) {
            values.append(record, text);
            ++m_sweeps;
            at += recordBytes;
        } else {
            // A damaged record writes nothing; the next whole record is found by its sync bytes.
            ++at;
        }
    }
    finishExport(out, text, error, escaped, choice.path);
}

// The last values written and the file kept, or nothing of it kept and the reason told.
void HvdExport::finishExport(platform::AtomicFile& out, const QByteArray& text, QString error, bool escaped,
                             const QString& path) {
    // Values converted since the last read are still in text and must be written before the
    // commit.
    if (error.isEmpty() && !escaped && out.write(text) != text.size())
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
    if (error.isEmpty() && escaped) {
        out.cancel();
        report(QStringLiteral("Export Canceled .. the Halvik file was not kept."), {});
        return;
    }
    // Tried only when all went well; a failed commit sets the error and so falls into the failure
    // branch below.
    if (error.isEmpty() && !out.commit())
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
    if (!error.isEmpty()) {
        // A strip-chart file without all its values would be spaced wrongly between the header's
        // times: nothing of it is kept.
        out.cancel();
        const QString failed = QStringLiteral("Export failed after ") + QString::number(m_sweeps) +
                               QStringLiteral(" sweeps: ") + error;
        report(failed, QStringLiteral("Export failed") + QStringLiteral("\r\n") + failed);
        return;
    }
    m_log.AddtoLog(QStringLiteral("Exported ") + path);
    m_log.setStatusText(QStringLiteral(" Finished Exporting Halvik File"));
}

}  // namespace spectrograph::datafiles
