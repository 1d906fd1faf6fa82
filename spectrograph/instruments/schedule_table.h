#pragma once
// The schedule table: observation windows read from a schedule file or a planner report, and
// the readers that turn those files' bytes into a table. Bytes in, values out: no file access.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "common/result.h"

namespace spectrograph::instruments {

// One observation window and the run settings it carries (0 or empty leaves a setting alone).
struct ScheduleRec {
    QString Mode;
    double StartTime = 0;  // date value, UT; a time of day in a daily table
    double StopTime = 0;
    int16_t ColorOffset = 0;
    double ColorGain = 0;
    double HiF = 0;  // Hz
    double LoF = 0;  // Hz
    int16_t Channels = 0;
    bool SaveSPS = false;
    QString BannerTop;
    QString BannerBottom;
    int16_t CalibrationDelay = 0;

    bool operator==(const ScheduleRec&) const = default;
};

struct ScheduleTable {
    std::vector<ScheduleRec> entries;
    // The windows are times of day that repeat every day.
    bool daily = false;
};

// At most this many windows fit in one table.
inline constexpr int kMaxScheduleEntries = 1001;
// Files larger than this are refused before they are read.
inline constexpr qsizetype kMaxScheduleFileBytes = 8 * 1024 * 1024;

// The items of a schedule text: lines split at commas, leading blanks dropped, an item that
// begins with a double quote running to the next one (quotes dropped).
QStringList scheduleItems(const QByteArray& bytes);

// A START or STOP text: "MM/DD/YYYY[ h:mm[:ss]]", "YYYY-MM-DD[ h:mm[:ss]]" or a time alone.
common::Result<double> parseScheduleDate(const QString& text);

// Error code of a schedule file that holds no window at all (the caller reports nothing).
inline constexpr int kNoScheduleWindows = 1;

// Reads a schedule file (.skd). A failure names the reason; code kNoScheduleWindows when the
// file simply has no window.
common::Result<ScheduleTable> readScheduleFile(const QByteArray& bytes);

struct ReportSchedule {
    enum class Outcome {
        Read,       // at least one window from today on
        NoWindows,  // nothing from today on
        BadTime,    // a window time without ":" in its place
        Failed,     // a day line that forms no date, too many windows
    };
    Outcome outcome = Outcome::NoWindows;
    ScheduleTable table;
    QString error;
    // Windows of the report that the offsets leave stopping before they start, as the list
    // shows them.
    QStringList notTaken;
};

// Reads a planner prediction report: the windows of the days from todayUt (a whole day number)
// on, each start moved by startOffsetMin and each stop by endOffsetMin minutes.
ReportSchedule readReportSchedule(const QByteArray& bytes, double todayUt, double startOffsetMin,
                                  double endOffsetMin);

// One line of the report-schedule window's list for an entry.
QString reportListLine(const ScheduleRec& entry);

}  // namespace spectrograph::instruments
