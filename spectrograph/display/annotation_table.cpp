/*
 * Holds the annotation entries in memory and converts them to and from CSV bytes, list rows and
 * label texts. Writing quotes each field and doubles inner quotes; reading tries that strict form
 * first, record by record, and falls back to a lenient one for labels written unescaped. The
 * column order is fixed in three places that must agree: the header text, annotationFileBytes and
 * recordEntry. The table's own methods leave AnnotationsChanged alone, so whoever edits the table
 * sets or clears it.
 */
#include "spectrograph/display/annotation_table.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"

#include <algorithm>
#include <optional>

namespace spectrograph::display {

bool isSlope(const AnnotationRec& rec) {
    // An exact comparison is enough: kNoSlope is a whole number that a double holds exactly, and
    // it is assigned, not computed.
    return rec.Slope != kNoSlope;
}

bool isRegion(const AnnotationRec& rec) {
    // A slope has a stop time too, so the slope test must come first; a point is what remains with
    // StopTime 0.
    return !isSlope(rec) && rec.StopTime > 0;
}

bool AnnotationTable::add(const AnnotationRec& rec) {
    if (AnnotationCount() >= kMaxAnnotations)
        return false;
    m_entries.push_back(rec);
    return true;
}

void AnnotationTable::remove(int n) {
    // Rows outside 1 to AnnotationCount() are ignored, since erasing at such a position would be
    // undefined behaviour.
    if (n < 1 || n > AnnotationCount())
        return;
    m_entries.erase(m_entries.begin() + (n - 1));
}

void AnnotationTable::setText(int n, const QString& text) {
    if (n >= 1 && n <= AnnotationCount())
        m_entries[static_cast<size_t>(n - 1)].Text = text;
}

void AnnotationTable::clear() {
    m_entries.clear();
}

void AnnotationTable::assign(std::vector<AnnotationRec> entries) {
    // No limit is checked here; parseAnnotationFile has already refused more than kMaxAnnotations
    // rows.
    m_entries = std::move(entries);
}

QString annotationFileFor(const QString& dataPath) {
    QString base = dataPath;
    const qsizetype slash = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    const qsizetype point = base.lastIndexOf(u'.');
    // lastIndexOf gives -1 when nothing is found, so a bare name works too. In "run.d/obs" the
    // point (3) lies before the slash (5) and the path stays whole; in "run.d/obs.dat" the point
    // (9) lies after it and ".dat" is cut.
    if (point > slash)
        base.truncate(point);
    return base + QStringLiteral("-Annotations.csv");
}

namespace {

const QByteArray kHeader = QByteArrayLiteral(
    "\"Annotation\",\"Start Time\",\"Freq 1\",\"Stop Time\",\"Freq 2\",\"Slope\",\"Chart #\","
    "\"CML\",\"Io Phase\"\r\n");

QByteArray quoted(const QByteArray& field) {
    QByteArray doubled = field;
    doubled.replace('"', QByteArrayLiteral("\"\""));
    return '"' + doubled + '"';
}

QByteArray numberField(double value) {
    return quoted(common::toWindows1252(common::strText(value)));
}

bool endsField(const QByteArray& bytes, qsizetype at) {
    // The end of the data closes a field just as a comma or line end does, so a last line without
    // a line end is still read.
    return at >= bytes.size() || bytes[at] == ',' || bytes[at] == '\r' || bytes[at] == '\n';
}

// One record of a CSV text: its fields split at the commas outside quotes, the quotes that
// enclose fields taken out, and its length in the file.
struct CsvRecord {
    QStringList fields;
    qsizetype rawLength = 0;
    bool hasComma = false;
};

// Reads the record at pos and moves pos past its line end. Strict: a quote inside a quoted field
// is doubled or ends the field, anything else fails the record. Not strict (the older form, which
// wrote labels unescaped): a quote inside a quoted field is a character of the field unless a
// comma or a line end follows it.
std::optional<CsvRecord> readRecordAs(const QByteArray& bytes, qsizetype& pos, bool strict) {
    CsvRecord rec;
    QByteArray field;
    bool inQuote = false;
    bool atFieldStart = true;
    const qsizetype start = pos;
    auto endField = [&] {
        rec.fields << common::fromWindows1252(field);
        field.clear();
        // Set again after each field so that a quote coming next opens a quoted field.
        atFieldStart = true;
    };
    while (pos < bytes.size()) {
        const char c = bytes[pos];
        if (c == '"') {
            if (!inQuote) {
                // Blanks before an opening quote are not part of the field.
                inQuote = atFieldStart || field.count(' ') == field.size();
                if (!inQuote && strict)
                    return std::nullopt;
                // Drops the blanks collected before the opening quote.
                if (inQuote)
                    field.clear();
                // Reached in the lenient form also for a quote in the middle of an unquoted field;
                // that quote is dropped.
                ++pos;
                continue;
            }
            // The doubled quote must be tested before the closing one. In the lenient form "say
            // "hi"" keeps the quote before hi because a letter follows it; the last two quotes
            // then give one character and close the field, which leaves say "hi".
            if (pos + 1 < bytes.size() && bytes[pos + 1] == '"') {
                field += '"';
                pos += 2;
                // An old-form quote right before the closing one.
                if (!strict && endsField(bytes, pos))
                    inQuote = false;
                continue;
            }
            if (endsField(bytes, pos + 1)) {
                inQuote = false;
                ++pos;
                continue;
            }
            if (strict)
                return std::nullopt;
            field += '"';
            ++pos;
            continue;
        }
        if (!inQuote && c == ',') {
            rec.hasComma = true;
            endField();
            ++pos;
            continue;
        }
        // Only a line end outside quotes ends the record; inside quotes it falls through and
        // becomes part of the label. CR LF, CR alone and LF alone are accepted.
        if (!inQuote && (c == '\r' || c == '\n')) {
            rec.rawLength = pos - start;
            ++pos;
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
            endField();
            return rec;
        }
        field += c;
        atFieldStart = false;
        ++pos;
    }
    // The data ended inside a quoted field. The lenient form takes what was collected as the last
    // field.
    if (inQuote && strict)
        return std::nullopt;
    rec.rawLength = pos - start;
    endField();
    return rec;
}

CsvRecord readRecord(const QByteArray& bytes, qsizetype& pos) {
    // The strict attempt runs on a copy of the position, so that after a failure the lenient one
    // starts at the same byte.
    qsizetype strictPos = pos;
    if (std::optional<CsvRecord> rec = readRecordAs(bytes, strictPos, true)) {
        pos = strictPos;
        return *rec;
    }
    // Without strict no path returns nullopt, so the result can be dereferenced. Each call made
    // before the end of the data moves pos on by at least one byte, which ends the loops of the
    // callers.
    return *readRecordAs(bytes, pos, false);
}

AnnotationRec recordEntry(const QStringList& split) {
    // Eight fields end at the first eight commas; the ninth is the rest of the record.
    QStringList f(9);
    const qsizetype commas = split.size() - 1;
    // With ten fields a to j there are nine commas; f[0] to f[7] take a to h and f[8] becomes
    // "i,j".
    const qsizetype leading = std::min<qsizetype>(commas, 8);
    for (qsizetype i = 0; i < leading; ++i)
        f[i] = split[i];
    f[8] = split.mid(leading).join(u',').trimmed();
    AnnotationRec rec;
    rec.Text = f[0];
    rec.StartTime = common::val(f[1]);
    rec.Freq1 = common::val(f[2]);
    rec.StopTime = common::val(f[3]);
    rec.Freq2 = common::val(f[4]);
    rec.Slope = common::val(f[5]);
    // A chart number that toInt16 cannot convert becomes 0, the top chart.
    rec.ChartNum = common::toInt16(common::val(f[6])).valueOr(0);
    rec.CML = common::val(f[7]);
    rec.IoPhase = common::val(f[8]);
    return rec;
}

}  // namespace

QByteArray annotationFileBytes(const std::vector<AnnotationRec>& entries) {
    QByteArray out = kHeader;
    for (const AnnotationRec& r : entries) {
        out += quoted(common::toWindows1252(r.Text));
        // A point or region is written with kNoSlope in the Slope column; read back, that value
        // keeps it from counting as a slope.
        for (const double value : {r.StartTime, r.Freq1, r.StopTime, r.Freq2, r.Slope,
                                   static_cast<double>(r.ChartNum), r.CML, r.IoPhase}) {
            out += ',';
            out += numberField(value);
        }
        out += "\r\n";
    }
    return out;
}

common::Result<std::vector<AnnotationRec>> parseAnnotationFile(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return common::Error{QStringLiteral("Input past end of file")};
    qsizetype pos = 0;
    (void)readRecord(bytes, pos);  // the header
    std::vector<AnnotationRec> entries;
    while (pos < bytes.size()) {
        const CsvRecord rec = readRecord(bytes, pos);
        // Skips blank and very short lines and lines without a comma outside quotes. The length is
        // counted in file bytes, quotes included and the line end left out.
        if (rec.rawLength <= 10 || !rec.hasComma)
            continue;
        // Tested after the skip, so only real rows count: 1000 are accepted and the next one fails
        // the whole file.
        if (static_cast<int>(entries.size()) >= kMaxAnnotations)
            return common::Error{QStringLiteral("More than %1 annotations in the file").arg(kMaxAnnotations)};
        entries.push_back(recordEntry(rec.fields));
    }
    return entries;
}

common::Result<QStringList> parseLabelFile(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return common::Error{QStringLiteral("Input past end of file")};
    QStringList items;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const CsvRecord rec = readRecord(bytes, pos);
        for (const QString& field : rec.fields) {
            // Counted on the finished field, so blanks just inside the quotes go as well; trailing
            // blanks stay.
            qsizetype blanks = 0;
            while (blanks < field.size() && field[blanks] == u' ')
                ++blanks;
            const QString item = field.mid(blanks);
            if (!item.isEmpty())
                items << item;
        }
    }
    return items;
}

