/*
 * Turns the sweeps of a data file into delimited text and runs that job without blocking the
 * window. CsvFormatter fixes the order of its columns once, when it is built, so the header line
 * and each data line agree on it. ExportDataFile takes the SaveInProgress flag, settles options
 * and sweep range, and hands them to the coroutine write(); the zero-interval timer then resumes
 * it through step(), one piece per turn of the event loop. When the routine finishes, by success,
 * failure or Escape, end() gives back the flag, the range and the busy pointer, which the next
 * export relies on.
 */
#include "spectrograph/datafiles/csv_export.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Plain number text of every 16-bit value, so a line is built by copying.
struct ValueTexts {
    // The longest text, a blank and 65535, takes 6 bytes, so a 7-byte slot leaves at least one
    // spare. appendLine copies whole slots and depends on this size.
    std::array<std::array<char, 7>, 65536> text{};
    std::array<uint8_t, 65536> length{};
    ValueTexts() {
        for (int v = 0; v < 65536; ++v) {
            char buf[8];
            const int n = std::snprintf(buf, sizeof buf, " %d", v);
            std::memcpy(text[v].data(), buf, static_cast<size_t>(n));
            length[v] = static_cast<uint8_t>(n);
        }
    }
};

// The table is built on the first call and kept until the program ends, so later lines only look
// texts up.
const ValueTexts& valueTexts() {
    static const ValueTexts texts;
    return texts;
}

// A sweep time split into whole days and milliseconds of the day, rounded with carry.
struct DayAndMs {
    int64_t day;
    int64_t ms;
};

DayAndMs splitTime(double dateValue) {
    const auto total = static_cast<int64_t>(std::llround(dateValue * static_cast<double>(kMsPerDay)));
    int64_t day = total / kMsPerDay;
    int64_t ms = total % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return {day, ms};
}

QByteArray twoDigits(int v) {
    return QByteArray::number(v).rightJustified(2, '0');
}

}  // namespace

CsvFormatter::CsvFormatter(const ExportOptions& options, const CsvLayout& layout)
    : m_options(options), m_layout(layout) {
    if (options.ExpDelimiter == QLatin1String("tab"))
        m_delimiter = '\t';
    else if (options.ExpDelimiter == QLatin1String("space"))
        m_delimiter = ' ';
    const int c = std::max(layout.numChannels, 0);
    // Labels and values get separate orders, because ExpReverseData turns round the values but not
    // the labels. With 4 channels, ExpOrder 1 gives label slots 3, 2, 1, 0; with ExpReverseData
    // also set, the values beside them come from slots 0, 1, 2, 3.
    std::vector<int> labelOrder;
    std::vector<int> valueOrder;
    for (int i = 0; i < c; ++i) {
        const int slot = options.ExpOrder == 0 ? i : c - 1 - i;
        labelOrder.push_back(slot);
        valueOrder.push_back(options.ExpReverseData ? c - 1 - slot : slot);
    }
    const int receivers = layout.dual ? 2 : 1;
    // In dual files the columns of receiver 1 all come before those of receiver 2, and the labels
    // are repeated for the second set.
    for (int r = 0; r < receivers; ++r) {
        for (int i = 0; i < c; ++i) {
            m_labelSlots.push_back(labelOrder[static_cast<size_t>(i)]);
            const int slot = valueOrder[static_cast<size_t>(i)];
            // A dual record holds receiver 2's value of a channel first, then receiver 1's.
            m_valueIndex.push_back(layout.dual ? 2 * slot + (r == 0 ? 1 : 0) : slot);
        }
    }
}

// Format 6 leaves the column out, and so does the custom format 7 when its pattern is empty.
// headerLine and appendLine both ask here, which keeps the labels above their columns.
bool CsvFormatter::hasDateColumn() const {
    const int f = m_options.ExpDateFormat;
    return f != 6 && !(f == 7 && m_options.ExpDateCustom.isEmpty());
}

// Unlike the custom date, custom time format 3 keeps its column when the pattern is empty;
// timeColumn then writes the bare fraction of the day.
bool CsvFormatter::hasTimeColumn() const {
    return m_options.ExpTimeFormat != 2;
}

