/*
 * Parses two text formats into lists of start and stop times: schedule files made of START,
 * KEY=value and STOP items, and planner reports made of day blocks with mode lines. Both cut the
 * bytes into comma-separated items first and then walk them with one index that moves forward.
 * Times are doubles that count days, with the time of day as the fraction. A value that does not
 * convert fails the whole schedule file, while a report comes back with an outcome code.
 */
#include "spectrograph/instruments/schedule_table.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"

namespace spectrograph::instruments {

using common::Result;

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Appends to the items already there. Leading blanks go, trailing ones stay, and a quoted item
// keeps its commas: "a,b" x, c gives a,b and c. An empty line or a trailing comma adds an empty
// item, so a line adds at least one.
void splitLine(const QString& line, QStringList& items) {
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (true) {
        while (pos < n && isBlank(line[pos]))
            ++pos;
        if (pos < n && line[pos] == u'"') {
            const qsizetype close = line.indexOf(u'"', pos + 1);
            // Without a closing quote the item runs to the end of the line.
            const qsizetype end = close < 0 ? n : close;
            items.append(line.mid(pos + 1, end - pos - 1));
            // Whatever follows the closing quote up to the next comma belongs to no item.
            const qsizetype comma = close < 0 ? -1 : line.indexOf(u',', close + 1);
            if (comma < 0)
                return;
            pos = comma + 1;
            continue;
        }
        const qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0) {
            items.append(line.mid(pos));
            return;
        }
        items.append(line.mid(pos, comma - pos));
        pos = comma + 1;
    }
}

QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
}

// Fails when the text is no number or when toInt16 refuses the number; the caller gets the reason
// either way.
Result<int16_t> wholeNumber(const QString& value) {
    const auto number = common::parseNumber(value);
    if (!number)
        return Result<int16_t>::failure(number.errorText());
    return common::toInt16(*number);
}

// Stores one KEY=value setting of a window; false with a reason when the value does not convert.
Result<void> storeSetting(ScheduleRec& rec, const QString& key, const QString& value) {
    // Names the key and the text, as in HIF value "abc": and the reason, because the file is
    // rejected with this message alone.
    auto fail = [&](const QString& why) {
        return Result<void>::failure(key + QStringLiteral(" value \"") + value + QStringLiteral("\": ") +
                                     why);
    };
    // Keys arrive trimmed and in capitals. One that matches no branch is ignored and counts as
    // success, so a file with further settings still loads.
    if (key == u"STOP") {
        const auto date = parseScheduleDate(value);
        if (!date)
            return fail(date.errorText());
        rec.StopTime = *date;
    } else if (key == u"HIF" || key == u"LOF" || key == u"COLORGAIN") {
        const auto number = common::parseNumber(value);
        if (!number)
            return fail(number.errorText());
        (key == u"HIF" ? rec.HiF : key == u"LOF" ? rec.LoF : rec.ColorGain) = *number;
    } else if (key == u"OFFSET" || key == u"CHANNELS") {
        const auto number = wholeNumber(value);
        if (!number)
            return fail(number.errorText());
        (key == u"OFFSET" ? rec.ColorOffset : rec.Channels) = *number;
    } else if (key == u"SAVESPS") {
        const auto flag = common::parseBool(value.trimmed());
        if (!flag)
            return fail(flag.errorText());
        rec.SaveSPS = *flag;
    } else if (key == u"MODE") {
        rec.Mode = value;
    } else if (key == u"BANNERTOP") {
        rec.BannerTop = value;
    } else if (key == u"BANNERBOTTOM") {
        rec.BannerBottom = value;
    } else if (key == u"CALIBRATIONDELAY") {
        const auto delay = common::toInt16(common::roundHalfEven(common::val(QStringView(value)) / 1440.0));
        if (!delay)
            return fail(delay.errorText());
        rec.CalibrationDelay = *delay;
    }
    return Result<void>::success();
}

// The value stands between "=" and ";", so LOF=18; gives 18.
QString valueOf(const QString& item) {
    return common::TextBetween(item, QStringLiteral("="), QStringLiteral(";"));
}

}  // namespace

// The items of the whole file run on in one list, so line breaks act like commas and a window may
// sit on one line or spread over several.
QStringList scheduleItems(const QByteArray& bytes) {
    QStringList items;
    for (const QByteArray& line : common::splitLines(bytes))
        splitLine(common::fromWindows1252(line), items);
    return items;
}