QByteArray defaultLabelFileBytes() {
    // The default labels hold no comma or quote and can be written unquoted, one per line.
    return common::toWindows1252(kDefaultLabels.join(QStringLiteral("\r\n"))) + "\r\n";
}

double slopeKHzPerSecond(double t1, double f1, double t2, double f2) {
    // Hz become kHz and days become seconds. A fall of 1,000,000 Hz in one second gives -1000 /
    // 1.0001, about -999.9; a rise of 1000 Hz at equal times gives 1 / 0.0001 = 10000.
    return ((f2 - f1) / 1000.0) / ((t2 - t1) * 86400.0 + 0.0001);
}

namespace {

double valueAfterKey(const QString& reply, QLatin1String key) {
    const qsizetype at = reply.indexOf(key);
    if (at < 0)
        return 0;
    // The keys end in a blank, so the number must follow directly: "CML3 = 123.4 IO PHASE = 87"
    // gives 123.4 and 87.
    const qsizetype from = at + key.size();
    qsizetype end = from;
    while (end < reply.size() && reply[end] != u' ' && reply[end] != u'\r' && reply[end] != u'\n')
        ++end;
    return common::val(QStringView(reply).mid(from, end - from));
}

}  // namespace

JisAngles jisAngles(const QString& reply) {
    return {valueAfterKey(reply, QLatin1String("CML3 = ")),
            valueAfterKey(reply, QLatin1String("IO PHASE = "))};
}