QByteArray CsvFormatter::headerLine() const {
    QByteArray line;
    const QByteArray d(1, m_delimiter);
    if (hasDateColumn())
        line += "Date" + d;
    if (hasTimeColumn())
        line += "Time" + d;
    // A slot counts the values from the first one of the record.
    const state::ChannelGrid grid = m_layout.grid();
    for (const int slot : m_labelSlots) {
        // Whole Hz below HiF, cut as files of kinds without a known tuning were always labelled.
        const double below =
            grid.valid() ? std::floor(m_layout.hiFHz - grid.frequencyOfPosition(slot) + 1e-6) : 0;
        // The 1e-6 above keeps a difference such as 299.9999999 from being cut to 299 instead of
        // 300. With an invalid grid below is 0, so each label is the top frequency plus the
        // offset.
        const double label = m_layout.hiFHz + m_options.ExpOffset - below;
        line += common::strText(label).toLatin1() + d;
    }
    // Each column adds its own delimiter, so one too many stands at the end.
    line.chop(1);
    return line + "\r\n";
}

QByteArray CsvFormatter::dateColumn(double t) const {
    const DayAndMs split = splitTime(t);
    const QDate date = common::toQDate(static_cast<double>(split.day));
    const QByteArray y = QByteArray::number(date.year()).rightJustified(4, '0');
    const QByteArray m = twoDigits(date.month());
    const QByteArray dd = twoDigits(date.day());
    switch (m_options.ExpDateFormat) {
        case 0:
            return y + '/' + m + '/' + dd;
        case 1:
            return m + '/' + dd + '/' + y;
        case 2:
            return dd + '/' + m + '/' + y;
        case 3:
            // Formats 3 to 5 use the unrounded time, not the split one. For t = 45000.25 they give
            // 2460018.75000000, 60018.25000000 and 45000.25000000.
            return QByteArray::number(t + 2415018.5, 'f', 8);
        case 4:
            return QByteArray::number(t + 2415018.5 - 2400000.5, 'f', 8);
        case 5:
            return QByteArray::number(t, 'f', 8);
        case 7:
            return common::formatDate(t, m_options.ExpDateCustom).toLatin1();
        default:
            return {};
    }
}

QByteArray CsvFormatter::timeColumn(double t) const {
    const DayAndMs split = splitTime(t);
    const int64_t ms = split.ms;
    switch (m_options.ExpTimeFormat) {
        case 0: {
            const int h = static_cast<int>(ms / 3'600'000);
            const int mi = static_cast<int>(ms / 60'000 % 60);
            const int s = static_cast<int>(ms / 1000 % 60);
            return twoDigits(h) + ':' + twoDigits(mi) + ':' + twoDigits(s) + '.' +
                   QByteArray::number(ms % 1000).rightJustified(3, '0');
        }
        case 1:
            // Seconds since midnight: 01:00:05.007 becomes 3605.007. The milliseconds are padded
            // to three digits, as 3605.7 would be a different time.
            return QByteArray::number(ms / 1000) + '.' + QByteArray::number(ms % 1000).rightJustified(3, '0');
        case 3: {
            // Subtracting the floor keeps the fraction at or above zero for negative times too, so
            // -0.25 gives 0.75.
            const double fraction = t - std::floor(t);
            if (m_options.ExpTimeCustom.isEmpty())
                return QByteArray::number(fraction, 'g', 15);
            return common::formatDate(fraction, m_options.ExpTimeCustom).toLatin1();
        }
        default:
            return {};
    }
}

// Appends to out without clearing it, so a caller can gather many lines in one buffer. The record
// must hold every value index the layout implies.
void CsvFormatter::appendLine(const char* record, double sweepTime, QByteArray& out) const {
    const qsizetype lineStart = out.size();
    if (hasDateColumn()) {
        const int f = m_options.ExpDateFormat;
        if (f <= 2) {
            // Calendar dates change once a day: the text is made once per day.
            const int64_t day = splitTime(sweepTime).day;
            // The empty check matters for the first line: m_cachedDay starts at 0, so a sweep on
            // day 0 would otherwise match a date that was never made.
            if (day != m_cachedDay || m_cachedDate.isEmpty()) {
                m_cachedDay = day;
                m_cachedDate = dateColumn(sweepTime);
            }
            out += m_cachedDate;
        } else {
            out += dateColumn(sweepTime);
        }
        out += m_delimiter;
    }
    if (hasTimeColumn()) {
        if (m_options.ExpTimeFormat == 0) {
            const int64_t ms = splitTime(sweepTime).ms;
            // The same text as timeColumn's format 0, built in place to spare the temporary
            // strings of each line; a change to one must be made in the other. The 12 characters
            // have no terminating zero, so they are appended by length.
            char t[12] = {};
            auto two = [&t](int at, int64_t v) {
                t[at] = static_cast<char>('0' + v / 10);
                t[at + 1] = static_cast<char>('0' + v % 10);
            };
            two(0, ms / 3'600'000);
            t[2] = ':';
            two(3, ms / 60'000 % 60);
            t[5] = ':';
            two(6, ms / 1000 % 60);
            t[8] = '.';
            t[9] = static_cast<char>('0' + ms % 1000 / 100);
            t[10] = static_cast<char>('0' + ms % 100 / 10);
            t[11] = static_cast<char>('0' + ms % 10);
            out.append(t, sizeof t);
        } else {
            out += timeColumn(sweepTime);
        }
        out += m_delimiter;
    }
    const ValueTexts& texts = valueTexts();
    const qsizetype start = out.size();
    // Room for the worst case of 6 text bytes and a delimiter per value; the unused tail is cut
    // off below.
    out.resize(start + static_cast<qsizetype>(m_valueIndex.size()) * 7);
    char* p = out.data() + start;
    for (const int index : m_valueIndex) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record + 2 * index);
        // Values are stored high byte first: bytes 1 and 44 make 300. They are read as unsigned,
        // so a byte above 127 can't give a negative table index.
        const int v = bytes[0] * 256 + bytes[1];
        const uint8_t n = texts.length[static_cast<size_t>(v)];
        // A fixed copy of 7 bytes is cheaper than one of varying length. The surplus is
        // overwritten by the delimiter and the next value, or cut off by the final resize.
        std::memcpy(p, texts.text[static_cast<size_t>(v)].data(), 7);
        p += n;
        *p++ = m_delimiter;
    }
    // The last delimiter gives way to the line end.
    if (p - out.data() > lineStart)
        --p;
    out.resize(p - out.data());
    out += "\r\n";
}

