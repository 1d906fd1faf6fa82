/*
 * Keeps copies of the scale and the bin heights and paints from them whenever Qt asks, so the
 * setters only store and request a repaint. The scale's width turns bins into pixels and pointer
 * pixels back into display units.
 */
#include "ondrel/ui/spectrum_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace ondrel::ui {

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picSpectrum"));
    setMouseTracking(true);
    setMinimumSize(512, 200);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

void SpectrumView::setScale(const DisplayScale& scale) {
    m_scale = scale;
    update();
}

void SpectrumView::showSpectrum(const std::vector<double>& heights) {
    m_heights = heights;
    update();
}

void SpectrumView::paintEvent(QPaintEvent*) {
    if (m_heights.empty() || m_scale.width <= 0 || m_scale.yTop <= 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::green, m_scale.lineWidth));
    const double xScale = double(width()) / m_scale.width;
    const double yScale = double(height()) / m_scale.yTop;
    for (std::size_t j = 0; j < m_heights.size(); ++j) {
        const double x = double(j) * xScale;
        // Capping at twice yTop keeps coordinates bounded. In a view 200 high with yTop 100, a bin
        // of 50 reaches y 100; one of 900 counts as 200 and ends at -200.
        const double y = height() - std::min(m_heights[j], m_scale.yTop * 2) * yScale;
        painter.drawLine(QPointF(x, height()), QPointF(x, y));
    }
}

void SpectrumView::mouseMoveEvent(QMouseEvent* event) {
    if (width() <= 0)
        return;
    Q_EMIT pointerAt(event->position().x() * m_scale.width / width());
}

}  // namespace ondrel::ui
