#pragma once
// The yearly visibility window (modal): a year box, Calc, Next Year, Exit, the legend, the grid
// and resolution options, and the chart, which grows one day row at a time while the window
// stays live. Closing the window or a new Calc stops a computation under way.

#include "dorvane/skyviews/chart_services.h"
#include "dorvane/skyviews/yearly_visibility.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace dorvane::skyviews::ui {

class ChartPicture;

class FormRiseSet : public QDialog {
    Q_OBJECT
public:
    explicit FormRiseSet(const ChartServices& services, QWidget* parent = nullptr);
    ~FormRiseSet() override;

    double GraphYear() const { return m_graphYear; }
    void CmdCalc_Click();
    bool computing() const { return m_rows.isActive(); }
    // Runs the computation under way to its end (without the event loop).
    void finish();
    const QImage& chart() const { return m_chart; }
    const YearlyVisibility* visibility() const { return m_visibility.get(); }

Q_SIGNALS:
    void chartFinished();

protected:
    void done(int result) override;

private:
    void computeRow();
    void showPointer(int x, int y);

    const ChartServices& m_services;
    double m_graphYear = 0.0;
    QLineEdit* TxtGraphYear = nullptr;
    QCheckBox *ChkGrid = nullptr, *ChkHiRes = nullptr;
    ChartPicture* Pic1 = nullptr;
    QImage m_chart;
    std::unique_ptr<YearlyVisibility> m_visibility;
    QTimer m_rows;
};

}  // namespace dorvane::skyviews::ui