CsvExport::CsvExport(state::RunState& run, state::SaveState& save, platform::SettingsStore& settings,
                     platform::UserPrompts& prompts, CsvExportHost& host, ExportOptionsWindow& window,
                     state::BusyPointer& busyPointer, state::SessionLog& log,
                     std::function<CsvSource()> source)
    : m_run(run),
      m_save(save),
      m_settings(settings),
      m_prompts(prompts),
      m_host(host),
      m_window(&window),
      m_busyPointer(busyPointer),
      m_log(log),
      m_source(std::move(source)) {
    // With an interval of 0 the timer fires on the next turn of the event loop, after waiting
    // window events have had their chance.
    m_driver.setInterval(0);
    QObject::connect(&m_driver, &QTimer::timeout, [this] { step(); });
}

void CsvExport::ExportDataFile(const QString& path) {
    if (m_save.SaveInProgress) {
        m_log.AddtoLog(QStringLiteral("Export Data was called while a data save was in progress."));
        return;
    }
    // Taken before the options window opens, so a second export asked for meanwhile is turned
    // away. Each early return below must release it; after the routine starts, end() does.
    m_save.SaveInProgress = true;
    const CsvSource source = m_source();
    if (m_save.EndSave == 0)
        m_save.EndSave = source.numSweeps;
    if (source.numSweeps <= 1) {
        m_log.setStatusText(QStringLiteral("No sweeps to save."));
        m_save.SaveInProgress = false;
        return;
    }
    ExportOptions options = GetExpSettings(m_settings);
    if (!m_window->askExportOptions(options)) {
        m_save.SaveInProgress = false;
        return;
    }
    SaveExpSettings(m_settings, options);
    m_busyPointer.setBusyPointer(true);
    m_log.setStatusText(QStringLiteral(" Exporting ") + path);
    m_host.applyNotesRules();

    int64_t first = 0;
    int64_t count = source.numSweeps;
    if (m_exportView) {
        // StartSave and EndSave are both included, hence the + 1. With 100 sweeps and a view of 90
        // to 120, first is 90 and the 31 wanted sweeps are cut to the 10 that exist. Limiting
        // first to numSweeps keeps the upper bound of count from going negative.
        first = std::clamp<int64_t>(m_save.StartSave, 0, source.numSweeps);
        count = std::clamp<int64_t>(m_save.EndSave - m_save.StartSave + 1, 0, source.numSweeps - first);
    }
    m_lines = 0;
    // Escape pressed while idle or during an earlier export does not cut this one short.
    m_run.EscPressed = false;
    m_routine = write(source, options, path, first, count);
    m_driver.start();
}

void CsvExport::mnuCSVexportAll_Click() {
    if (!m_chartHasData()) {
        m_prompts.message(QStringLiteral("No File Loaded."));
        return;
    }
    m_exportView = false;
    m_checkForExport();
}

void CsvExport::mnuCSVexportView_Click(int64_t leftSweep, int64_t rightSweep) {
    if (!m_chartHasData()) {
        m_prompts.message(QStringLiteral("No File Loaded to Export."));
        return;
    }
    m_exportView = true;
    // The range and the view flag must be set before the prompt, since ExportDataFile reads them
    // when it starts the job.
    m_save.StartSave = leftSweep;
    m_save.EndSave = rightSweep;
    m_checkForExport();
    // A cancelled file prompt leaves the range for nothing: the next export takes the whole file.
    if (!running()) {
        m_exportView = false;
        m_save.StartSave = 0;
        m_save.EndSave = 0;
    }
}

