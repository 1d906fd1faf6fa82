/*
 * Turns one day's minute flags into begin and end times for each mode, lays them out as a table of
 * text cells and joins the tables of successive days into one report. predictDay fills the flags
 * held in the planner state, modeWindows and predictionGrid read them, and reportDayBlock renders
 * the grid as bytes. ReportBuilder drives that chain a day at a time. The day tables and flags are
 * shared and overwritten by each predictDay call, so the grid must be built before the next one.
 */
#include "dorvane/planner/predictions.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace dorvane::planner {

using engine::kMinutesPerDay;

namespace {

const QByteArray kCrLf("\r\n");
const QByteArray kRule("_______________________________");
constexpr int kCellWidth = 10;
constexpr int kMinWindowPairs = 3;

// Pads to ten bytes behind a leading blank: "05:30" becomes a blank, the time and four more
// blanks. Longer text is not cut, so it shifts the cells to its right.
QByteArray cellText(const QString& text) {
    QByteArray cell = " " + common::toWindows1252(text);
    if (cell.size() < kCellWidth)
        cell.append(QByteArray(kCellWidth - cell.size(), ' '));
    return cell;
}

QString headerCell(int column) {
    return column % 2 == 1 ? QStringLiteral("Begin") : QStringLiteral(" End");
}

bool isNoneRow(const QStringList& row) {
    return row.size() > 1 && row[1] == QLatin1String("NONE");
}

// The day tables count minutes from 1, so "05:30" gives 5 * 60 + 30 + 1 = 331. "24:00" would give
// 1441 and is held at 1440, the day's last minute.
int minuteIndexOf(const QString& hhmm) {
    const int minutes = hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
    return std::clamp(minutes + 1, 1, kMinutesPerDay);
}

}  // namespace

// The size is tested before the cast, because converting a double outside the range of int is
// undefined. "6.5" gives 6 and "7.5" gives 8.
int boxNumber(const QString& text) {
    const double v = common::roundHalfEven(common::val(text));
    return std::fabs(v) < 1e6 ? static_cast<int>(v) : (v < 0 ? -1000000 : 1000000);
}

double plannerMoment(const engine::PlannerState& state) {
    return state.clock.RealTimeMode ? state.clock.ProgramTime : state.clock.FixedTime;
}

// Flags are numbered from 1 to 1440. With minutes 61 to 120 active, i stops at 61 and j at 121,
// which gives the window 60 to 120, or 01:00 to 02:00.
QList<ModeWindow> modeWindows(const engine::ModeMinuteFlags& flags, int mode) {
    QList<ModeWindow> windows;
    int i = 1;
    while (i <= kMinutesPerDay) {
        if (flags.at(mode, i) != 1) {
            ++i;
            continue;
        }
        int j = i;
        // The bound is tested first, so a run lasting to midnight stops at j = 1441 without
        // reading a flag there, and its end becomes 1440.
        while (j <= kMinutesPerDay && flags.at(mode, j) == 1)
            ++j;
        // Minute i is the time i - 1 after 00:00; j is the first minute after the run.
        if (i < kMinutesPerDay)
            windows.append({i - 1, j - 1});
        // Minute j is either inactive or past the day, so resuming there skips no window.
        i = j;
    }
    return windows;
}

QString PredictionGrid::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QString();
    return rows[row][column];
}

// Works in two passes, because the width of every row depends on the mode with the most windows.
// Five windows in one mode give 1 + 2 * 5 = 11 columns for all rows.
PredictionGrid predictionGrid(const engine::ModeTable& modes, const engine::ModeMinuteFlags& flags) {
    const int count = std::clamp(modes.ModeCount, 0, engine::kMaxModes);
    QList<QList<ModeWindow>> windows;
    int pairs = kMinWindowPairs;
    for (int mode = 1; mode <= count; ++mode) {
        windows.append(modeWindows(flags, mode));
        pairs = std::max(pairs, static_cast<int>(windows.back().size()));
    }
    PredictionGrid grid;
    grid.columns = 1 + 2 * pairs;
    QStringList header{QString()};
    for (int c = 1; c < grid.columns; ++c)
        header << headerCell(c);
    grid.rows << header;
    for (int mode = 1; mode <= count; ++mode) {
        QStringList row;
        row << common::fromWindows1252(modes.ModeNames[static_cast<std::size_t>(mode - 1)]);
        const QList<ModeWindow>& list = windows[mode - 1];
        if (list.isEmpty())
            row << QStringLiteral("NONE");
        for (const ModeWindow& w : list)
            row << engine::MinutesToHHMM(w.beginMinute) << engine::MinutesToHHMM(w.endMinute);
        // Fills short rows to the header's length. No row can be longer, since pairs is at least
        // the window count of each mode.
        while (row.size() < grid.columns)
            row << QString();
        grid.rows << row;
    }
    return grid;
}

