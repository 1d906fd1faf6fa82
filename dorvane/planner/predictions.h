#pragma once
// The prediction planner's day: the mode windows of one GMT day for the observer's site, the
// Begin/End table built from them, and the multi-day report text that the spectrograph's
// schedule reader takes in.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/mode_activity.h"
#include "dorvane/engine/planner_state.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace dorvane::planner {

// The planner's moment: ProgramTime in real time, else the fixed moment.
double plannerMoment(const engine::PlannerState& state);

// One run of active minutes (flag 1 only): the first minute of the day it covers (0 = 00:00) and
// the first minute after it (1440 for a run that lasts to midnight).
struct ModeWindow {
    int beginMinute = 0;
    int endMinute = 0;
};
// Every window of a mode in the day's flags. A run made of the day's last minute alone is left
// out, as the minimum-duration pass never clears that minute.
QList<ModeWindow> modeWindows(const engine::ModeMinuteFlags& flags, int mode);

// The Begin/End table: row 0 the header, row m mode m; column 0 the name, then Begin and End
// of each window ("hh:mm" GMT, "24:00" for midnight at the day's end), "NONE" in column 1 for a
// mode without any. At least three window pairs; more when a mode has more windows.
struct PredictionGrid {
    int columns = 7;
    QList<QStringList> rows;
    QString cell(int row, int column) const;
};
PredictionGrid predictionGrid(const engine::ModeTable& modes, const engine::ModeMinuteFlags& flags);

// The number a date box begins with, rounded to the nearest whole number (a half to the even
// one); far out-of-range numbers are held at +-1000000, so they fail any date check.
int boxNumber(const QString& text);

// The limit boxes of the prediction window as the user typed them.
struct LimitTexts {
    QString jupAltMin = QStringLiteral("0");
    QString sunAltMax = QStringLiteral("0");
    QString minHourAngle = QStringLiteral("-6");
    QString maxHourAngle = QStringLiteral("6");
};
engine::ReportLimits limitsFrom(const LimitTexts& texts, float minDurationMinutes, bool reportInProgress);

// Builds the day tables of the GMT day of predictTime and the flags of the prediction (the
// program-wide tables are overwritten); ProgramTime is the same afterwards.
void predictDay(engine::AstroRoutines& astro, double predictTime, const engine::ReportLimits& limits);

struct ReportOptions {
    double ReportStartDate = 0.0;
    double ReportEndDate = 0.0;
    float ReportMinDuration = 0.0f;
    bool ReportHeader = true;
    bool ReportIncludeHA = false;
    bool ReportIoOnly = false;
    bool ReportNoNONE = false;
};

// What the header names besides the options.
struct ReportContext {
    QString longitudeText;
    QString westLetter = QStringLiteral("W");
    QString latitudeText;
    LimitTexts limits;
    QString versionText;
    int dFormat = 0;
    QLocale locale;
};

QByteArray reportHeader(const ReportOptions& options, const ReportContext& context);
// One day's block, or nothing when no kept row holds a window.
QByteArray reportDayBlock(double day, const PredictionGrid& grid, const engine::DayTables& tables,
                          const ReportOptions& options);
QByteArray reportEnd();
// "yyyymmddJP.TXT" for the start day.
QString proposedReportName(double startDate);

// The report, one day per step, so a window can show each day and take a cancel between days.
class ReportBuilder {
public:
    ReportBuilder(engine::AstroRoutines& astro, ReportOptions options, ReportContext context);
    bool finished() const { return m_finished; }
    // The day the next step computes (one after the last day once finished).
    double PredictTime() const { return m_predictTime; }
    // Computes the next day and appends its block; after the last day also the closing line.
    void step();
    // Runs every remaining day.
    void runToEnd();
    const QByteArray& text() const { return m_text; }
    // The table of the day computed last.
    const PredictionGrid& grid() const { return m_grid; }

private:
    void computeDay();

    engine::AstroRoutines& m_astro;
    ReportOptions m_options;
    ReportContext m_context;
    double m_predictTime = 0.0;
    bool m_finished = false;
    QByteArray m_text;
    PredictionGrid m_grid;
};

}  // namespace dorvane::planner
