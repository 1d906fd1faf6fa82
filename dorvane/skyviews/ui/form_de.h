#pragma once
// The Earth-declination window (modal): the two year boxes, Graph, the chart, which grows while
// the window stays live, and the pointer read-out. Closing the window or a new Graph stops a
// computation under way.

#include "dorvane/skyviews/chart_services.h"
#include "dorvane/skyviews/earth_declination.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <memory>

class QLabel;
class QLineEdit;

namespace dorvane::skyviews::ui {

class ChartPicture;

class FormDe : public QDialog {
    Q_OBJECT
public:
    explicit FormDe(const ChartServices& services, QWidget* parent = nullptr);
    ~FormDe() override;

    void cmdGraph_Click();
    bool computing() const { return m_points.isActive(); }
    // Runs the computation under way to its end (without the event loop).
    void finish();
    bool NotGraphed() const { return m_notGraphed; }
    const EarthDeclinationSeries* series() const { return m_series.get(); }
    const QImage& chart() const { return m_chart; }
    // The read-out for a pixel of the chart.
    void Pic1_MouseMove(int x, int y);

Q_SIGNALS:
    void chartFinished();

protected:
    void done(int result) override;

private:
    void computePoints();
    void draw();

    const ChartServices& m_services;
    QLineEdit *TxtY1 = nullptr, *TxtY2 = nullptr;
    QLabel *LBLDate = nullptr, *LBLDe = nullptr;
    ChartPicture* Pic1 = nullptr;
    QImage m_chart;
    std::unique_ptr<EarthDeclinationSeries> m_series;
    bool m_notGraphed = true;
    QTimer m_points;
};

}  // namespace dorvane::skyviews::ui