engine::ReportLimits limitsFrom(const LimitTexts& texts, float minDurationMinutes, bool reportInProgress) {
    engine::ReportLimits limits;
    limits.jupAltMin = static_cast<float>(common::val(texts.jupAltMin));
    limits.sunAltMax = static_cast<float>(common::val(texts.sunAltMax));
    limits.minHourAngle = common::val(texts.minHourAngle);
    limits.maxHourAngle = common::val(texts.maxHourAngle);
    limits.minDurationMinutes = minDurationMinutes;
    limits.reportInProgress = reportInProgress;
    return limits;
}

// The order matters: BuildDayTable needs the slot that SaveSelectedTime fills, and
// ComputeReportEvents reads the day table just built. Clearing the flags first keeps the previous
// day's result out.
void predictDay(engine::AstroRoutines& astro, double predictTime, const engine::ReportLimits& limits) {
    engine::PlannerState& state = astro.state();
    astro.SaveSelectedTime();
    state.modeMinuteFlags.clear();
    // Restores ProgramTime from the save slot when it is done.
    astro.BuildDayTable(predictTime);
    engine::ComputeReportEvents(state.day, state.modes, limits, state.modeMinuteFlags);
}

QByteArray reportHeader(const ReportOptions& options, const ReportContext& context) {
    QString caption;
    const QString start =
        engine::FormatDateByPreference(options.ReportStartDate, context.dFormat, caption, context.locale);
    const QString end =
        engine::FormatDateByPreference(options.ReportEndDate, context.dFormat, caption, context.locale);
    // The date order comes back through caption. Double blanks between its parts become slashes,
    // so "A  B  C" is printed as "A/B/C".
    QString order = caption;
    order.replace(QStringLiteral("  "), QStringLiteral("/"));
    const QStringList lines = {
        QStringLiteral("JUPITER EVENT PREDICTIONS"),
        QString(),
        QStringLiteral("Report Period  (GMT) ") + start + QStringLiteral("  to  ") + end +
            QStringLiteral("    ( ") + order + QStringLiteral(" )"),
        QStringLiteral("Reference Coordinates:  Longitude ") + context.longitudeText + QLatin1Char(' ') +
            context.westLetter + QStringLiteral("     Latitude ") + context.latitudeText,
        QStringLiteral("Exclude times when Jupiter is below ") + context.limits.jupAltMin +
            QStringLiteral(" deg."),
        QStringLiteral("Exclude times when Sun is above ") + context.limits.sunAltMax +
            QStringLiteral(" deg."),
        QStringLiteral("Include only events that last at least ") +
            common::strTextSingle(options.ReportMinDuration) + QStringLiteral(" minutes."),
        QStringLiteral("Dorvane Software Version ") + context.versionText,
        QString(),
    };
    QByteArray out;
    for (const QString& line : lines)
        out += common::toWindows1252(line) + kCrLf;
    return out;
}

