#pragma once
// The prediction window's logic: the day shown and its stepping, the observing limits, the
// day's prediction and the report over a range of days. The window (Form3) shows the view and
// forwards the user's commands with the texts of its boxes.

#include "common/result.h"
#include "dorvane/planner/predictions.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace dorvane::planner {

class PlannerCore;

struct PredictionView {
    QString txtYear, txtMonth, txtDay;
    LimitTexts limits;
    PredictionGrid grid;
    bool reportRunning = false;  // the other buttons wait; CmdCancelReport is available
    bool dayShown = false;       // day and flags hold PredictTime's day
    // The day's tables and activity flags as the prediction computed them, kept apart from the
    // planner's own, which the running clock rebuilds for its day.
    engine::DayTables day;
    engine::ModeMinuteFlags flags;
};

class PredictionPlanner : public QObject {
    Q_OBJECT
public:
    explicit PredictionPlanner(PlannerCore& core, QObject* parent = nullptr);
    ~PredictionPlanner() override;

    const PredictionView& view() const { return m_view; }
    double PredictTime() const { return m_predictTime; }
    bool ReportIncludeHA() const { return m_options.ReportIncludeHA; }
    ReportOptions& reportOptions() { return m_options; }
    PlannerCore& core() { return m_core; }

    // The boxes as the user left them, before each command.
    void setEntry(const QString& year, const QString& month, const QString& day, const LimitTexts& limits);

    void Form_Load();
    void Form_Unload();
    void DoPredictions();
    bool ChkValidDate();
    void CmdPredict_Click();
    void CmdNextDay_Click();
    void CmdPrevious_Click();
    void cmdNow_Click();
    // The moment of a point of the chart (seconds of the day shown), for the other chart windows.
    void showForThisTime(double secondsOfDay);

    // The report command after its options: asks for the file and runs one day per event-loop
    // pass. askOptions shows the options window and is false when it was cancelled.
    void CmdReport_Click(const std::function<bool()>& askOptions);
    // The options window's OK: the report is to be written.
    void reportOptionsAccepted() { m_cancelReport = false; }
    void CmdCancelReport_Click() { m_cancelReport = true; }
    // Runs a started report to its end at once (tests and benchmarks).
    void finishReportNow();

    // Opens a written report with the desktop's viewer; done gets the viewer's outcome.
    std::function<void(const QString& path, std::function<void(const common::Status&)> done)> openViewer;

Q_SIGNALS:
    void changed();

private:
    void fillDateBoxes();
    void reportStep();
    void endReport(bool cancelled);

    PlannerCore& m_core;
    PredictionView m_view;
    double m_predictTime = 0.0;
    ReportOptions m_options;
    bool m_cancelReport = true;
    std::unique_ptr<ReportBuilder> m_report;
    QString m_reportPath;
    QTimer m_reportTimer;
};

}  // namespace dorvane::planner