QString streamTextLabel(const QString& text) {
    QString label = text;
    // CR LF goes first so that the pair becomes one blank, not two. The cut comes last and counts
    // the characters after this replacement.
    label.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    label.replace(u'\r', u' ');
    label.replace(u'\n', u' ');
    label.truncate(kMaxStreamTextLength);
    return label;
}

QStringList notepadRow(const AnnotationRec& r) {
    // The two angles are shown or left blank together: a CML of 0 beside an Io phase of 87 is a
    // real value and appears as 0.0.
    const bool angles = r.CML != 0 || r.IoPhase != 0;
    return {r.Text,
            common::formatDate(r.StartTime, u"YYYY/MM/DD  HH:nn:ss"),
            common::formatNumber(r.Freq1 / 1000.0, u"#0"),
            r.StopTime > 0 ? common::formatDate(r.StopTime, u"YYYY/MM/DD HH:nn:ss") : QString(),
            r.Freq2 > 0 ? common::formatNumber(r.Freq2 / 1000.0, u"#0") : QString(),
            isSlope(r) ? common::formatNumber(r.Slope, u"#0.0") : QString(),
            common::strText(r.ChartNum),
            angles ? common::formatNumber(r.CML, u"#0.0") : QString(),
            angles ? common::formatNumber(r.IoPhase, u"#0.0") : QString()};
}

}  // namespace spectrograph::display