// Rows are filtered before they count as holding a window, so a day whose active modes are all
// left out gives the same empty result as a day without events.
QByteArray reportDayBlock(double day, const PredictionGrid& grid, const engine::DayTables& tables,
                          const ReportOptions& options) {
    const engine::MomentFields f = engine::splitDateValue(day);
    QByteArray block = "< Year " + QByteArray::number(f.year) + "   Month " + QByteArray::number(f.month) +
                       "   Day " + QByteArray::number(f.day) + " >" + kCrLf + kCrLf;
    bool anyWindow = false;
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        const QStringList& row = grid.rows[r];
        const bool none = r > 0 && isNoneRow(row);
        QByteArray line;
        // A NONE row is broken after two cells, and its remaining blank cells form a second line
        // of spaces: with seven columns, 5 * 10 = 50 of them.
        if (none) {
            line = cellText(row[0]) + cellText(row[1]) + kCrLf;
            for (qsizetype c = 2; c < row.size(); ++c)
                line += cellText(QString());
        } else {
            for (const QString& cell : row)
                line += cellText(cell);
        }
        // For Io alone the header shrinks to three cells, or 30 bytes: name, Begin and End. It
        // passes the next test by containing "Begin", while mode rows pass by containing "Io" in
        // exactly that case.
        if (options.ReportIoOnly) {
            if (r == 0)
                line = line.left(3 * kCellWidth);
            if (!line.contains("Io") && !line.contains("Begin"))
                continue;
        }
        if (options.ReportNoNONE && none)
            continue;
        block += line + kCrLf;
        if (r == 0 || none)
            continue;
        anyWindow = true;
        if (options.ReportIncludeHA) {
            QByteArray hourAngles;
            for (qsizetype c = 1; c < row.size(); ++c) {
                if (row[c].isEmpty())
                    continue;
                // Each filled cell, Begin or End, is turned back into its minute index. An end of
                // "02:00" reads entry 121, the minute after the window's last active one.
                const float ha = tables.DayJupHA[static_cast<std::size_t>(minuteIndexOf(row[c]))];
                QByteArray text = common::toWindows1252(common::formatNumber(ha, u"00.0"));
                hourAngles += text.leftJustified(kCellWidth, ' ');
            }
            // The label is 11 bytes long, a ten-byte name cell plus the blank that opens a time
            // cell, so the angles stand under their times.
            if (!hourAngles.isEmpty())
                block += " Hr Ang    " + hourAngles + kCrLf + kCrLf;
        }
    }
    if (!anyWindow)
        return QByteArray();
    return block + kRule + kCrLf + kCrLf;
}

QByteArray reportEnd() {
    return "End of Report" + kCrLf + kCrLf;
}

QString proposedReportName(double startDate) {
    const engine::MomentFields f = engine::splitDateValue(startDate);
    return QStringLiteral("%1%2%3JP.TXT")
        .arg(f.year, 4, 10, QLatin1Char('0'))
        .arg(f.month, 2, 10, QLatin1Char('0'))
        .arg(f.day, 2, 10, QLatin1Char('0'));
}

// Flooring the start drops any time of day, so each step works from midnight. astro is kept by
// reference and must outlive the builder.
ReportBuilder::ReportBuilder(engine::AstroRoutines& astro, ReportOptions options, ReportContext context)
    : m_astro(astro),
      m_options(options),
      m_context(std::move(context)),
      m_predictTime(std::floor(options.ReportStartDate)) {
    if (m_options.ReportHeader)
        m_text = reportHeader(m_options, m_context);
}

// For dates 100 to 101 the first call computes 100; the second computes 101, moves on to 102 and
// adds the closing line in the same call. A start after the end computes no day and adds just that
// line.
void ReportBuilder::step() {
    if (m_finished)
        return;
    if (m_predictTime <= m_options.ReportEndDate)
        computeDay();
    if (m_predictTime > m_options.ReportEndDate) {
        m_text += reportEnd();
        m_finished = true;
    }
}

// m_grid keeps all modes, even those the text leaves out. The date advances last, since the block
// is labelled with the day just computed; runToEnd relies on this advance to stop.
void ReportBuilder::computeDay() {
    predictDay(m_astro, m_predictTime, limitsFrom(m_context.limits, m_options.ReportMinDuration, true));
    const engine::PlannerState& state = m_astro.state();
    m_grid = predictionGrid(state.modes, state.modeMinuteFlags);
    m_text += reportDayBlock(m_predictTime, m_grid, state.day, m_options);
    m_predictTime += 1.0;
}

void ReportBuilder::runToEnd() {
    while (!m_finished)
        step();
}

}  // namespace dorvane::planner
