/*
 * Draws a chart from its ShownChart, read afresh at each repaint: the live canvas when there is
 * one, otherwise the frozen picture, otherwise plain background.
 */
#include "spectrograph/display/ui/chart_view.h"

#include <QPainter>

namespace spectrograph::display {

ChartView::ChartView(const ShownChart& chart, const QString& name, QWidget* parent)
    : QWidget(parent), m_chart(chart) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ChartView::sizeHint() const {
    if (const ChartCanvas* c = m_chart.canvas())
        return QSize(c->columns(), c->rows());
    // The 600 by 200 size stands in when there is neither canvas nor picture.
    return m_chart.frozen().isNull() ? QSize(600, 200) : m_chart.frozen().size();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(kChartBackground));
    if (const ChartCanvas* c = m_chart.canvas()) {
        const QImage& img = c->storage();
        const int origin = m_chart.origin();
        const int right = c->columns() - origin;
        // With 600 columns and origin 200, columns 200 to 599 go to x 0, then columns 0 to 199
        // follow at x 400.
        p.drawImage(QPoint(0, 0), img, QRect(origin, 0, right, c->rows()));
        if (origin > 0)
            p.drawImage(QPoint(right, 0), img, QRect(0, 0, origin, c->rows()));
    } else if (!m_chart.frozen().isNull()) {
        p.drawImage(QPoint(0, 0), m_chart.frozen());
    }
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

}  // namespace spectrograph::display
