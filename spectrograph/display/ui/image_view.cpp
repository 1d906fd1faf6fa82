/*
 * Paints an image held by reference, so the owner's changes show at the next repaint and the image
 * must outlive the view.
 */
#include "spectrograph/display/ui/image_view.h"

#include <QPainter>

#include "spectrograph/display/chart_canvas.h"

namespace spectrograph::display {

ImageView::ImageView(const QImage& image, const QString& name, Fit fit, QWidget* parent)
    : QWidget(parent), m_image(image), m_fit(fit) {
    setObjectName(name);
    // Qt then leaves the background unpainted, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ImageView::sizeHint() const {
    // In window pixels: an image 120 pixels wide at ratio 2 asks for 60.
    return m_image.isNull() ? QSize(60, 17) : m_image.deviceIndependentSize().toSize();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(kChartBackground));
    if (m_image.isNull())
        return;
    if (m_fit == Fit::Stretch)
        p.drawImage(rect(), m_image);
    else
        p.drawImage(QPoint(0, 0), m_image);
}

}  // namespace spectrograph::display
