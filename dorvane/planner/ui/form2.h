#pragma once
// The ephemeris window: one GMT day at a chosen interval, with the positions at 00:00 above.

#include "dorvane/planner/ephemeris_table.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(PlannerCore& core, QWidget* parent = nullptr);

    void CmdCalc_Click();
    // The texts the printout copies.
    const EphemerisTable& shown() const { return m_shown; }
    // Prints what the window shows; without it Print stays unavailable.
    void setPrintTable(std::function<void()> print);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    void render();

    PlannerCore& m_core;
    std::function<void()> m_printTable;
    EphemerisTable m_shown;
    QLineEdit *txtY, *txtM, *txtD, *Text2;
    QPushButton *CmdCalc, *CmdPrint, *CmdExit;
    QLabel *LBLLocalDate, *LbLJupRA, *LbLJupDec, *LbLSunRA, *LbLSunDec, *LBLDe, *LbLDist, *LbLSep;
    QTableWidget* Grid1;
    QTimer Timer1;
};

}  // namespace dorvane::planner::ui
