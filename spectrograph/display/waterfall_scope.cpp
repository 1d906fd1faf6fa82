// The scope view's pictures: the grid, points, lines and traces in the scope's scale.
#include "spectrograph/display/waterfall.h"

#include <QPainter>

#include <algorithm>

namespace spectrograph::display {
namespace {

const QRgb kScopeInk = qRgb(255, 255, 0);  // light yellow of the basic palette

}  // namespace

void Waterfall::leaveScopeView() {
    m_d.ScopeView = false;
    m_controls.setChecked(ControlId::mnuScopeView, false);
    m_controls.setVisible(ControlId::PicVscale, true);
    m_controls.setVisible(ControlId::PicTic2, true);
    m_controls.setVisible(ControlId::PicTic, true);
}

// The canvas image is replaced through the reference, and copy() gives it pixels of its own, so
// drawing on the scope leaves the stored grid untouched. A grid of another size is not scaled: the
// scope then starts from plain background.
void Waterfall::resetScope(ChartCanvas& scope) {
    QImage& img = scope.image();
    if (img.size() == m_picScopeGrid.size())
        img = m_picScopeGrid.copy();
    else
        img.fill(kChartBackground);
}

void Waterfall::scopePoint(ChartCanvas& scope, double f, double v) {
    scopeLine(scope, f, v, f, v);
}

// Maps frequency left to right and value bottom to top. With LowF 20, HiF 30 and a 500 pixel wide
// image, f = 25 lands at x = 250; with ADCres 4096 and height 400, v = 1024 lands at y = 300.
void Waterfall::scopeLine(ChartCanvas& scope, double f0, double v0, double f1, double v1) {
    const double span = m_run.HiF - m_run.LowF;
    // At least 1, since py divides by it.
    const double adc = std::max(m_run.ADCres, 1);
    if (span <= 0)
        return;
    QImage& img = scope.image();
    auto px = [&](double f) { return (f - m_run.LowF) / span * img.width(); };
    auto py = [&](double v) { return (adc - v) / adc * img.height(); };
    QPainter p(&img);
    p.setPen(kScopeInk);
    // Equal ends are how scopePoint asks for a single dot.
    if (f0 == f1 && v0 == v1)
        p.drawPoint(QPointF(px(f0), py(v0)));
    else
        p.drawLine(QPointF(px(f0), py(v0)), QPointF(px(f1), py(v1)));
}

void Waterfall::scopeTrace(ChartCanvas& scope, const QPolygonF& points) {
    const double span = m_run.HiF - m_run.LowF;
    const double adc = std::max(m_run.ADCres, 1);
    if (span <= 0 || points.isEmpty())
        return;
    QImage& img = scope.image();
    QPolygonF pixels;
    pixels.reserve(points.size());
    for (const QPointF& p : points)
        pixels << QPointF((p.x() - m_run.LowF) / span * img.width(), (adc - p.y()) / adc * img.height());
    QPainter p(&img);
    p.setPen(kScopeInk);
    // The first point is drawn by itself so that a one-point trace shows; the polyline needs two.
    p.drawPoint(pixels.first());
    if (pixels.size() > 1)
        p.drawPolyline(pixels);
}

}  // namespace spectrograph::display
