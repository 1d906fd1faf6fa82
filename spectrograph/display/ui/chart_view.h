#pragma once
// A visible chart (picShowTop, picShowBottom): paints what its ShownChart holds, splitting a
// scrolled canvas at its origin so no pixels are copied per sweep.

#include <QWidget>

#include "spectrograph/display/chart_canvas.h"

namespace spectrograph::display {

class ChartView : public QWidget {
    Q_OBJECT
public:
    ChartView(const ShownChart& chart, const QString& name, QWidget* parent = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    // A double click on the chart asks for its picture.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const ShownChart& m_chart;
};

}  // namespace spectrograph::display
