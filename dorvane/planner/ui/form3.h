#pragma once
// The prediction window: a day's mode windows as a chart and a Begin/End table, the observing
// limits, day stepping, the report over a range of days and the day's printout.

#include "common/result.h"

#include <QWidget>

#include <array>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dorvane::planner {
class PlannerCore;
class PredictionPlanner;
}  // namespace dorvane::planner

namespace dorvane::planner::ui {

class Form3 : public QWidget {
    Q_OBJECT
public:
    Form3(PlannerCore& core, QWidget* parent = nullptr);
    ~Form3() override;

    PredictionPlanner& planner() { return *m_planner; }
    // Form_Load.
    void startUp();

    // Modal windows are run through this, so tests can answer them.
    std::function<int(QDialog&)> runModal;
    // Opens a written report with the desktop's viewer; done gets the viewer's outcome.
    std::function<void(const QString& path, std::function<void(const common::Status&)> done)> openViewer;
    // Prints the day shown; null: printing is not available.
    std::function<void()> printDay;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forwardEntry();
    // Hands the boxes to the planner, then the command.
    void run(void (PredictionPlanner::*command)());
    void render();
    void CmdReport_Click();
    void showReadOut(double secondsOfDay);

    PlannerCore& m_core;
    PredictionPlanner* m_planner;
    QLineEdit *txtYear, *txtMonth, *txtDay, *txtJupAltMin, *txtSunAltMax, *txtMinHA, *txtMaxHA;
    QPushButton *cmdNow, *CmdPrevious, *CmdNextDay, *CmdPredict, *CmdPredictPrint, *CmdReport,
        *CmdCancelReport, *CmdExit;
    QLabel *Picture1, *PicSunAlt, *LBLWait;
    QLabel *LBLTime, *LBLJupAlt, *LBLJupHA, *LBLSunAlt;
    std::array<QLabel*, 6> LBLMode{};
    QTableWidget* Grid1;
    bool m_closing = false;
};

}  // namespace dorvane::planner::ui