void CsvExport::step() {
    // Stopped while the routine runs, so an event loop nested inside it cannot fire the timer and
    // resume the routine a second time.
    m_driver.stop();
    if (m_routine.resume())
        m_driver.start();
    else
        end();
}

void CsvExport::end() {
    m_routine.reset();
    m_run.EscPressed = false;
    m_save.StartSave = 0;
    m_save.EndSave = 0;
    m_save.SaveInProgress = false;
    m_exportView = false;
    m_busyPointer.setBusyPointer(false);
}

// The arguments are taken by value because the coroutine outlives the call that creates it;
// references to the caller's locals would dangle after the first suspension.
StepRoutine CsvExport::write(CsvSource source, ExportOptions options, QString path, int64_t first,
                             int64_t count) {
    const CsvFormatter formatter(options, source.layout);
    const int64_t recordBytes = source.layout.sweepBytes();
    QFile in(source.path);
    platform::AtomicFile out(path);
    QString error;
    // Failures here only fill in error. The loop and the commit are then skipped, and the shared
    // failure branch near the end reports it.
    if (!in.open(QIODevice::ReadOnly) || !in.seek(source.dataStart + first * recordBytes))
        error = QStringLiteral("Cannot read ") + source.path + QStringLiteral(": ") + in.errorString();
    else if (!out.open(QIODevice::WriteOnly) || out.write(formatter.headerLine()) < 0)
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
    if (error.isEmpty())
        m_log.setStatusText(QStringLiteral("Exporting...."));
    co_yield 0;

    // At least one sweep per piece, so a record larger than the piece size still makes progress.
    // With 200 single-receiver channels a record is 402 bytes, and the default piece of 1048576
    // bytes holds 2608 sweeps.
    const int64_t perPiece = std::max<int64_t>(1, m_pieceBytes / recordBytes);
    QByteArray records;
    QByteArray text;
    bool escaped = false;
    int64_t done = 0;
    while (error.isEmpty() && done < count) {
        const int64_t n = std::min(perPiece, count - done);
        records.resize(static_cast<qsizetype>(n * recordBytes));
        if (in.read(records.data(), records.size()) != records.size()) {
            error = QStringLiteral("Cannot read ") + source.path + QStringLiteral(": ") +
                    (in.atEnd() ? QStringLiteral("the file ends early") : in.errorString());
            break;
        }
        text.clear();
        // A value of 2 bytes becomes at most 7 characters, so four times the record size covers
        // the values; the 32 extra bytes are for date, time and line end. A long custom format
        // merely makes the buffer grow.
        text.reserve(static_cast<qsizetype>(n) * (recordBytes * 4 + 32));
        for (int64_t k = 0; k < n; ++k)
            formatter.appendLine(records.constData() + k * recordBytes, source.sweepTime(first + done + k),
                                 text);
        if (out.write(text) != text.size()) {
            error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
            break;
        }
        done += n;
        m_lines = done;
        // Escape is looked at after a piece is written, so the file ends on a whole line. Pressed
        // during the last piece it changes nothing, because all sweeps are already out.
        if (m_run.EscPressed && done < count) {
            escaped = true;
            break;
        }
        co_yield 0;
    }
    // An escaped export is committed as well: the sweeps written so far are kept under the chosen
    // name. Only an error discards the output.
    if (error.isEmpty() && !out.commit())
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
    if (!error.isEmpty()) {
        out.cancel();
        const QString text2 = QStringLiteral("Export failed after ") + QString::number(m_lines) +
                              QStringLiteral(" lines: ") + error;
        m_log.AddtoLog(text2);
        m_log.setStatusText(text2);
        m_prompts.message(QStringLiteral("Export failed") + QStringLiteral("\r\n") + text2);
        co_return;
    }
    if (escaped) {
        const QString canceled = QStringLiteral("Export Canceled .. data probably truncated.");
        m_prompts.message(canceled);
        m_log.AddtoLog(canceled);
        m_log.setStatusText(QStringLiteral("Export Canceled... ") +
                            common::plainText(static_cast<double>(m_lines)) +
                            QStringLiteral(" scans saved."));
        co_return;
    }
    m_log.AddtoLog(QStringLiteral(" Exported ") + path + QStringLiteral("\r\n"));
    m_log.setStatusText(QStringLiteral(" Exported ") + common::StripPath(path));
}

}  // namespace spectrograph::datafiles