// Tries month/day/year first, then an ISO-like date, then a bare time of day. Text that fits none
// of them reaches one of the later parsers, whose failure is returned.
Result<double> parseScheduleDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Result<double>::failure(QStringLiteral("no date"));
    static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})(?:\s+(.+))?$)"));
    const QRegularExpressionMatch m = us.match(t);
    if (m.hasMatch()) {
        int year = m.capturedView(3).toInt();
        // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
        if (m.capturedView(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        const QDate date(year, m.capturedView(1).toInt(), m.capturedView(2).toInt());
        // The pattern checks digits alone, so 13/45/2024 gets this far and is refused here.
        if (!date.isValid())
            return Result<double>::failure(QStringLiteral("impossible date"));
        // A date without a time means midnight.
        double fraction = 0;
        if (m.hasCaptured(4)) {
            const auto time = common::parseTimeOfDay(m.capturedView(4));
            if (!time)
                return time;
            fraction = *time;
        }
        return common::combineDayAndTime(common::fromQDate(date), fraction);
    }
    // A single dot is left to the time parser; two or more are taken as a date.
    if (t.contains(u'/') || t.contains(u'-') || t.count(u'.') > 1)
        return common::parseIsoLikeDateTime(t);
    return common::parseTimeOfDay(t);
}

// The outer loop looks for a START item and the inner one reads settings up to STOP. The items
// START=1/2/2024 20:00; then LOF=18; then STOP=1/2/2024 21:00; give one window with LoF 18.
// Settings have to stand before STOP, because after it the outer loop passes over them.
Result<ScheduleTable> readScheduleFile(const QByteArray& bytes) {
    const QStringList items = scheduleItems(bytes);
    ScheduleTable table;
    qsizetype i = 0;
    while (true) {
        bool opened = false;
        QString startItem;
        while (i < items.size()) {
            // The capitals serve the comparison; startItem keeps the text as written for its value
            // and for the error message.
            const QString upper = items[i].toUpper();
            startItem = items[i++];
            // DAILY counts for the whole table and may share an item with START. Inside a window,
            // between START and STOP, it is passed over.
            if (upper.contains(u"DAILY"))
                table.daily = true;
            if (upper.contains(u"START")) {
                opened = true;
                break;
            }
        }
        // A START that is the file's last item opens no window.
        if (!opened || i >= items.size())
            break;
        if (static_cast<int>(table.entries.size()) >= kMaxScheduleEntries)
            return Result<ScheduleTable>::failure(
                QStringLiteral("more than %1 windows").arg(kMaxScheduleEntries));
        // A fresh record for each window, so settings do not carry over from the one before.
        ScheduleRec rec;
        const auto start = parseScheduleDate(valueOf(startItem));
        if (!start)
            return Result<ScheduleTable>::failure(QStringLiteral("START value \"") + valueOf(startItem) +
                                                  QStringLiteral("\": ") + start.errorText());
        rec.StartTime = *start;
        // Saving is on unless a SAVESPS setting in the window says otherwise.
        rec.SaveSPS = true;
        while (i < items.size()) {
            const QString& item = items[i++];
            const qsizetype eq = item.indexOf(u'=');
            if (eq < 0) {
                // A bare STOP closes the window without giving it a stop time; other items without
                // "=" are skipped.
                if (item.trimmed().toUpper() == u"STOP")
                    break;
                continue;
            }
            const QString key = item.left(eq).toUpper().trimmed();
            const auto stored = storeSetting(rec, key, valueOf(item));
            if (!stored)
                return Result<ScheduleTable>::failure(stored.errorText());
            if (key == u"STOP")
                break;
        }
        table.entries.push_back(rec);
    }
    // The separate code lets LoadScheduleFile tell a file without windows from a faulty one.
    if (table.entries.empty())
        return Result<ScheduleTable>::failure(QStringLiteral("no window in the file"), kNoScheduleWindows);
    return table;
}

namespace {

// "h:mm": minutes since midnight; nothing unless both parts are digits, the hours 0..23 and the
// minutes 0..59. "24:00" is the end of a day, as the planner writes a window that closes at midnight.
std::optional<double> reportTime(const QString& text) {
    // At most three digits keep toInt well within range; the limits below then refuse values such
    // as 100:00.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,3}):(\d{1,3})$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.capturedView(1).toInt(), minutes = m.capturedView(2).toInt();
    if (minutes > 59 || hours > 24 || (hours == 24 && minutes != 0))
        return std::nullopt;
    // "7:05" gives 7 * 60 + 5 = 425, and "24:00" gives 1440, the start of the next day.
    return hours * 60.0 + minutes;
}

// The items of a report with the 1-based line each comes from.
struct NumberedItems {
    // The two lists run in parallel: lines[k] is the line that items[k] came from.
    QStringList items;
    std::vector<int> lines;
};

NumberedItems numberedItems(const QByteArray& bytes) {
    NumberedItems out;
    int lineNumber = 0;
    for (const QByteArray& line : common::splitLines(bytes)) {
        ++lineNumber;
        splitLine(common::fromWindows1252(line), out.items);
        out.lines.resize(static_cast<size_t>(out.items.size()), lineNumber);
    }
    return out;
}

// The single-letter and "Io" names, and the names of the planner's own mode file ("Io-A",
// "Non-Io-A"), which would otherwise never be scheduled.
bool isModeWord(const QString& word) {
    return word == u"A" || word == u"B" || word == u"C" || word == u"Io" || word.startsWith(u"Io-") ||
           word.startsWith(u"Non-Io-");
}

}  // namespace

// Finds a line with "Year", takes its date and reads mode lines up to one with "_". todayUt has to
// be a whole day number, since a time of day in it would drop today's block. A failure returns
// what was gathered so far, so a caller must check the outcome before it uses the table.
ReportSchedule readReportSchedule(const QByteArray& bytes, double todayUt, double startOffsetMin,
                                  double endOffsetMin) {
    ReportSchedule out;
    out.table.daily = false;
    const NumberedItems numbered = numberedItems(bytes);
    const QStringList& items = numbered.items;
    auto fail = [&](ReportSchedule::Outcome outcome, const QString& why) {
        out.outcome = outcome;
        out.error = why;
        return out;
    };
    qsizetype i = 0;
    while (i < items.size()) {
        const QString& dayLine = items[i++];
        if (!dayLine.contains(u"Year"))
            continue;
        if (i >= items.size())
            break;
        const QStringList w = words(dayLine);
        auto field = [&](int n) {
            // A missing word counts as 0, which fails the range test below instead of reading past
            // the list.
            return n < w.size() ? common::roundHalfEven(common::val(QStringView(w[n]))) : 0.0;
        };
        // Words count from 0, so "Date Year 2024 Month 5 Day 17" has its numbers at 2, 4 and 6.
        const double y = field(2), m = field(4), d = field(6);
        // The ranges are tested as doubles before the casts, because a value beyond int has no
        // defined conversion. 30 February passes them and is caught by isValid.
        const QDate date = (y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31)
                               ? QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d))
                               : QDate();
        if (!date.isValid())
            return fail(ReportSchedule::Outcome::Failed,
                        QStringLiteral("no date in \"") + dayLine.trimmed() + QStringLiteral("\""));
        const double day = common::fromQDate(date);
        if (day < todayUt)
            continue;
        while (i < items.size()) {
            const QString& line = items[i++];
            const QStringList lineWords = words(line);
            // A line with NONE is passed over before its times are looked at; otherwise it would
            // fail the report as a bad time.
            if (!lineWords.isEmpty() && isModeWord(lineWords[0]) && !line.contains(u"NONE")) {
                QString mode = lineWords[0];
                // "Io" takes the next word into its name, as in "Io A". The name must be complete
                // here, because its length decides where the times start below.
                if (mode == u"Io")
                    mode += u' ' + (lineWords.size() > 1 ? lineWords[1] : QString());
                // The planner writes as many begin/end pairs as the mode has windows that day.
                const QStringList times = words(line.mid(mode.size()));
                // At least one pass, so a mode line without times is reported as a bad time
                // instead of being dropped silently.
                const qsizetype windows = std::max<qsizetype>(1, times.size() / 2);
                for (qsizetype k = 0; k < windows; ++k) {
                    const QString begin = times.value(2 * k), end = times.value(2 * k + 1);
                    const auto b = reportTime(begin), e = reportTime(end);
                    // The index has already moved on, so i - 1 is this line. When both times are
                    // bad, the begin is the one named.
                    if (!b || !e)
                        return fail(ReportSchedule::Outcome::BadTime,
                                    QStringLiteral("line %1: \"%2\"")
                                        .arg(numbered.lines[static_cast<size_t>(i - 1)])
                                        .arg(b ? end : begin));
                    ScheduleRec rec;
                    rec.Mode = mode;
                    // With offsets -5 and 5, a window 22:30 to 1:15 starts at (1350 - 5) / 1440
                    // and stops at (75 + 5) / 1440 of the day. The stop is the smaller, so it
                    // moves on by one day, to 1:20 the next morning.
                    rec.StartTime = day + (*b + startOffsetMin) / 1440.0;
                    rec.StopTime = day + (*e + endOffsetMin) / 1440.0;
                    if (rec.StopTime < rec.StartTime)
                        rec.StopTime += 1.0;
                    // Offsets larger than the window can still leave the stop first; a day
                    // block given twice must not arm its windows twice.
                    if (rec.StopTime < rec.StartTime) {
                        out.notTaken << reportListLine(rec);
                        continue;
                    }
                    if (std::find(out.table.entries.begin(), out.table.entries.end(), rec) !=
                        out.table.entries.end())
                        continue;
                    if (static_cast<int>(out.table.entries.size()) >= kMaxScheduleEntries)
                        return fail(ReportSchedule::Outcome::Failed,
                                    QStringLiteral("more than %1 windows").arg(kMaxScheduleEntries));
                    out.table.entries.push_back(rec);
                }
            }
            // Tested after the mode, so a mode line that contains "_" is still read before the
            // block ends.
            if (line.contains(u'_'))
                break;
        }
    }
    // NoWindows also covers a report whose days are past or whose windows all went to notTaken.
    out.outcome =
        out.table.entries.empty() ? ReportSchedule::Outcome::NoWindows : ReportSchedule::Outcome::Read;
    return out;
}

// Gives for example "2024/05/17 22:25:00     05/18 01:20:00     Io A". Minutes are nn in the
// format, because mm is the month.
QString reportListLine(const ScheduleRec& entry) {
    return common::formatDate(entry.StartTime, u"yyyy/mm/dd hh:nn:ss") + QStringLiteral("     ") +
           common::formatDate(entry.StopTime, u"mm/dd hh:nn:ss") + QStringLiteral("     ") + entry.Mode;
}

}  // namespace spectrograph::instruments
